// The super soldier's movement attacks. The plain jump braces, leaps to the
// ability's target point in 0.8 s (times the attack-time scale) with
// streamers from both hands and lands in dust. The leap jumps at its target
// in 1.0 s behind a circle warning laid at the landing point (moved ahead
// and aside by the soldier's scale) and strikes there on arrival; the
// leap discharge then charges a hand, roars and releases a larger circle
// around the soldier.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kJumpAnimation = 0xa73f5c0d;
constexpr const char* kDustOff = "build://Effects/Common/Dust/Dust_Off_Jump/Dust_Off_Jump.pfx";
constexpr const char* kDustLanding = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";

// Both dust puffs of the plain jump come from here, so take-off and landing differ only in their
// path. Not following keeps each puff where it was spawned while the soldier flies on.
G::PfxParams dust(const char* path)
{
    G::PfxParams pfx;
    pfx.setPath(path).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.4f);
    pfx.setColorFloat(0.8f, 0.7f, 0.55f);
    return pfx;
}

// Callers pass the flight time as the duration, 1.0 for the leap and 0.8 for the jump, so a
// changed flight needs a changed streamer too.
G::PfxParams streamer(const char* joint, float seconds, float size)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamer).setJoint(joint).setDuration(seconds).setSpeed(ThornKeep::attackRate());
    pfx.setColor(Palette::kEnergyTint).setRadius(size).setKillAtEnd(false);
    return pfx;
}

// The leap: 1.0 s of flight (times the scale) to 1.5 short of the target;
// the warning and the hit at the landing, then half a second of recovery.
constexpr uint32_t kLeapAnimation = 0x1048aab3;
constexpr uint32_t kDischargeAnimation = 0xd482a924;
constexpr const char* kLeapPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Leap_Prep_01";
constexpr const char* kLeapImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Leap_Impact_01";
constexpr const char* kRoarPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_BuffRoar_Prep_01";
constexpr const char* kRoarImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_BuffRoar_Impact_01";
constexpr const char* kImpactLocator = "Leap_Impact";
// Sets both the dash's duration and the wait after it in appendLeap. The 1.0 in landingRecord and
// the streamer's 1.0 are separate literals that have to change with it, or the warning no longer
// ends at the moment of the strike.
constexpr float kLeapSeconds = 1.0f;
// The sign matters: a negative distance ends the leap before the target, while the plain jump
// gives the same callback 0.
constexpr float kLeapShort = -1.5f;
constexpr uint32_t kBehaviorList = G::AB_BehaviorList::kHash;

// The landing circle: carried by the locator the leap spawns at the landing
// point (the selection), 3.2 for 1.0 s (scaled); 8 on the enemies within it
// at "Leap_Impact".
WarningIndicatorDef landingRecord()
{
    // Used twice for one landing: appendLeap builds the warning from one call and the hit from
    // another. The circle shown and the circle struck therefore keep the same radius when it is
    // edited here.
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(3.2f);
    def.mDuration = G::makeFloatValue(1.0f);
    // The flight wait goes through scaledWait, so the warning has to be scaled as well to end with
    // it. At a scale of 1.5 both last 1.5 s.
    def.mbTimeScaled = 1;
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mColourKind = 1;
    def.mbAltColour = 1;
    def.mDamage = G::makeFloatValue(8.0f);
    def.mDamageOptions = 0x2002000;
    def.mpLocator = kImpactLocator;
    def.mbOnOwner = 0;
    // The circle takes its place from the selection, so the locator must still be selected when
    // the warning element runs. appendLeap clears the selection only after that.
    def.mbOnSelected = 1;
    def.mbHitAllTeams = 0;
    def.mPfxColour = Palette::kEnergyTint;
    def.mpPfxPath = kGroundImpact;
    def.mpPfxJoint = kImpactLocator;
    return def;
}

