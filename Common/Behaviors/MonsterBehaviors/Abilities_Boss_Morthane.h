#pragma once
// Morthane, the final boss: the frame of his fight (the persistent buff that
// makes him a boss, his hit feedback, spawn, arena spawn, taunt and death)
// and his melee strikes (lunge, back attack, slash, spin kick, double
// strike), Shadow Fracture with the rain of fire, Shadow Charge with the
// kicks, the blinks, the pursuits, the leaps, and the shadow core, Shadow
// Grasp and Shadow Claw. The unit links all 55 definitions of the boss at
// start-up, in its table order.
//
// Every strike follows one frame: both locks, a turn, a warning of the area
// for a wind-up that shrinks with the attack tempo, the hit, and with
// "Buff_SpiritualAttunement_Ooze" a second ooze hit on the same area.
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/WarningIndicators.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CBuff;
class CShot;
class Timeline;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Morthane {

constexpr const char* kPersistent = "Buff_Boss_Morthane_Persistent";
constexpr const char* kHitReactionBuff = "Buff_Boss_Morthane_Hit_Reaction";
constexpr const char* kOozeAttunement = "Buff_SpiritualAttunement_Ooze";
constexpr const char* kLeapPhase3 = "Morthane_Leap_Attack_Phase3";
constexpr const char* kLeap = "Morthane_Leap_Attack";
// The boss-death level event, and the one the spin kick raises.
constexpr uint32_t kDeathEvent = 0x9d40fb07;
constexpr uint32_t kSpinKickStarted = 0xf79c2c7f; // "MorthaneSpinKick_Started"
// The tag the death's intangibility carries (no other application uses it).
extern const uint32_t kDeathIntangibilityTag;
// The packed effect colour (191, 127, 255) and "Color2" (51, 76, 204, 255).
constexpr uint32_t kShadowColour = 0xffff7fbf;
constexpr uint32_t kShadowSecondColour = 0xffcc4c33;

// The strike shapes (indicator duration times the tempo, attached to the
// boss) and their ooze copies: damage 15 with flags 0x4000000.
enum class Strike : uint32_t { kLunge, kBackAttack, kSlash, kSpinKick, kDoubleStrike, kCount };
WarningIndicatorDef strikeShape(Strike strike);
WarningIndicatorDef oozeShape(Strike strike);

void buildPersistent(Kiv::Gameplay::CBuff* buff);
void buildHitReactionBuff(Kiv::Gameplay::CBuff* buff);
void buildHitReaction(Kiv::Gameplay::CAbility* ability);
void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildArenaSpawn(Kiv::Gameplay::CAbility* ability);
void buildTaunt(Kiv::Gameplay::CAbility* ability);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildLunge(Kiv::Gameplay::CAbility* ability);
void buildBackAttack(Kiv::Gameplay::CAbility* ability);
void buildSlash(Kiv::Gameplay::CAbility* ability);
void buildSpinKick(Kiv::Gameplay::CAbility* ability);
void buildDoubleStrike(Kiv::Gameplay::CAbility* ability);
// Shadow Fracture: the charge-up in both hands for 1.6 x the tempo, three
// crawling shots 0, 120 and 240 degrees around the target, then after 0.6 x
// the tempo the leap (the third phase's while the boss carries
// "Buff_Boss_Morthane_P3") queued at the nearest hostile within 20, none
// without one. The attuned twin fires the attuned shot. The shot lives 5 s
// and drops a shrinking shadow-flame area every 0.1 s.
void buildShadowFracture(Kiv::Gameplay::CAbility* ability, bool attuned);
void buildShadowFractureShot(Kiv::Gameplay::CShot* shot, void* presentation, bool attuned);
// The area the shot drops (2.3, 2.99 with the projection; 1.2 s and 7, or
// attuned 1.5 s and 14; x 1.35 with the thorn), read from the run now.
AreaEffectSpec fractureArea(bool attuned);
// The rain of fire: a flame strike within 10 of the bearer 1.6 s after
// application and every 0.6 s after (radius 2.7, 2 s, strength 10 or 13.5
// with the thorn), the charge-up in both hands while it lasts.
void buildRainOfFire(Kiv::Gameplay::CBuff* buff);
AreaEffectSpec rainArea();
// The attuned pursuit's frost (1.2, 1.56 with the projection; 1.2 s before
// it strikes, 0.96 with the pacing; 7, 9.45 with the thorn; 0.4).
AreaEffectSpec frostArea();
// Shadow Charge: three dashes through the target (four faster ones
// attuned), each with a warning line, a hit volume and a shadow-flame nova
// left behind; the kick vanishes, reappears 9 in front of the target and
// lunges through it ("Boss_Morthane_ShurikenKick" is the same ability).
void buildShadowCharge(Kiv::Gameplay::CAbility* ability);
void buildShadowChargeAttuned(Kiv::Gameplay::CAbility* ability);
void buildShadowKick(Kiv::Gameplay::CAbility* ability);
void buildShadowChargeShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildShadowChargeAttunedShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildShadowKickShot(Kiv::Gameplay::CShot* shot, void* presentation);
// A blink: the smoke bomb, the boss reappears beyond the arena's reference
// point from his target and queues the ability.
void buildBlink(Kiv::Gameplay::CAbility* ability, uint32_t queued);
// Shadow Pursuit: the boss sinks into his shadow, runs after his target (or
// the nearest hero) for at most 25 steps of 0.1 s and, from the eighth step
// on, bursts out when an enemy is within reach (the success, queued).
void buildPursuit(Kiv::Gameplay::CAbility* ability, bool attuned);
void buildPursuitSuccess(Kiv::Gameplay::CAbility* ability);
void buildPursuitShadowEffect(Kiv::Gameplay::CShot* shot, void* presentation);
// The leap: a warning ring 1.1 x his scale past the landing point, the jump
// in 0.3 x the tempo to 2 past the target (shortened at a wall), the slam of
// 21 within 5; "Morthane_Leap_Followup_0" is the same ability. The phase-3
// leap then queues a follow-up: another leap a quarter of the time, else the
// fracture a third of the rest, else the pursuit or the kick at even odds.
void buildLeap(Kiv::Gameplay::CAbility* ability);
void buildLeapPhase3(Kiv::Gameplay::CAbility* ability);
// The leap that ends the fracture and the meditation: the phase-3 leap while
// he carries "Buff_Boss_Morthane_P3", else the plain one, queued at the
// nearest hostile within 20 that may be targeted (forced when asked); none
// without one.
void appendLeapByPhase(Kiv::Gameplay::Timeline& list, bool forced);

// The shadow core: "Buff_Boss_Morthane_ShadowCore" glows on its bearer and
// hears the two detonations: the plain one only ends it, the attuned one
// gives one burst of eight projectiles and destroys the core 0.1 s later.
constexpr const char* kCoreDetonateBase = "Detonate_Base";
constexpr const char* kCoreDetonateAttuned = "Detonate_Attuned";
constexpr const char* kCoreExplosion1 = "Buff_Boss_Morthane_ShadowCore_Explosion1";
constexpr const char* kCoreExplosion2 = "Buff_Boss_Morthane_ShadowCore_Explosion2";
constexpr const char* kCoreShot = "Boss_Morthane_ShadowCore_Projectile";
constexpr const char* kCoreShotReverse = "Boss_Morthane_ShadowCore_Projectile_Reverse";
constexpr float kCoreShotDamage = 7.5f;
void buildShadowCore(Kiv::Gameplay::CBuff* buff);
void buildShadowCoreExplosion1(Kiv::Gameplay::CBuff* buff);
void buildShadowCoreExplosion2(Kiv::Gameplay::CBuff* buff);
// Turned a quarter to one side (the reverse twin to the other) and braked
// from 16 to 8 units per second over 16 units; 7.5 at its first hit.
void buildShadowCoreShot(Kiv::Gameplay::CShot* shot, void* presentation, bool reverse);
// Shadow Grasp: the curse on the target after 0.85 s (its integers: attuned,
// and whether the boss carried "Buff_Boss_Morthane_P3"), the boss kept from
// dashing for 7 s. The curse rains shadow flame within 6 of its bearer every
// 0.4 s (zones of 7 s and 16 in the third phase, else strikes of 10; x 1.35
// with the thorn), attuned lightning every 0.3 s, and raises its bearer's
// hero event.
constexpr const char* kGraspCurse = "Buff_Boss_Morthane_ShadowGrasp";
constexpr uint32_t kGraspLevelEvent = 0x6602d9c2;
void buildShadowGrasp(Kiv::Gameplay::CAbility* ability, bool attuned);
void buildShadowGraspCurse(Kiv::Gameplay::CBuff* buff);
AreaEffectSpec graspRainArea(bool phase3);
AreaEffectSpec graspLightningArea();
void buildShadowGraspThrownShot(Kiv::Gameplay::CShot* shot, void* presentation, bool attuned);
void buildShadowRoomVortex(Kiv::Gameplay::CBuff* buff);
// Shadow Claw: the boss marks himself for 10 s and opens 21 claw points
// behind his target (20 attuned, the nearest row traded for six side points)
// 0.4 x T after the start; each point hurls a claw of 7 at every marked actor
// after 0.5, 0.7 or 0.9 s by its row and is gone.
constexpr const char* kClawTargetMarker = "Buff_Boss_Morthane_ShadowClaw_TargetMarker";
constexpr const char* kClawFireShot = "Buff_Boss_Morthane_ShadowClaw_FireShot";
constexpr const char* kClawShot = "Boss_Morthane_ShadowClaw_Projectile";
constexpr float kClawDamage = 7.0f;
void buildShadowClaw(Kiv::Gameplay::CAbility* ability, bool attuned);
void buildShadowClawFireShot(Kiv::Gameplay::CBuff* buff);
void buildShadowClawShot(Kiv::Gameplay::CShot* shot, void* presentation);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::Morthane

namespace Kiv::Solvane::MorthaneValues {
// 5.7 beyond the level's locator 0xc44e382c (the zero point without it) on
// the line from the ability's target position, walked back toward the boss
// onto his navigation mesh (his own position when no step is on it).
Kiv::Math::Vector3 blinkDestination(Kiv::Gameplay::TimelineContext& context);
// The first selected actor's position; without one 3 ahead of the boss.
Kiv::Math::Vector3 pursuitTargetPoint(Kiv::Gameplay::TimelineContext& context);
// 4.5 beyond the ability's target position from the boss (along his facing
// when the two are closer than 0.01), moved by up to 6.5 in a random
// direction on the ground: three rand() draws, the angle, u and the length.
Kiv::Math::Vector3 randomPointBeyondTarget(Kiv::Gameplay::TimelineContext& context);
// The boss's position moved by (4.5 + up to 2) x sqrt(1 - u^2) in a random
// direction on the ground, drawn as above.
Kiv::Math::Vector3 randomPointAroundSelf(Kiv::Gameplay::TimelineContext& context);
// The boss's ground facing, normalised ((1, 0) when too short).
Kiv::Math::Vector2 ownFacing(Kiv::Gameplay::TimelineContext& context);
// The ability's target position plus 2 along the unit direction from the
// boss to it (along his own facing when the two are closer than
// sqrt(0.001)); his own position without an ability.
Kiv::Math::Vector3 pointPastTarget(Kiv::Gameplay::TimelineContext& context);
// The ability's target position G moved by distance along the unit direction
// from the boss to G turned by the angle on the ground ((x, z) to
// (x cos a - z sin a, x sin a + z cos a)); the engine's default direction
// when the two are closer than 0.01. At G's height.
Kiv::Math::Vector3 pointAroundTarget(Kiv::Gameplay::TimelineContext& context, float distance, float angleDegrees);
} // namespace Kiv::Solvane::MorthaneValues
