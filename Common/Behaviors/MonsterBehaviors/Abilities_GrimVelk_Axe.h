#pragma once
// The GrimVelk axe fighter: its two boomerang axes, thrown together from
// both arms behind two line warnings, and the further axe attacks. Five
// abilities, two buffs and three shots, linked at start-up in the unit's
// table order.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CBuff;
class CShot;
class TimelineContext;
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

// The sludge spiral: a kSpiralWindup s circle warning of kSpiralRadius,
// then kSpiralPulses pulses kPulsePeriod s apart while the fighter follows
// its target actor for kSpiralSpin s; each pulse refreshes the spin look
// (kSpinVfx with the size kSpinLookSize and the projection scale), lobs one
// ooze blob at a point within kScatterReach of the fighter and deals
// kPulseDamage (times the power scale) to the enemies within kSpiralRadius
// (times the projection scale). Afterwards, with a target actor, the
// polearm's leaping strike is queued at the nearest enemy within
// kSpiralFollowUpRange.
constexpr const char* kSludgeSpiral = "Axe_SludgeSpiral";
constexpr const char* kQueueSpin = "Buff_GrimVelk_Axe_QueueSpin";
constexpr const char* kSpinVfx = "Buff_GrimVelk_Spin_VFX";
constexpr const char* kLeapingStrike = "Polearm_LeapingStrike";
constexpr const char* kSpiralZone = "*AOE_Ooze_Zone_Expanding*";
constexpr float kSpiralRadius = 4.0f;
constexpr float kSpiralWindup = 0.8f;
constexpr float kSpiralSpin = 3.6f;
constexpr uint32_t kSpiralPulses = 18;
constexpr float kPulsePeriod = 0.2f;
constexpr float kPulseDamage = 1.0f;
constexpr uint64_t kPulseFlags = 0x2000;
constexpr float kSpinLookSize = 4.0f;
constexpr float kScatterReach = 10.0f;
constexpr float kSpiralFollowUpRange = 12.0f;
// The blob size of one spiral: 1.615 + draw x 2.654269e-10.
float spiralSize(int32_t draw);
// A blob point around the fighter from three draws: angle w1 x 2π / 2^31,
// k = sin(acos(w2 / 2^30 - 1)), distance k x 10 x w3 / 2^31, at the
// fighter's height.
Kiv::Math::Vector3 spiralScatterPoint(const Kiv::Math::Vector3& owner, int32_t w1, int32_t w2, int32_t w3);
// The same around the ability's owner, drawing when the spawn runs.
Kiv::Math::Vector3 spiralScatter(Kiv::Gameplay::TimelineContext& context);
void buildSludgeSpiral(Kiv::Gameplay::CAbility* ability);
// Applying it queues the spiral and cancels it at once.
void buildQueueSpin(Kiv::Gameplay::CBuff* buff);
// The looping spin look, restarted and lengthened on reapply.
void buildSpinVfx(Kiv::Gameplay::CBuff* buff);

// The ooze rush: a kRushDistance line warning, then the fighter rushes
// kRushDistance ahead at kRushSpeed (times the attack-time scale) riding
// its self projectile while it carries "Buff_SelfProjectileMarker"
// (kRushMarker s); the projectile drops an ooze zone every kTrailPeriod s.
// Afterwards, with a target actor, the jump is queued at the nearest enemy
// within kRushFollowUpRange.
constexpr const char* kOozeRush = "Axe_OozeRush";
constexpr const char* kRushShot = "Axe_OozeRush_SelfProjectile";
constexpr float kRushDistance = 13.0f;
constexpr float kRushSpeed = 16.25f;
constexpr float kRushMarker = 0.8f;
constexpr float kTrailPeriod = 0.1f;
constexpr float kRushFollowUpRange = 15.0f;
void buildOozeRush(Kiv::Gameplay::CAbility* ability);
void buildRushShot(Kiv::Gameplay::CShot* shot, void* presentation);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::GrimVelkAxe
