#pragma once
// The home lair's reading of the local profile: how far the story has come
// (the lair's stage, 0 to 6) and the story character who waits in the lair
// at each stage. Frame thread only.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Solvane::LairHelpers {

// The profile's story-progress flag: bit 4 of its second flag byte.
constexpr uint32_t kStoryProgressFlag = 12;
// The local player's own story flag.
constexpr uint32_t kPlayerStoryFlag = 1;
// "stat_grimvelkmech_victory".
constexpr uint32_t kStatGrimvelkmechVictory = 294;
constexpr int32_t kStageCount = 7;

// 0 while the profile's story-progress flag is clear; 2 while it is set and
// the local player's own flag is not (no local player reads as not set);
// otherwise by the victories, truncated: 0 -> 1, 1 -> 3, 2 -> 4, 3 -> 5,
// more -> 6.
int32_t lairStage();
// The stage's story character (an actor definition hash); 0 outside 0..6.
uint32_t storyCharacterForStageNumber(int32_t stage);
// The same for the current stage, as an integer value callback.
Kiv::Gameplay::ValueWord storyCharacterForStage();

} // namespace Kiv::Solvane::LairHelpers