// The discharge: the landing record with its six other values, the warning
// on the soldier itself.
WarningIndicatorDef dischargeRecord()
{
    // Whatever is not overridden below, such as the opacity, the colours, the damage options and
    // the impact effect, is inherited, so an edit to landingRecord reaches the discharge too.
    WarningIndicatorDef def = landingRecord();
    def.mRadius = G::makeFloatValue(5.0f);
    // Has to equal the wind-up wait in appendLeap, which places the strike.
    def.mDuration = G::makeFloatValue(1.2f);
    def.mFillDelay = G::makeFloatValue(0.1f);
    def.mDamage = G::makeFloatValue(10.0f);
    def.mbOnOwner = 1;
    def.mbOnSelected = 0;
    return def;
}

// Appends to the end of the list and removes nothing already in it. At a time scale of 1 the leap
// takes 1.0 s of flight and 0.5 s of settling; the discharge adds 1.2 s of wind-up and 1.3 s of
// recovery, 4.0 s in all. The records are locals handed over by address, so each must stay alive
// until its append call returns.
void appendLeap(G::Timeline& list, bool discharge)
{
    const G::FacingParams face = ThornKeep::facing(true, true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams leapAnimation = ThornKeep::animation(kLeapAnimation);
    G::PfxParams takeOff;
    takeOff.setPath(kDustOff).setAttachOrigin().setFollow(false);
    const G::SoundParams prep = heldSound(kLeapPrep);
    const G::PfxParams right = streamer("hand_r_jnt", 1.0f, 0.8f);
    G::DashParams leap;
    G::TypedValue32 scale;
    // The dash gets its scale through a callback instead of a number fixed while the timeline is
    // built.
    scale.setCallback(&WarningIndicators::timeScale);
    leap.setDestinationCallback(&NibbotAbilities::leapDestination, kLeapShort, false).setDuration(kLeapSeconds);
    // Skipping the wall check keeps walls from cutting the leap short, while the nav mesh is still
    // followed.
    leap.setRateScale(scale).setFollowNavMesh(true).setSkipWallCheck(true);
    // Names the variable that holds the landing point. offsetLandingPoint writes its moved point
    // to the same key before the locator is spawned, so the steps have to agree on it.
    leap.setPositionVariable(EffectsLocator::kStoredPointKey);
    const G::TimelineCallbackParams offset{&SuperSoldierLeap::offsetLandingPoint};
    G::TimelineElementList locator = EffectsLocator::spawnAtLandingPoint(0, 0.0f, 0.0f);
    WarningIndicatorDef landing = landingRecord();
    G::TimelineElementList landingWarning = WarningIndicators::spawn(landing);
    const G::ValueSource flight = scaledWait(kLeapSeconds);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams impactSound = heldSound(kLeapImpact);
    // The hit gets a fresh landingRecord, so it does not depend on the state of `landing` after
    // the spawn call.
    G::TimelineElementList landingHit =
        TargetQuery::fromDefinitionShort(landingRecord(), false, &EnemyScaling::projectionScale);
    const G::ShakeCameraParams landingShake = ThornKeep::shakeRow(2);
    const G::ValueSource settle = scaledWait(0.5f);
    // The order carries data. The dash comes first because it stores the point, the callback then
    // moves that point, the locator is spawned there, and the warning sits on the selected
    // locator. The first clear empties the selection before the locator is made; the second drops
    // it again before the flight. No wait stands between dash and warning, so both start together.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{K::kApplyBuff, &stance},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &leapAnimation},
               ElementRecord{K::kPlayPfx, &takeOff}, ElementRecord{K::kSound3D, &prep},
               ElementRecord{K::kPlayPfx, &right}, ElementRecord{K::kDash, &leap},
               ElementRecord{K::kClearSelection, nullptr}, ElementRecord{K::kCallback, &offset},
               ElementRecord{kBehaviorList, &locator}, ElementRecord{kBehaviorList, &landingWarning},
               ElementRecord{K::kClearSelection, nullptr}, ElementRecord{K::kTime, &flight},
               ElementRecord{K::kCallback, &marker}, ElementRecord{K::kSound3D, &impactSound},
               ElementRecord{kBehaviorList, &landingHit}, ElementRecord{K::kShakeCamera, &landingShake},
               ElementRecord{K::kTime, &settle}});
    // Added before the locks are released, so the soldier stays locked from the start of the leap
    // to the end of the roar's recovery.
    if (discharge) {
        G::PfxParams charge;
        charge.setPath(kChargeLong).setJoint("hand_r_jnt").setColor(Palette::kEnergyTint).setKillAtEnd(false);
        charge.setDuration(1.2f).setFollow(true).setRadius(1.55f).setRadiusFactor(ThornKeep::projectionSize());
        charge.setSpeed(ThornKeep::attackRate());
        WarningIndicatorDef around = dischargeRecord();
        G::TimelineElementList dischargeWarning = WarningIndicators::spawn(around);
        const G::PlayAnimationParams roar = ThornKeep::animation(kDischargeAnimation);
        const G::SoundParams roarPrep = heldSound(kRoarPrep);
        // The same 1.2 s as the hand charge and the warning circle, so all three run out when the
        // strike falls.
        const G::ValueSource windup = scaledWait(1.2f);
        const G::SoundParams roarImpact = heldSound(kRoarImpact);
        G::TimelineElementList dischargeHit =
            TargetQuery::fromDefinitionShort(dischargeRecord(), false, &EnemyScaling::projectionScale);
        const G::ShakeCameraParams dischargeShake = ThornKeep::shakeRow(3);
        const G::ValueSource recover = scaledWait(1.3f);
        AttackStep::appendTimelineElements(
            list, {ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayPfx, &charge},
                   ElementRecord{kBehaviorList, &dischargeWarning}, ElementRecord{K::kClearSelection, nullptr},
                   ElementRecord{K::kPlayAnimation, &roar}, ElementRecord{K::kSound3D, &roarPrep},
                   ElementRecord{K::kTime, &windup}, ElementRecord{K::kSound3D, &roarImpact},
                   ElementRecord{kBehaviorList, &dischargeHit}, ElementRecord{K::kShakeCamera, &dischargeShake},
                   ElementRecord{K::kTime, &recover}});
    }
    // Both variants end here, undoing the two locks from the head of the list in reverse order. A
    // sequence that locks must reach these elements, or the soldier stays locked after the
    // ability.
    AttackStep::appendTimelineElements(list, {ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                              ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace

void buildLeap(G::CAbility* ability)
{
    // The timeline is only appended to, so a second call on the same ability would queue the leap
    // twice.
    if (ability)
        appendLeap(ability->mTimeline, false);
}

void buildLeapDischarge(G::CAbility* ability)
{
    // The landing strike stays in this variant, so an enemy inside both circles faces the base 8
    // on landing and the base 10 from the roar.
    if (ability)
        appendLeap(ability->mTimeline, true);
}

void buildJump(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(false, true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams jump = ThornKeep::animation(kJumpAnimation);
    // Gives the animation 0.1 s before dust, streamers and dash start. The leap has no such wait
    // and dashes at once.
    const G::ValueSource crouch = scaledWait(0.1f);
    const G::PfxParams takeOff = dust(kDustOff);
    const G::PfxParams right = streamer("hand_r_jnt", 0.8f, 1.0f);
    const G::PfxParams left = streamer("hand_l_jnt", 0.8f, 1.0f);
    G::DashParams leap;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // A distance of 0 aims at the target point itself. No position variable is set, because the
    // jump has no warning or hit that would need the landing point later.
    leap.setDestinationCallback(&NibbotAbilities::leapDestination, 0.0f, true).setDuration(0.8f).setRateScale(scale);
    leap.setFollowNavMesh(true).setSkipWallCheck(true);
    // Matches the dash's 0.8 s under the same kind of scaling, so the landing dust appears on
    // arrival. Changing only one of the two makes the dust early or late.
    const G::ValueSource flight = scaledWait(0.8f);
    const G::PfxParams landing = dust(kDustLanding);
    const G::ValueSource settle = scaledWait(0.2f);
    // The waits add up to 0.1 + 0.8 + 0.2 = 1.1 s at a scale of 1. Nothing in this list deals
    // damage; it is movement only.
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &face},
         ElementRecord{K::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kPlayAnimation, &jump}, ElementRecord{K::kTime, &crouch},
         ElementRecord{K::kPlayPfx, &takeOff}, ElementRecord{K::kPlayPfx, &right}, ElementRecord{K::kPlayPfx, &left},
         ElementRecord{K::kDash, &leap}, ElementRecord{K::kTime, &flight}, ElementRecord{K::kPlayPfx, &landing},
         ElementRecord{K::kTime, &settle}, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::SuperSoldier

namespace Kiv::Solvane::SuperSoldierLeap {

// Works on its arguments alone. With point (10, 0, 5), forward (0, 0, 2) and scale 2, facing
// becomes (0, 0, 1) and side (1, 0, 0); ahead is 2.9 and aside 0.7, which gives (10.7, 0, 7.9).
Kiv::Math::Vector3 offsetPoint(const Kiv::Math::Vector3& point, const Kiv::Math::Vector3& forward, float scale)
{
    using Kiv::Math::Vector3;
    const float lengthSq = forward.x * forward.x + forward.y * forward.y + forward.z * forward.z;
    const float length = std::sqrt(lengthSq);
    // Kept when forward is shorter than 0.01, which avoids dividing by a length near zero. A zero
    // forward at scale 1 thus moves the point by 1.45 along x and -0.35 along z.
    Vector3 facing{1.0f, 0.0f, 0.0f};
    if (!(lengthSq < 0.0001f) && !(length < 1.1920929e-7f))
        facing = {forward.x / length, forward.y / length, forward.z / length};
    // up x facing with up = (0, 1, 0): the facing turned a quarter in the
    // ground plane.
    const Vector3 side{facing.z, 0.0f, -facing.x};
    // Both distances grow with the soldier, so the circle keeps its place relative to a larger
    // body.
    const float ahead = 1.45f * scale;
    const float aside = 0.35f * scale;
    // A tilted facing also raises or lowers the point through its y part; the sideways part stays
    // level because side.y is 0.
    return {point.x + ahead * facing.x + aside * side.x, point.y + ahead * facing.y + aside * side.y,
            point.z + ahead * facing.z + aside * side.z};
}

void offsetLandingPoint(Kiv::Gameplay::TimelineContext& context)
{
    Kiv::Gameplay::CActor* owner = context.getOwnerActor();
    // The owner supplies facing and scale, and the ability holds the variable. Missing either, the
    // callback leaves the stored point as it is.
    if (!owner || !context.mpAbility)
        return;
    // Without a stored point (the leap's move is not made where the role
    // does not register it, or has not run) the landing starts from the
    // soldier's own position, not from the world's origin.
    const Kiv::Math::Vector3 point = EffectsLocator::storedLandingPoint(context);
    const Kiv::Math::Vector3 moved = offsetPoint(point, owner->getForward(), owner->mScale);
    // The moved point replaces the one under the dash's key. Since the input comes from the stored
    // point as well, the callback belongs in the list once per leap; a second run before a new
    // dash would add the offset again.
    Kiv::Gameplay::ScriptVariables::modifyAbilityVariable(context.mpAbility, Kiv::Gameplay::ScriptVariables::kOpSet,
                                                          EffectsLocator::kStoredPointKey, moved, 0, true);
}

} // namespace Kiv::Solvane::SuperSoldierLeap
