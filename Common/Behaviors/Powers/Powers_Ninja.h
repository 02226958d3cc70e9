#pragma once
// The ninja family and the thrown stars every star thrower uses: the six
// shuriken shots, shaped at their spawn by the powers their owner holds
// (electric or ooze stars, the chakram, the ricochet), the four bounce
// buffs of the ricochet, the fifteen ninja powers with their five
// companions, the two tool markers, the smoke bomb's dodge bonus and the
// shuriken storm with its volley; linked at start-up.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CActor;
class CShot;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::NinjaPowers {

// The star variants: the last bounce, the first bounce, the thrown star.
enum class ShurikenShotVariant : uint8_t { kRicochet0 = 0, kRicochet1 = 1, kBase = 2 };

// The damage-type word of a star of the owner (electric before ooze), with
// the ability bit 0x8 for ability stars.
uint64_t shurikenDamageFlags(Kiv::Gameplay::CActor* owner, bool ability);

// Shapes the new star (its presentation record may be null) from the powers
// its owner holds now.
void buildShurikenShot(Kiv::Gameplay::CShot* shot, void* presentation, ShurikenShotVariant variant, bool ability);

// A plain star's damage: word 11 of "*Shot_Shuriken*" when the storm tool
// or the shuriken tool is at level 3, word 10 at level 2, else word 9 (also
// without an owner).
Kiv::Gameplay::ValueWord shurikenDamage(Kiv::Gameplay::ShotContext& context);
// The chakram's wall hook: raises the shot's counter, which turns its
// returning motion back at once; always true.
bool countWallTouch(Kiv::Gameplay::ShotContext& context);

// The star fans of the ninja powers for the angle step S (word 17 of
// "*Shot_Shuriken*"). Shuriken Attacks: 0.1 always, then 2S, S and -S at
// quick-hands levels 3, 2 and 1. Shuriken Dash by
// its level: the base offsets, then one extra per quick-hands level 3, 2
// and 1 (each level adds its own).
std::array<float, 4> attacksFanAngles(float step);
struct DashFan {
    std::array<float, 3> mBase;
    size_t mBaseCount;
    std::array<float, 3> mExtras;
};
DashFan dashFan(int32_t level, float step);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::NinjaPowers
