// The GrimVelk axe fighter's ooze rush, jump and gas grenade. The rush: a
// 0.6 s line warning, then a 13-unit rush ahead on a self projectile that
// leaves ooze zones behind while the rider's marker lasts, and the jump
// queued at an enemy within 15. The jump: it braces,
// turns intangible and hides its plaque for 0.9 s, leaps onto the ability's
// target point in 0.8 s (times the attack-time scale), lands in dust and,
// after a second's recovery, queues its boomerang throw at the nearest enemy
// within 10. The grenade: a 0.5 s charge, then one ooze grenade per tier the
// fighter passes lobbed onto the target point, its zone growing with the
// tier.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::GrimVelkAxe {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kJumpAnimation = 0x1048aab3;
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Leap";
constexpr const char* kStreamerPath = "build://Effects/Common/Energy/Energy_Streamer/Energy_Streamer.pfx";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";
constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// This element kind takes a ready-made TimelineElementList as its record, which is how the
// locator, the zone marker and the line warning are placed inside larger timelines as single
// steps.
constexpr uint32_t kBehaviorList = G::AB_BehaviorList::kHash;
constexpr uint32_t kGrenadeAnimation = 0x4251560a;
constexpr const char* kCastSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Mace_Cast";
constexpr const char* kGrenadeCharge = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kGrenadeMuzzle = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
constexpr const char* kGrenadeZone = "*AOE_Ooze_Zone_Expanding*";
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kDelayUntil = Kiv::Base::hashFnv1a("AB_DelayUntil");
constexpr uint32_t kRushAnimation = 0xff08703a;
constexpr const char* kLungeSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Lunge";
constexpr const char* kRushDash = "build://Effects/CombatCommon/Abilities/Dash/Ability_Dash.pfx";
// One name serves three places: the rush shot watches for it, the rush applies it and the rush
// cancels it on arrival. If the cancel used another name, the shot would not burst when the dash
// ends but only when the marker or its own lifetime ran out.
constexpr const char* kRiderMarker = "Buff_SelfProjectileMarker";

// Holds what the grenade's two hand effects share: ooze tint, right hand, following the joint, and
// not killed at the end. The caller adds the rest, so the charge sets a playback speed from the
// attack rate while the muzzle flash keeps its default.
G::PfxParams handEffect(const char* path, float seconds, float size)
{
    G::PfxParams pfx;
    pfx.setPath(path).setColor(Palette::kOozeTint).setJoint("hand_r").setKillAtEnd(false).setDuration(seconds);
    pfx.setFollow(true).setRadius(size);
    return pfx;
}

// One grenade: a locator at the ability's target position joins the
// selection, the zone's pre-spawn marker goes on it, the ooze shot is lobbed
// at it (first launch value the shot size, second the time until the zone
// strikes), and the selection is cleared.
G::TimelineElementList grenade(const GrenadeTier& tier)
{
    // The zone's lead time and pre-spawn delay together must equal the flight time given to the
    // lob below. With a warning of 0.7 both come to 0.7 + 0.3 = 1.0 s, and with 0.56 both come to
    // 0.86 s. The 0.3 is written in both places, so change them together or the blob lands out of
    // step with the zone.
    AreaEffectSpec zone{};
    zone.mpAoe = kGrenadeZone;
    zone.mSize = tier.mSize;
    zone.mActiveTime = tier.mLifetime;
    zone.mLeadTime = tier.mWarning;
    zone.mDamage = 10.0f;
    zone.mRadius = -1.0f;
    zone.mPreSpawnDelay = 0.3f;
    zone.mTeam = -1;
    // The locator has to run first, because the lob aims at the selected positions and this step
    // is what puts the target point into the selection.
    G::TimelineElementList locator = EffectsLocator::spawnAtTargetSnapped(false, 0.0f);
    G::TimelineElementList marker = AreaEffects::spawnPreSpawn(&zone);
    G::ShootProjectileParams lob(Kiv::Base::hashFnv1a(GrimVelk::kOozeShot), Kiv::Base::hashFnv1a("Shot_Default"));
    lob.aimAtSelectedPositions().setRadius(tier.mShotSize).setHeight(tier.mWarning + 0.3f);
    G::TimelineElementList list;
    for (G::TimelineElementList* part : {&locator, &marker})
        list.append(G::createTimelineElement(kBehaviorList, part));
    list.append(G::createTimelineElement(K::kShootProjectile, &lob));
    // Clearing here keeps tiers apart: a later grenade in the same cast selects its own locator
    // and must not also aim at this one.
    list.append(G::createTimelineElement(K::kClearSelection, nullptr));
    return list;
}

