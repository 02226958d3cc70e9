#pragma once
// The super soldier: how it arrives behind a ground marker and leaves
// play, its rocket punch hitbox, its further attacks and the salvo's
// rockets. Thirteen abilities and nine shots, linked at start-up in the
// unit's table order.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::SuperSoldier {

constexpr const char* kSpawn = "Quellsyn_Spawn_SuperSoldier";
constexpr const char* kDespawn = "GracefulDespawn_SuperSoldier";
constexpr const char* kRocketPunchShot = "SuperSoldier_RocketPunch_SelfProjectile";

// The unit's effect constants.
constexpr const char* kChargeLong = "build://Effects/Common/Energy/Energy_Charging_Long/Energy_Charging_Long.pfx";
constexpr const char* kChargeShort = "build://Effects/Common/Energy/Energy_Charging_Short/Energy_Charging_Short.pfx";
constexpr const char* kGroundImpact = "build://Effects/Common/Energy/Energy_Impact_Ground/Energy_Impact_Ground.pfx";
constexpr const char* kStreamer = "build://Effects/Common/Energy/Energy_Streamer/Energy_Streamer.pfx";
constexpr const char* kExplosion = "build://Effects/Common/Energy/Energy_Explosion/Energy_Explosion.pfx";
constexpr const char* kMuzzleForward =
    "build://Effects/Common/Energy/Energy_Muzzle_Forward/Energy_Muzzle_Forward.pfx";
constexpr const char* kMuzzleToSky = "build://Effects/Common/Energy/Energy_Muzzle_ToSky/Energy_Muzzle_ToSky.pfx";
constexpr const char* kRocketCore =
    "build://Effects/Common/Energy/Energy_Shot_Directional_Piercing/Energy_Shot_Directional_Piercing.pfx";
constexpr const char* kOrbFizzle = "build://Effects/Common/Energy/Energy_Shot_OrbFizzle/Energy_Shot_OrbFizzle.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// The arrival: hidden until kShownAt, intangible and without plaque until
// kSolidAt, free at kFreeAt; the ground marker warns for kWarningSeconds.
constexpr float kGrowAt = 1.0f;
constexpr float kShownAt = 1.2f;
constexpr float kSolidAt = 2.6f;
constexpr float kFreeAt = 3.0f;
constexpr float kWarningSeconds = 3.1999998f;

// The ground attacks hit 8 times the power scale; their warnings last
// 1.0 s whatever the attack-time scale.
constexpr float kGroundDamage = 8.0f;
constexpr float kGroundWarningSeconds = 1.0f;

// The head beams: 14 long; the warning for 0.9 s times the attack-time
// scale, the damaging beam 10 per second for 2 s whatever the scale.
constexpr float kBeamLength = 14.0f;
constexpr float kBeamWarningSeconds = 0.9f;
constexpr float kBeamDamagePerSecond = 10.0f;
constexpr float kBeamSeconds = 2.0f;

// The rocket punch: a line 11.17 long and 2.8 wide, a dash of 6 at 30 per
// second, an impact of radius 2.8 (grown by Projection) 2.37 ahead for 15
// times the power scale.
constexpr float kPunchLineLength = 11.17f;
constexpr float kPunchRadius = 2.8f;
constexpr float kPunchDistance = 6.0f;
constexpr float kPunchSpeed = 30.0f;
constexpr float kPunchImpactAhead = 2.37f;
constexpr float kPunchImpactDamage = 15.0f;

void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildRocketPunch(Kiv::Gameplay::CAbility* ability);
void buildJump(Kiv::Gameplay::CAbility* ability);
void buildLeap(Kiv::Gameplay::CAbility* ability);
void buildLeapDischarge(Kiv::Gameplay::CAbility* ability);
void buildSlam(Kiv::Gameplay::CAbility* ability);
void buildStomp(Kiv::Gameplay::CAbility* ability);
void buildBeam(Kiv::Gameplay::CAbility* ability);
void buildTriBeam(Kiv::Gameplay::CAbility* ability);
void buildBarrage(Kiv::Gameplay::CAbility* ability);
void buildRocketSalvo(Kiv::Gameplay::CAbility* ability);
// An FMOD event on the soldier that stops when the ability ends.
Kiv::Gameplay::SoundParams heldSound(const char* path);
// The warning indicator on the soldier itself, removed at the run's end:
// the radius and the two further sizes, style 3, and the locator it is
// drawn at (none for an empty name).
Kiv::Gameplay::ApplyBuffParams groundWarning(float radius, float second, float third, const char* locator);
void buildDespawn(Kiv::Gameplay::CAbility* ability);
void buildRocketPunchShot(Kiv::Gameplay::CShot* shot, void* presentation);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::SuperSoldier

namespace Kiv::Solvane::SuperSoldierLeap {

// The landing point moved 1.45 s ahead along the normalised facing ((1, 0,
// 0) when it is too short) and 0.35 s aside (up x facing), s the scale.
Kiv::Math::Vector3 offsetPoint(const Kiv::Math::Vector3& point, const Kiv::Math::Vector3& forward, float scale);
// Timeline callback: the point stored under the landing key (the soldier's
// position when none is stored) moved by offsetPoint with the soldier's
// facing and scale, written back under the same key.
void offsetLandingPoint(Kiv::Gameplay::TimelineContext& context);

} // namespace Kiv::Solvane::SuperSoldierLeap

namespace Kiv::Solvane::SuperSoldierSalvo {

// One side of a pair per launch locator: select one random enemy within 20,
// fire the rocket (the Champion's own under its buff) at it along the
// soldier's facing turned by the angle (the right side by minus it), clear.
Kiv::Gameplay::TimelineElementList appendRocketPair(const char* shot, const char* championShot, const char* left,
                                                    const char* right, float angle);

// A rocket's six draws, in this order from a state seeded with the shot's
// seed: d in [0, 0.6], e in [-45, 45], f in [0, 45], g in [0, 2], h in
// [4, 7], l in [0, 3].
struct RocketDraws {
    float mD = 0.0f;
    float mE = 0.0f;
    float mF = 0.0f;
    float mG = 0.0f;
    float mH = 0.0f;
    float mL = 0.0f;
};
RocketDraws drawRocket(uint32_t seed);

// What the draws make of a rocket of the wave's speed step: lifetime 5 + d;
// start 7.5 + step + l' and maximum step + l' + 7.5 (8.5 for the Champion),
// l' = l for the Champion and l / 2 otherwise; slowing by 3 + g down to h;
// turning 35 + 0.4 f (60 + f); leaving e degrees further off; 3 (4) damage.
struct RocketFlight {
    float mLifetime = 0.0f;
    float mStartSpeed = 0.0f;
    float mMaximumSpeed = 0.0f;
    float mMinimumSpeed = 0.0f;
    float mAcceleration = 0.0f;
    float mTurnRate = 0.0f;
    float mHeadingOffset = 0.0f;
    float mDamage = 0.0f;
};
RocketFlight rocketFlight(const RocketDraws& draws, bool champion, float step);

// The rocket shot: its flight from its seed, the guided motion keeping on
// past its aim point, a hit (beep, damage once per actor, flags 0x0200C000)
// and a detonation when its motion finishes or stops.
void buildRocket(Kiv::Gameplay::CShot* shot, void* presentation, bool champion, float radius, float impactSize,
                 float step);

} // namespace Kiv::Solvane::SuperSoldierSalvo
