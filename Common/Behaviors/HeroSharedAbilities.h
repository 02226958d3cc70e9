#pragma once
// The abilities every hero shares: the run out of a room at a transition
// (one per hero, differing in the exit slot) and the arrival, the cinematic
// leaps, the stun and hit-reaction presentation, the ejection from a
// blocker, the run to the boss-room dialogue place and the run through an
// arena stage's exit portal.
#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroSharedAbilities {

// The four room-transition animations.
constexpr uint32_t kTransitionT1 = 0xac447d0b;
constexpr uint32_t kTransitionT2 = 0x6ff1a257;
constexpr uint32_t kTransitionT3 = 0xe3d695c8;
constexpr uint32_t kTransitionT4 = 0x1855b419;
// What a missing exit variable names.
constexpr uint32_t kNoExitLocator = 0x38162377;

struct TransitionState {
    int32_t mChapter = -1;
    int32_t mRoom = -1;
    int32_t mAnimType = 0;
    bool mbLeavingBreakRoom = false;
    bool mbHubMode = false;
};

// The transition animation for the state (first matching rule wins).
uint32_t roomTransitionAnimation(const TransitionState& state);
// The same from the level's variables and the game mode.
uint32_t roomTransitionAnimation();

// The exit slot (1 to 4) of the hero's room-transition ability; 0 for an
// unknown name.
uint32_t exitSlotOf(const char* abilityName);
// The exit locator of the slot: the level variable's name hash, the hard
// portal's end when "kScriptVar_Transitions_IsHardPortal" is set.
uint32_t exitLocator(uint32_t slot);

// The dialogue place's suffix for the actor's archetype ("" for others).
const char* dialogueSuffix(const Kiv::Gameplay::CActor* actor);

// Links the fourteen definitions (once).
void linkDefinitions();

} // namespace Kiv::Solvane::HeroSharedAbilities