// Used once for each hand during the jump. Its duration is the flight time, and the jump starts
// both streamers in the steps directly before the dash, so the trails cover the leap.
G::PfxParams streamer(const char* joint)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamerPath).setJoint(joint).setDuration(kJumpFlight).setSpeed(ThornKeep::attackRate());
    pfx.setColor(Palette::kOozeTint).setRadius(0.35f).setKillAtEnd(false);
    return pfx;
}

} // namespace

// Sets up the projectile that carries the ooze trail during the rush. It ends with the rider
// marker that buildOozeRush applies and cancels, so the two methods have to be changed together.
void buildRushShot(G::CShot* shot, void* presentation)
{
    // The static_cast below does no checking, so the caller must pass a pointer that really is a
    // ShotVisuals.
    if (!shot)
        return;
    // It rides the fighter while the fighter carries the marker and bursts
    // when the marker goes (or its own scaled lifetime ends).
    ShotList::setupDetonatingShot(shot, static_cast<G::ShotVisuals*>(presentation), "Shot_Default", true,
                                  kRiderMarker, 0.0f, 3.0f);
    // The shot's radius and the size of the zones it drops are both 1.3, so the ooze left behind
    // is as wide as the shot that leaves it. The dash effect in buildOozeRush uses the same 1.3.
    shot->setRadius(1.3f);
    AreaEffectSpec trail{};
    trail.mpAoe = kGrenadeZone;
    trail.mSize = 1.3f;
    trail.mActiveTime = 4.5f;
    // A trail zone has no lead time, unlike the grenade's zones: the line warning shown before the
    // rush is the notice given for the whole path.
    trail.mLeadTime = 0.0f;
    trail.mDamage = 8.0f;
    trail.mRadius = -1.0f;
    trail.mTeam = -1;
    ShotList::appendSpawnAndBuff(shot, &trail, kTrailPeriod);
}

