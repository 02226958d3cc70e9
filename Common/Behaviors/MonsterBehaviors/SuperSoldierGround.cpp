// The super soldier's two ground attacks: the slam brings both fists down
// on two warned circles, the stomp one foot on a larger one; one second
// (times the attack-time scale) after the start each circle strikes the
// enemies inside it.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kSlamAnimation = 0x683352bf;
constexpr uint32_t kStompAnimation = 0x659de32f;
constexpr const char* kSlamPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Slam_Prep_01";
constexpr const char* kSlamImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Slam_Impact_01";
constexpr const char* kStompPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Stomp_Prep_01";
constexpr const char* kStompImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Stomp_Impact_01";
// This radius feeds the warning, the impact effect and the strike, as kStompRadius does for the
// stomp, which keeps what is shown and what is hit the same size.
constexpr float kSlamRadius = 2.2f;
constexpr float kStompRadius = 3.3f;

// The duration of 1.0 equals the wind-up wait in both attacks, and the speed follows the attack
// rate, so the glow lasts about as long as the wind-up. It follows the joint as the limb moves.
G::PfxParams charge(const char* joint, float size)
{
    G::PfxParams pfx;
    pfx.setPath(kChargeLong).setJoint(joint).setColor(Palette::kEnergyTint).setKillAtEnd(false).setDuration(1.0f);
    pfx.setFollow(true).setRadius(size).setRadiusFactor(ThornKeep::projectionSize());
    pfx.setSpeed(ThornKeep::attackRate());
    return pfx;
}

// Unlike the charge, this effect doesn't follow, so it stays on the ground where the blow landed.
// It is placed by the hash of a locator name instead of a joint name.
G::PfxParams impact(const char* locator, float radius)
{
    G::PfxParams pfx;
    pfx.setPath(kGroundImpact).setJointHash(locator).setFollow(false).setColor(Palette::kEnergyTint);
    pfx.setRadius(radius).setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    return pfx;
}

// The circle's strike: the actors of other teams within the radius (grown
// by Projection) at the locator take 8 times the power scale.
G::TimelineElementList strike(const char* locator, float radius)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(radius);
    def.mpLocator = locator;
    def.mDamage = G::makeFloatValue(kGroundDamage);
    def.mDamageOptions = TargetQuery::kShapeDamageFlags;
    // The radius goes in unscaled and the projection scale is handed over as a function.
    // Multiplying the radius beforehand would apply the scale twice.
    return TargetQuery::buildCircle(def, false, &EnemyScaling::projectionScale);
}

// The same with an element between the select and the damage.
G::TimelineElementList strikeAfterSelect(const char* locator, float radius, G::TimelineElement* between)
{
    // Moves the elements of the strike one by one into a new list and slips the extra one in after
    // the first: select, damage becomes select, extra, damage. This relies on the select being the
    // first element that buildCircle returns.
    G::TimelineElementList parts = strike(locator, radius);
    G::TimelineElementList out;
    G::TimelineElement* next = parts.mpFirst;
    bool first = true;
    while (next) {
        G::TimelineElement* element = next;
        // The link is read before the element is moved, because the next line clears it. Appending
        // an element with its old link would drag the rest of the old list along.
        next = element->mpNext;
        element->mpNext = nullptr;
        out.append(element);
        // A null extra element leaves the strike as it was. If the strike came back empty, the
        // loop wouldn't run and the extra element wouldn't be placed either.
        if (first && between)
            out.append(between);
        first = false;
    }
    // The elements now belong to the new list, so the old one is emptied and no longer points to
    // them.
    parts.mpFirst = parts.mpLast = nullptr;
    parts.mCount = 0;
    return out;
}

} // namespace

// Shared with the barrage and the beams, which use it for their preparation and impact sounds.
G::SoundParams heldSound(const char* path)
{
    G::SoundParams sound = ThornKeep::sound(path);
    sound.setStopAtFinish();
    return sound;
}

// Describes a warned circle as a buff on the soldier, with the radius in the first float
// parameter. The locator must be the name given to the strike, or the warning would show in a
// different place from the hit.
G::ApplyBuffParams groundWarning(float radius, float second, float third, const char* locator)
{
    G::ApplyBuffParams apply =
        ThornKeep::buffRecord("Buff_AbilityWarningIndicator", G::kTargetsOwner, kGroundWarningSeconds, 3);
    apply.mbTrackApplied = 1;
    apply.mFloatParam1 = G::makeFloatValue(radius);
    apply.mFloatParam2 = G::makeFloatValue(second);
    apply.mFloatParam3 = G::makeFloatValue(third);
    apply.mIntParam2 = G::makeIntValue(1);
    // A null or empty locator is not hashed: the parameter is marked as having no value, so it
    // can't be taken for the hash of a name.
    if (locator && locator[0] != '\0')
        apply.mIntParam3 = G::makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a(locator)));
    else
        apply.mIntParam3.setKind(G::kValueNone);
    return apply;
}

