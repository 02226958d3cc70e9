// The super soldier's rocket punch: behind a line warning it charges its
// right fist, fires the hitbox that rides on its body, rockets six units
// forward in a fifth of a second and ends the dash with an explosion in
// front of it.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kPunchAnimation = 0x8b6ccdf2;
constexpr uint32_t kShotDefault = 0xb352f3a3; // "Shot_Default"
constexpr const char* kPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Lunge_Prep_01";
constexpr const char* kImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Lunge_Impact_01";
// The single-precision value just below 0.6.
constexpr float kWindup = 0.59999996f;

G::PfxParams streamer(const char* joint)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamer).setJoint(joint).setDuration(0.4f).setSpeed(ThornKeep::attackRate());
    pfx.setColor(Palette::kEnergyTint).setRadius(0.75f).setAlpha(0.6f).setKillAtEnd(false);
    return pfx;
}

} // namespace

void buildRocketPunch(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true, true);
    WarningIndicatorDef line;
    line.mLineLength = G::makeFloatValue(kPunchLineLength);
    // The same constant is the radius of the explosion effect and of the impact circle, so the
    // lane shown is as wide as the strike at its end.
    line.mLineHalfWidth = G::makeFloatValue(kPunchRadius);
    line.mColourKind = 1;
    line.mbTimeScaled = 1;
    // Equals the wind-up of about 0.6 s plus the 0.1 s brace, so the line runs out as the dash
    // begins. A change to either wait has to be carried over here.
    line.mDuration = G::makeFloatValue(0.7f);
    line.mOpacity = G::makeFloatValue(0.65f);
    line.mbAltColour = 1;
    G::TimelineElementList warning = WarningIndicators::spawnLine(line, -500.0f);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    G::PfxParams charge;
    charge.setPath(kChargeShort).setJoint("hand_r_jnt").setColor(Palette::kEnergyTint).setKillAtEnd(false);
    // Spans wind-up, brace and dash at a time scale of 1: 0.6 + 0.1 + 0.2 = 0.9 s.
    charge.setDuration(0.9f).setFollow(true).setRadius(0.7f).setRadiusFactor(ThornKeep::projectionSize());
    charge.setSpeed(ThornKeep::attackRate());
    const G::PlayAnimationParams punch = ThornKeep::animation(kPunchAnimation);
    const G::SoundParams prep = heldSound(kPrep);
    const G::ValueSource windup = scaledWait(kWindup);
    // The shot is looked up by the hash of its name, so the name must match the one it is
    // registered under. It flies along the facing that the facing element earlier in the list has
    // set.
    G::ShootProjectileParams hitbox(Kiv::Base::hashFnv1a(kRocketPunchShot), kShotDefault);
    hitbox.aimAlongFacing();
    const G::PfxParams right = streamer("hand_r_jnt");
    const G::PfxParams left = streamer("hand_l_jnt");
    const G::ValueSource brace = scaledWait(0.1f);
    G::DashParams dash;
    // Given by distance and speed, not by duration, so the travel time is their quotient: six
    // units in 0.2 s means a speed of 30. A change to either constant calls for a look at the
    // flight wait below.
    dash.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, kPunchDistance).setSpeed(kPunchSpeed);
    // The wall check stays on, unlike in the leaps, so a wall can stop the punch.
    dash.setFollowNavMesh(true).setSkipWallCheck(false).setWideWallCheck();
    // The explosion follows when this wait runs out, not on a signal from the dash. A dash stopped
    // early by a wall therefore still ends in one, in front of wherever the soldier stands.
    const G::ValueSource flight = scaledWait(0.2f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams crash = heldSound(kImpact);
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(3);
    G::PfxParams explosion;
    explosion.setPath(kExplosion).setJointHash("Rocket_Punch").setFollow(false).setColor(Palette::kEnergyTint);
    explosion.setRadius(kPunchRadius).setSpeed(ThornKeep::attackRate());
    WarningIndicatorDef impact;
    impact.mRadius = G::makeFloatValue(kPunchRadius);
    impact.mForwardOffset = G::makeFloatValue(kPunchImpactAhead);
    impact.mDamage = G::makeFloatValue(kPunchImpactDamage);
    impact.mDamageOptions = TargetQuery::kShapeDamageFlags;
    // Built as a list of its own and joined to the timeline further down, between the explosion
    // and the recovery.
    G::TimelineElementList hit = TargetQuery::buildCircleKeepingSelection(impact, false, &EnemyScaling::projectionScale);
    const G::ValueSource recover = scaledWait(1.0f);
    G::Timeline& list = ability->mTimeline;
    // Up to the explosion the waits are 0.6, 0.1 and 0.2 s, and the recovery adds 1.0 s, 1.9 s in
    // all at a scale of 1. The hitbox goes out before the brace, so it is already launched when
    // the body starts to move.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{G::AB_BehaviorList::kHash, &warning},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kApplyBuff, &stance},
               ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kPlayAnimation, &punch},
               ElementRecord{K::kSound3D, &prep}, ElementRecord{K::kTime, &windup},
               ElementRecord{K::kShootProjectile, &hitbox}, ElementRecord{K::kPlayPfx, &right},
               ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kTime, &brace}, ElementRecord{K::kDash, &dash},
               ElementRecord{K::kTime, &flight}, ElementRecord{K::kCallback, &marker},
               ElementRecord{K::kSound3D, &crash}, ElementRecord{K::kShakeCamera, &shake},
               ElementRecord{K::kPlayPfx, &explosion}});
    // The hit's elements go straight into the ability's timeline, where the warning was nested as
    // a behavior list. No wait separates them from the explosion, so effect and damage fall
    // together.
    EnemyTimeline::appendFlat(list, hit);
    // The locks are lifted only after the recovery, which leaves the soldier open for 1.0 s
    // (scaled) after the strike.
    AttackStep::appendTimelineElements(list, {ElementRecord{K::kTime, &recover},
                                              ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                              ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::SuperSoldier