// Prepares every record first and then appends them in one run, so the order of events is that of
// the element list and not that of the locals. Control passes from brace to warning, charge, rush,
// arrival, recovery and the optional jump, with movement and abilities locked from the first
// elements to the last.
void buildOozeRush(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(false, false);
    const G::PlayAnimationParams crouch = ThornKeep::animation(kRushAnimation, 0x2);
    const G::SoundParams lunge = ThornKeep::sound(kLungeSound);
    const G::ValueSource brace = scaledWait(0.2f);
    const G::FacingParams aim = ThornKeep::facing(true, true, true);
    WarningIndicatorDef line;
    // The warning line and the dash both take their length from kRushDistance, so the line shows
    // the full path the rush can cover. It is 1.04 to each side, or 2.08 across.
    line.mLineLength = G::makeFloatValue(kRushDistance);
    line.mLineHalfWidth = G::makeFloatValue(1.04f);
    line.mColourKind = 3;
    // The warning lasts as long as the two waits that follow it: charge 0.5 + mount 0.1 = 0.6 s.
    // All three are scaled by time, so the dash starts as the line runs out. Changing one of the
    // waits means changing this value too.
    line.mDuration = G::makeFloatValue(0.6f);
    line.mbTimeScaled = 1;
    line.mOpacity = G::makeFloatValue(1.0f);
    G::TimelineElementList warning = WarningIndicators::spawnLine(line, -500.0f);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::SoundParams beep = ThornKeep::sound(kBeep);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    G::PfxParams streak;
    streak.setPath(kStreamerPath).setJoint("Chest").setDuration(0.8f).setSpeed(ThornKeep::attackRate());
    streak.setColorFloat(0.2f, 0.2f, 0.2f).setRadius(0.75f).setAlpha(0.4f).setKillAtEnd(false);
    const G::ValueSource charge = scaledWait(0.5f);
    // The rider marker is applied before the shot is fired, because the shot bursts when its
    // carrier lacks the marker. The short mount wait then lies between the shot and the start of
    // the dash.
    G::ApplyBuffParams rider = ThornKeep::buffRecord(kRiderMarker, G::kTargetsOwner, kRushMarker, 0);
    rider.mbTrackApplied = 1;
    G::ShootProjectileParams ride(Kiv::Base::hashFnv1a(kRushShot), Kiv::Base::hashFnv1a("Shot_Default"));
    ride.aimTowardAbilityTarget();
    const G::ValueSource mount = scaledWait(0.1f);
    G::DashParams rush;
    // The dash rate comes from a callback and not from a fixed number; the jump's leap uses the
    // same function, so both moves follow one time scale.
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    rush.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, kRushDistance).setSpeed(kRushSpeed);
    // The rush checks for walls and does not follow the nav mesh, the reverse of the jump's leap.
    // It can therefore end before kRushDistance, which is why the next wait is on movement and not
    // on a time.
    rush.setRateScale(scale).setMaximumDistance(kRushDistance).setWideWallCheck();
    rush.setFollowNavMesh(false).setSkipWallCheck(false);
    G::PfxParams dash;
    dash.setPath(kRushDash).setAttachOrigin().setFollow(true).setRadius(1.3f).setSpeed(ThornKeep::attackRate());
    // Waiting for the movement to finish fits a dash of uncertain length: a rush stopped early
    // goes straight on to the marker's cancel and the recovery, without standing out a fixed time.
    G::DelayUntilParams arrived;
    arrived.mbWaitForMovement = 1;
    const G::ValueSource recover = scaledWait(0.6f);
    // The jump is named by string and queued through its hash, so the name must match the one the
    // jump is linked under.
    const G::QueueAbilityBlockParams jump = queueAtNearestEnemy("Axe_Jump", kRushFollowUpRange);
    G::Timeline then;
    AttackStep::appendTimelineElements(then, ElementRecord{G::AB_QueueAbility::kHash, &jump});
    // Left empty on purpose of the branch: when the condition fails nothing is queued and the
    // timeline runs on to release its locks.
    G::Timeline otherwise;
    G::Timeline& list = ability->mTimeline;
    AttackStep::appendTimelineElements(
        list,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &turn},
         ElementRecord{K::kPlayAnimation, &crouch}, ElementRecord{K::kSound3D, &lunge},
         ElementRecord{K::kTime, &brace}, ElementRecord{K::kSetFacingDirection, &aim},
         ElementRecord{kBehaviorList, &warning}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kCallback, &marker},
         ElementRecord{K::kPlayPfx, &streak}, ElementRecord{K::kTime, &charge}, ElementRecord{K::kApplyBuff, &rider},
         ElementRecord{K::kShootProjectile, &ride}, ElementRecord{K::kTime, &mount},
         ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kDash, &rush}, ElementRecord{K::kPlayPfx, &dash},
         ElementRecord{kDelayUntil, &arrived}});
    // Runs after the arrival wait. Taking the marker away is what makes the shot burst, so moving
    // this before the wait would stop the ooze trail in mid-rush.
    Steps::cancelBuff(list, Kiv::Base::hashFnv1a(kRiderMarker));
    // The selection is cleared and then given the ability's target alone, so that the count tested
    // by the branch depends on the target and not on positions or actors left from earlier steps.
    AttackStep::appendTimelineElements(list, ElementRecord{K::kTime, &recover},
                                       ElementRecord{K::kClearSelection, nullptr},
                                       ElementRecord{kAddTarget, nullptr});
    Steps::branch(list, Steps::selectionCount(0, 0), then, otherwise);
    // Both locks taken at the start are released on either path, because these elements stand
    // after the branch and not inside it.
    AttackStep::appendTimelineElements(list, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                       ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// A pure function of its three inputs, so the same draw and modifiers give the same grenades.
// Projection enlarges the sizes by 1.3 and pacing shortens the warning from 0.7 to 0.56 s;
// lifetimes of 2, 3 and 4 s stay as they are.
GrenadeTiers grenadeTiers(int32_t draw, bool projection, bool pacing)
{
    const float scale = projection ? 1.3f : 1.0f;
    // Only the lowest tier's size varies. A draw of 0 gives 1.615 and the largest int32,
    // 2147483647, adds about 0.57 for 2.185; with projection these become about 2.10 and 2.84.
    const float base = (1.615f + float(draw) * 2.654269e-10f) * scale;
    const float warning = pacing ? 0.56f : 0.7f;
    const float veteran = 2.1f * scale;
    const float champion = 2.3f * scale;
    // In the lowest tier both size values are equal; in the two higher tiers the last is 5 percent
    // smaller. Without projection that makes 2.1 and 1.995 for the second tier, 2.3 and 2.185 for
    // the third.
    return {{{base, 2.0f, warning, base},
             {veteran, 3.0f, warning, veteran * 0.95f},
             {champion, 4.0f, warning, champion * 0.95f}}};
}

// Combines values fixed at build time with gates tested on the timeline: the sizes come from
// grenadeTiers once, while each If element asks its predicate about the owner when it is reached.
void buildGasGrenade(G::CAbility* ability)
{
    if (!ability)
        return;
    // Drawn and read once, when the definition builds: modifiers switched
    // later do not change this fighter's grenades.
    const GrenadeTiers tiers = grenadeTiers(Kiv::Base::drawRandom(), LevelVariables::hasActivatedShimmeringProjection(),
                                            LevelVariables::hasActivatedShimmeringPacing());
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::FacingParams face = ThornKeep::facing(true, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::PlayAnimationParams cast = ThornKeep::animation(kGrenadeAnimation);
    const G::SoundParams castSound = ThornKeep::sound(kCastSound);
    G::PfxParams charge = handEffect(kGrenadeCharge, 0.5f, 1.3f);
    charge.setSpeed(ThornKeep::attackRate());
    // The wind-up matches the 0.5 s charge effect on the hand, so the muzzle flash and the
    // grenades come as the charge ends.
    const G::ValueSource windup = scaledWait(0.5f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams beep = ThornKeep::sound(kBeep);
    const G::PfxParams muzzle = handEffect(kGrenadeMuzzle, 1.0f, 1.5f);
    using Gate = bool (*)(G::TimelineContext&);
    // The order must match the order of the tiers, since the same index picks a gate and its
    // grenade. The three gates become three separate If elements and not an else chain, so each
    // one that passes lobs its own grenade.
    const Gate gates[3] = {&ActorPredicates::ownerIsNonElite, &ActorPredicates::ownerIsElite1,
                           &ActorPredicates::ownerIsElite2};
    G::AbilityIfParams branches[3];
    for (uint32_t tier = 0; tier < 3; ++tier) {
        branches[tier].mpCondition = FunctionCondition::create(gates[tier]);
        G::TimelineElementList lob = grenade(tiers.mTiers[tier]);
        // Moves the elements of the grenade into the branch one at a time. The next pointer is
        // read before the link is cut, as it would otherwise be lost, and the link is cut so that
        // each element is appended alone.
        for (G::TimelineElement* e = lob.mpFirst; e;) {
            G::TimelineElement* next = e->mpNext;
            e->mpNext = nullptr;
            branches[tier].mThen.append(e);
            e = next;
        }
        // The elements now belong to the branch, so the source list is emptied by hand; otherwise
        // lob would still point at them when it goes out of scope at the end of the pass.
        lob.mpFirst = lob.mpLast = nullptr;
        lob.mCount = 0;
    }
    const G::ValueSource recover = scaledWait(0.3f);
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kApplyBuff, &stance},
         ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kPlayAnimation, &cast}, ElementRecord{K::kSound3D, &castSound},
         ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kTime, &windup}, ElementRecord{K::kCallback, &marker},
         ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kPlayPfx, &muzzle},
         ElementRecord{K::kIf, &branches[0]}, ElementRecord{K::kIf, &branches[1]},
         ElementRecord{K::kIf, &branches[2]}, ElementRecord{K::kTime, &recover},
         ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// Shared by the rush, the jump and the sludge spiral for their follow-ups. The caller chooses only
