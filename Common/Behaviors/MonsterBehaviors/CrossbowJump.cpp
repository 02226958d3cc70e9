// The crossbow fighter's jump: it braces, turns intangible for 0.9 s,
// leaps to the ability's target point in 0.8 s (times the attack-time
// scale) behind a circle warning at the landing point, and on landing
// releases the tier's ooze nova there (the Champion a second, smaller one).
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::GrimVelkCrossbow {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = G::AB_BehaviorList::kHash;
constexpr uint32_t kJumpAnimation = 0x1048aab3;
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Leap_Wave";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";
// Shared by the dash, the hand streamers and the wait that follows the dash, so the novas come
// when the leap ends. A separate value in one of them would pull landing and nova apart.
constexpr float kFlightSeconds = 0.8f;
// Duration of the intangibility, the hidden plaque and the landing circle. At an attack-time scale
// of 1 it covers the 0.8 s flight and the first 0.1 s after landing.
constexpr float kUntouchableSeconds = 0.9f;
// Damage of a nova by tier, in tier order; the Champion's 12 is used for both of its novas.
constexpr float kNovaAmounts[ThornKeep::kTierCount] = {8.0f, 10.0f, 12.0f};

G::PfxParams streamer(const char* joint)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamer).setJoint(joint).setDuration(kFlightSeconds).setSpeed(ThornKeep::attackRate());
    pfx.setColor(Palette::kOozeTint).setRadius(0.35f).setKillAtEnd(false);
    return pfx;
}

// The landing actor: the generic effects locator at the stored landing
// point, on the navigation mesh within 8 units, joining the selection.
G::TimelineElement* landingActor()
{
    return sequenceOf(EffectsLocator::spawnAtLandingPoint(1, 8.0f, 0.0f));
}

// Builds the element that releases one ooze nova. It takes no position, so the actor to spawn on
// has to be in the selection before this element plays.
G::TimelineElement* nova(float size, float amount)
{
    // Value-initialised, so a field not set below is zero rather than indeterminate.
    AreaEffectSpec spec{};
    spec.mpAoe = kOozeNova;
    spec.mSize = size;
    spec.mActiveTime = 6.0f;
    // Lead time and pre-spawn delay are both 0: the circle shown during the flight is the warning,
    // and further delay would part the nova from the landing.
    spec.mLeadTime = 0.0f;
    spec.mDamage = amount;
    spec.mRadius = -1.0f;
    spec.mPreSpawnDelay = 0.0f;
    spec.mbTeamFromBearer = 1;
    spec.mTeam = -1;
    return sequenceOf(AreaEffects::spawnPreSpawn(&spec));
}

} // namespace

// Builds the jump as brace, flight, landing and recovery. At scale 1 the dash starts at 0.2 s, the
// novas come at 0.2 + 0.8 = 1.0 s and the locks are released at 2.0 s. The timeline is appended in
// pieces because the landing actors are finished elements, while the other steps are kind and
// record pairs.
void buildJump(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams jump = ThornKeep::animation(kJumpAnimation);
    const G::SoundParams leapSound = heldSound(kLeapSound);
    const G::ValueSource brace = scaledWait(0.2f);
    const G::ApplyBuffParams intangible =
        ThornKeep::buffRecord("Buff_Intangibility_Duration", G::kTargetsOwner, kUntouchableSeconds, 0);
    const G::ApplyBuffParams noPlaque =
        ThornKeep::buffRecord("Buff_HidePlaque_Duration", G::kTargetsOwner, kUntouchableSeconds, 0);
    const G::PfxParams right = streamer("hand_r");
    const G::PfxParams left = streamer("hand_l");
    G::DashParams leap;
    G::TypedValue32 scale;
    // The dash gets its scale from a callback, so its pace can follow the attack-time scale as the
    // flight wait does. A fixed rate would let the two drift apart.
    scale.setCallback(&WarningIndicators::timeScale);
    leap.setDestinationCallback(&NibbotAbilities::leapDestination, 0.0f, true).setDuration(kFlightSeconds);
    leap.setRateScale(scale).setFollowNavMesh(true).setSkipWallCheck(true);
    // Ties the dash to the stored point that the landing actors use, so the dash has to stand
    // before the first of them in the timeline.
    leap.setPositionVariable(EffectsLocator::kStoredPointKey).setMaximumDistance(-1.0f);
    WarningIndicatorDef circle;
    // Equal to the size passed for the first nova, 2.0, so the circle shows the area about to be
    // hit. The Champion's second nova, of size 1.0, fits inside it. Change the circle and the nova
    // size together.
    circle.mRadius = G::makeFloatValue(2.0f);
    circle.mFillDelay = G::makeFloatValue(0.0f);
    circle.mColourKind = 3;
    circle.mbTimeScaled = 1;
    circle.mDuration = G::makeFloatValue(kUntouchableSeconds);
    circle.mOpacity = G::makeFloatValue(1.0f);
    circle.mbAltColour = 1;
    // Places the circle on the selected actor instead of the fighter, which is why a landing actor
    // is put in the selection just before the warning plays.
    circle.mbOnSelected = 1;
    G::TimelineElementList warning = WarningIndicators::spawn(circle);
    const G::ValueSource flight = scaledWait(kFlightSeconds);
    G::AbilityIfParams novas[ThornKeep::kTierCount];
    for (uint32_t tier = 0; tier < ThornKeep::kTierCount; ++tier) {
        novas[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        novas[tier].mThen.append(nova(2.0f, kNovaAmounts[tier]));
    }
    // The Champion's second nova, half the size, on a landing actor of its own.
    G::Timeline& champion = novas[ThornKeep::kElite2].mThen;
    // Empties the selection first; otherwise the new landing actor would join the old one and the
    // smaller nova would act on both.
    champion.append(G::createTimelineElement(K::kClearSelection, nullptr));
    champion.append(landingActor());
    // Half the size but the same amount as the first, 12.
    champion.append(nova(1.0f, kNovaAmounts[ThornKeep::kElite2]));
    G::PfxParams dust;
    dust.setPath(kDust).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.4f);
    dust.setColorFloat(0.8f, 0.7f, 0.55f);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    const G::ValueSource recover = scaledWait(1.0f);
    G::Timeline& list = ability->mTimeline;
    // Intangibility and the hidden plaque start after the brace, directly before the dash, so the
    // fighter can still be hit during the 0.2 s brace.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{K::kApplyBuff, &stance},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &jump},
               ElementRecord{K::kSound3D, &leapSound}, ElementRecord{K::kTime, &brace},
               ElementRecord{K::kApplyBuff, &intangible}, ElementRecord{K::kApplyBuff, &noPlaque},
               ElementRecord{K::kPlayPfx, &right}, ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kDash, &leap}});
    // This actor serves the warning alone. The selection is cleared right after the circle is
    // placed, so nothing stays selected during the flight.
    list.append(landingActor());
    AttackStep::appendTimelineElements(list, {ElementRecord{kBehaviorList, &warning},
                                              ElementRecord{K::kClearSelection, nullptr},
                                              ElementRecord{K::kTime, &flight}});
    // A second actor, selected after the flight wait, gives the novas their place. It must stand
    // before the gates, and without the earlier clear it would join the warning's actor.
    list.append(landingActor());
    EnemyTimeline::appendGateTriple(list, novas[0], novas[1], novas[2]);
    // Clears what the novas had selected, including the Champion's extra actor, before the
    // remaining steps. The locks are released last, after the recovery.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kClearSelection, nullptr}, ElementRecord{K::kPlayPfx, &dust},
               ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kTime, &recover},
               ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
               ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::GrimVelkCrossbow
