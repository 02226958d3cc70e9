#pragma once
// The GrimVelk axe fighter: its two boomerang axes, thrown together from
// both arms behind two line warnings, and the further axe attacks. Five
// abilities, two buffs and three shots, linked at start-up in the unit's
// table order; the definitions this unit does not script yet are linked
// with empty builders, so every name the data uses is found.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
struct QueueAbilityBlockParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GrimVelkAxe {

constexpr const char* kBoomeraxe = "Axe_Boomeraxe";
constexpr const char* kBoomeraxeShot = "Axe_Boomeraxe_Shot";
constexpr const char* kBoomeraxeShotElite = "Axe_Boomeraxe_Shot_Elite";

// One axe's flight: out at kOutSpeed for kOutDistance, easing to a stop
// over kEaseTime, back at kReturnSpeed; 6.0 to each actor of another team
// once each way.
constexpr float kOutSpeed = 20.0f;
constexpr float kOutDistance = 10.0f;
constexpr float kEaseTime = 0.5f;
constexpr float kReturnSpeed = 22.0f;
constexpr float kAxeRadius = 0.35f;
constexpr float kAxeLifetime = 4.0f;
constexpr float kAxeDamage = 6.0f;
constexpr uint64_t kAxeDamageFlags = 0xc000;

void buildBoomeraxe(Kiv::Gameplay::CAbility* ability);

// The jump: intangible and without plaque for kJumpUntouchable s, a leap to
// kJumpShort of the ability's target point in kJumpFlight s (times the
// attack-time scale), then the boomerang queued at the nearest enemy within
// kJumpFollowUpRange.
constexpr float kJumpFlight = 0.8f;
constexpr float kJumpUntouchable = 0.9f;
constexpr float kJumpShort = -1.0f;
constexpr float kJumpFollowUpRange = 10.0f;
void buildJump(Kiv::Gameplay::CAbility* ability);
// A queue of the named ability at the nearest actor of another team within
// the range that is not marked "Buff_Marker_DoNotTarget", forced, unless
// it already runs or is queued; nothing without such an actor.
Kiv::Gameplay::QueueAbilityBlockParams queueAtNearestEnemy(const char* ability, float range);

// The gas grenade's zone per tier (common, veteran, champion): size,
// lifetime, warning time and the shot's size value. The common size is
// 1.615 + draw x 2.654269e-10, the others 2.1 and 2.3, all times 1.3 under
// Projection; the warning 0.7 s, 0.56 s under Pacing; the elite shots at
// 0.95 of their size.
struct GrenadeTier {
    float mSize;
    float mLifetime;
    float mWarning;
    float mShotSize;
};
struct GrenadeTiers {
    GrenadeTier mTiers[3];
};
GrenadeTiers grenadeTiers(int32_t draw, bool projection, bool pacing);
void buildGasGrenade(Kiv::Gameplay::CAbility* ability);
void buildBoomeraxeShot(Kiv::Gameplay::CShot* shot, void* presentation);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::GrimVelkAxe