// the ability and the range; the rest is fixed, so a change to a flag here alters all three
// chains.
G::QueueAbilityBlockParams queueAtNearestEnemy(const char* ability, float range)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = Kiv::Base::hashFnv1a(ability);
    queue.mFlags[0] = 1; // not when already running or queued
    queue.mFlags[1] = 1; // forced
    queue.mFlags[5] = 1; // the nearest enemy within the range, not marked
    queue.mFallback = 2; // none found: nothing
    queue.mRange = G::makeFloatValue(range);
    queue.mDelay = G::makeFloatValue(0.0f);
    return queue;
}

// Builds a leap of fixed duration, which lets the landing effects be placed by a timed wait where
// the rush has to wait for movement. The follow-up throw is queued before the locks are released.
void buildJump(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams jump = ThornKeep::animation(kJumpAnimation);
    G::SoundParams leapSound = ThornKeep::sound(kLeapSound);
    leapSound.setStopAtFinish();
    const G::ValueSource brace = scaledWait(0.2f);
    // Intangibility and the hidden plaque share one length and begin just before the leap. At a
    // time scale of 1 their 0.9 s covers the 0.8 s flight and 0.1 s after landing. The flight is
    // scaled while this length is passed as it stands, so consider both when changing either.
    const G::ApplyBuffParams intangible =
        ThornKeep::buffRecord("Buff_Intangibility_Duration", G::kTargetsOwner, kJumpUntouchable, 0);
    const G::ApplyBuffParams noPlaque =
        ThornKeep::buffRecord("Buff_HidePlaque_Duration", G::kTargetsOwner, kJumpUntouchable, 0);
    const G::PfxParams right = streamer("hand_r");
    const G::PfxParams left = streamer("hand_l");
    G::DashParams leap;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // The dash duration, the flight wait and the streamers all use kJumpFlight, and the dash and
    // the wait are both time-scaled. Dust and sound follow that wait, so a separate number in one
    // place would put them before or after the landing.
    leap.setDestinationCallback(&NibbotAbilities::leapDestination, kJumpShort, false).setDuration(kJumpFlight);
    leap.setRateScale(scale).setFollowNavMesh(true).setSkipWallCheck(true);
    const G::ValueSource flight = scaledWait(kJumpFlight);
    G::PfxParams dust;
    // The dust does not follow the fighter: it stays where the landing took place while the
    // fighter recovers or moves on.
    dust.setPath(kDust).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.4f);
    dust.setColorFloat(0.8f, 0.7f, 0.55f);
    const G::SoundParams beep = ThornKeep::sound(kBeep);
    const G::ValueSource recover = scaledWait(1.0f);
    const G::QueueAbilityBlockParams boomeraxe = queueAtNearestEnemy(kBoomeraxe, kJumpFollowUpRange);
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &face},
         ElementRecord{K::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kPlayAnimation, &jump}, ElementRecord{K::kSound3D, &leapSound},
         ElementRecord{K::kTime, &brace}, ElementRecord{K::kApplyBuff, &intangible},
         ElementRecord{K::kApplyBuff, &noPlaque}, ElementRecord{K::kPlayPfx, &right},
         ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kDash, &leap}, ElementRecord{K::kTime, &flight},
         ElementRecord{K::kPlayPfx, &dust}, ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kTime, &recover},
         ElementRecord{G::AB_QueueAbility::kHash, &boomeraxe},
         ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::GrimVelkAxe
