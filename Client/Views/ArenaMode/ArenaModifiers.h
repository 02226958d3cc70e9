#pragma once
// The arena's modifiers a player carries: the buffs of the world of either
// modifier flag (one pass a flag, at most kPassLimit buffs each) that the
// player bears, whose definition is one the player's own buff set holds
// under either flag, in pass order. Each becomes a modifier entry with its
// localized name and description (expanded for the player) and its icon;
// the arena's modifiers have no duration. Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ArenaModifiers {

inline constexpr uint64_t kFirstFlag = 0x20000;
inline constexpr uint64_t kSecondFlag = 0x40000;
inline constexpr uint32_t kPassLimit = 256;

// Appends the player's arena modifiers (nothing for a null actor).
void collect(Kiv::Gameplay::CActor* actor, std::vector<RunDetailsModifierEntry>& modifiers);

} // namespace Kiv::Solvane::ArenaModifiers
