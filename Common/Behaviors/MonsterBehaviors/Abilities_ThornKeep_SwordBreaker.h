#pragma once
// The sword-breaker of ThornKeep: a heavy swordsman in three rank tiers
// with five attacks (the two-hit swing, the overhead chop, the cone slash,
// the leap and the spin chase) and the hurricane effect buff the spin
// carries, linked at start-up in table order.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BlockContextRef;
class CAbility;
class CActor;
class CBuff;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::SwordBreaker {

constexpr const char* kSpinVfxBuff = "Buff_SwordBreaker_Spin_VFX";
// The effect colour and "Color2" of every sword-breaker effect.
constexpr uint32_t kColour = 0xff99ccb3;
constexpr uint32_t kSecondColour = 0xffcc7f33;
// The hurricane effect is this many times the spin's damage radius.
constexpr float kHurricaneFactor = 1.35f;

void buildSwordBreakerSwingAttack(Kiv::Gameplay::CAbility* ability);
void buildSwordBreakerOverhead(Kiv::Gameplay::CAbility* ability);
void buildSwordBreakerSlash(Kiv::Gameplay::CAbility* ability);
void buildSwordBreakerLeapAttack(Kiv::Gameplay::CAbility* ability);
void buildSwordBreakerSpinAttack(Kiv::Gameplay::CAbility* ability);
void buildSwordBreakerSpinVfxBuff(Kiv::Gameplay::CBuff* buff);

// AB_Callback of the leap: moves the point stored under the leap's memory
// key 1.1 x the caster's radius along its facing (from the world's origin
// when nothing is stored) and stores it again.
void advanceStoredPoint(Kiv::Gameplay::TimelineContext& context);
// Where a spin pass runs: the first selected actor, else 3 ahead of the
// caster along its facing.
void spinChaseDestination(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                          Kiv::Math::Vector3& out);

// The unit's records by kind, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::SwordBreaker
