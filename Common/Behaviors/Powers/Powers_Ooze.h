#pragma once
// The ooze family: the thirteen ooze powers and their dash shot, the two
// tool powers (the ooze star fan and the unstable canister), the
// stacking poison "Buff_Ooze_DoT" with everything it reads on its bestower
// (the cap, the extra stacks, the first-poisoning stun, the death burst, the
// spread and its tether), the acid hit mark and its control; linked at
// start-up.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <array>
#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::OozePowers {

constexpr uint64_t kTickFlags = 0x34040000;
constexpr uint64_t kBurstFlags = 0x4040000;
constexpr uint64_t kCombustionFlags = 0x440000;
// The hit mark reacts to damage carrying both bits: the ooze ticks.
constexpr uint64_t kMarkFlags = 0x14000000;

// The poison's duration for the bestower (null: gone): word 12 of the
// poison's record (+ Solution to Pollution's word 13 at exactly one stack),
// times 1 + sticky stacks x its word 18 + Eternal Darkness's row 17.
float poisonDuration(Kiv::Gameplay::CActor* bestower);
Kiv::Gameplay::ValueWord poisonDurationValue(Kiv::Gameplay::EvalContext& context);
// The stack cap of a Chunky Mixture level (0 to 2: words 20 to 22 as
// integers); level 3 and above: no cap (-1).
int32_t stackCap(int32_t chunkyLevel);

// Catalytic Consequence's damage on the context's first selected actor: its
// per-stack word (9 to 11 by the bearer's level) x min(poison stacks, the
// Chunky cap: word 20, or 21 to 23 at Chunky levels 1 to 3).
float catalyticAmount(Kiv::Gameplay::EvalContext& context);

// The ooze fan's angle offsets in throwing order for the angle step: the
// four of every throw, then the extra stars of quick-hands levels 3, 2 and
// 1 (each level adds its own).
std::array<float, 7> oozeFanAngles(float step);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::OozePowers