// The order of the appends is the order of play: wind-up, wait, impact, both strikes, recovery.
// Before scaling, the strikes fall at 1.0 second and the locks open at 1.4. A null ability is left
// untouched.
void buildSlam(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::PlayAnimationParams slam = ThornKeep::animation(kSlamAnimation);
    const G::SoundParams prep = heldSound(kSlamPrep);
    const G::PfxParams left = charge("hand_l_jnt", 1.25f);
    const G::PfxParams right = charge("hand_r_jnt", 1.25f);
    const G::ApplyBuffParams warnLeft = groundWarning(kSlamRadius, 0.35f, 0.2f, "Slam_L");
    const G::ApplyBuffParams warnRight = groundWarning(kSlamRadius, 0.35f, 0.2f, "Slam_R");
    const G::ValueSource windup = scaledWait(1.0f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams crash = heldSound(kSlamImpact);
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(1);
    const G::PfxParams impactLeft = impact("Slam_L", kSlamRadius);
    const G::PfxParams impactRight = impact("Slam_R", kSlamRadius);
    // The strikes are built here but join the timeline further down, after the impact effects.
    // Each circle has its own select and damage.
    G::TimelineElementList leftStrike = strike("Slam_L", kSlamRadius);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    // The extra sound sits inside the right circle alone, between its select and its damage; the
    // left strike is appended as built.
    G::TimelineElementList rightStrike =
        strikeAfterSelect("Slam_R", kSlamRadius, G::createTimelineElement(K::kSound3D, &beep));
    const G::ValueSource recover = scaledWait(0.4f);
    G::Timeline& list = ability->mTimeline;
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{PresentationKind::kShaderFlash, &flash},
               ElementRecord{K::kPlayAnimation, &slam}, ElementRecord{K::kSound3D, &prep},
               ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kPlayPfx, &right},
               ElementRecord{K::kApplyBuff, &warnLeft}, ElementRecord{K::kApplyBuff, &warnRight},
               ElementRecord{K::kTime, &windup}, ElementRecord{K::kCallback, &marker},
               ElementRecord{K::kSound3D, &crash}, ElementRecord{K::kShakeCamera, &shake},
               ElementRecord{K::kPlayPfx, &impactLeft}, ElementRecord{K::kPlayPfx, &impactRight}});
    // The two circles are flat in the timeline: the left one resolves fully
    // before the right one, in the same tick.
    EnemyTimeline::appendFlat(list, leftStrike);
    EnemyTimeline::appendFlat(list, rightStrike);
    // These must be appended after the strikes. Placed earlier, the wait would delay the damage
    // until after the impact, and the soldier would be unlocked before it fell.
    AttackStep::appendTimelineElements(list, {ElementRecord{K::kTime, &recover},
                                              ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                              ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// Follows the plan of buildSlam with one circle, and adds a stance buff before the wind-up. The
// timing is the same, with the strike at 1.0 and the end at 1.4 seconds before scaling.
void buildStomp(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    // Makes the ability keep track of the buff it applied, as the spear's stance record does, so
    // that it comes off when the ability ends.
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::PlayAnimationParams stomp = ThornKeep::animation(kStompAnimation);
    const G::PfxParams foot = charge("foot_l_jnt", 1.45f);
    const G::SoundParams prep = heldSound(kStompPrep);
    // The warning, the landing effect and the strike all name the locator "Stomp" and use
    // kStompRadius, so move or resize all three together.
    const G::ApplyBuffParams warning = groundWarning(kStompRadius, 0.65f, 0.1f, "Stomp");
    const G::ValueSource windup = scaledWait(1.0f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams crash = heldSound(kStompImpact);
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(2);
    const G::PfxParams landing = impact("Stomp", kStompRadius);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    G::TimelineElementList hit = strikeAfterSelect("Stomp", kStompRadius, G::createTimelineElement(K::kSound3D, &beep));
    const G::ValueSource recover = scaledWait(0.4f);
    G::Timeline& list = ability->mTimeline;
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{K::kApplyBuff, &stance},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &stomp},
               ElementRecord{K::kPlayPfx, &foot}, ElementRecord{K::kSound3D, &prep},
               ElementRecord{K::kApplyBuff, &warning}, ElementRecord{K::kTime, &windup},
               ElementRecord{K::kCallback, &marker}, ElementRecord{K::kSound3D, &crash},
               ElementRecord{K::kShakeCamera, &shake}, ElementRecord{K::kPlayPfx, &landing}});
    // No wait stands between the callback and this strike, so the sound, the camera shake, the
    // effect and the damage come at the same moment.
    EnemyTimeline::appendFlat(list, hit);
    AttackStep::appendTimelineElements(list, {ElementRecord{K::kTime, &recover},
                                              ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                              ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::SuperSoldier
