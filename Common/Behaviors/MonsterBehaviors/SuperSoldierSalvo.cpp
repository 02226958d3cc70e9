// The super soldier's rocket salvo: a short charge under a cone warning,
// then four waves of four homing rockets from the launch pods, 0.1 s apart.
// Each side of a pair picks its own random enemy within 20 and fires one
// rocket at it along the soldier's facing, turned by the pair's angle; the
// Champion fires its own, harder and faster-turning rockets.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = G::AB_BehaviorList::kHash;
constexpr uint32_t kSalvoAnimation = 0xf78872c1;
constexpr const char* kBlastPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_Prep_01";
constexpr const char* kBlastImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_Impact_01";
// The reach of the target search that each side makes for itself, not a distance between the two
// rockets of a pair.
constexpr float kPairRadius = 20.0f;
constexpr uint64_t kRocketDamageFlags = 0x0200C000;

// The hashed flag picks how the joint is named: the hand charges pass a joint name as it is, the
// pod and muzzle effects have theirs set through setJointHash. The other settings are shared.
G::PfxParams effectAt(const char* path, const char* joint, bool hashed, float seconds, float size)
{
    G::PfxParams pfx;
    pfx.setPath(path).setColor(Palette::kEnergyTint).setKillAtEnd(false).setDuration(seconds).setFollow(true);
    if (hashed)
        pfx.setJointHash(joint);
    else
        pfx.setJoint(joint);
    pfx.setRadius(size).setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    return pfx;
}

// One wave: the launch sound (the last wave's placeholder beep), the pod
// effects at its two pods, the muzzle flash of its size and its two pairs.
struct Wave {
    // Both names are hashed into shot identifiers in appendSide, so a spelling change here must be
    // matched where the shots are registered.
    const char* mpShot;
    const char* mpChampionShot;
    const char* mpLeftPod;
    const char* mpRightPod;
    float mMuzzleSize;
    // Angles are given for the left side; appendRocketPair negates them for the right. The first
    // wave's -12 thus sends one rocket at -12 and its partner at +12.
    float mFirstAngle;
    float mSecondAngle;
};

// The fan closes from wave to wave in steps of 1.5: 12 and 10.5, then 9 and 7.5, 6 and 4.5, 3 and
// 1.5 to either side. That makes sixteen rockets with sixteen different angles. The loop in
// buildRocketSalvo takes its count from this table, so a new row becomes a new wave, and the final
// row is the one that gets the beep.
constexpr Wave kWaves[] = {
    {"SuperSoldier_RocketSalvo_Shot1", "SuperSoldier_RocketSalvo_Shot1_Champion", "Salvo_L1", "Salvo_R1", 1.5f,
     -12.0f, -10.5f},
    {"SuperSoldier_RocketSalvo_Shot2", "SuperSoldier_RocketSalvo_Shot2_Champion", "Salvo_L2", "Salvo_R2", 1.8f, -9.0f,
     -7.5f},
    {"SuperSoldier_RocketSalvo_Shot3", "SuperSoldier_RocketSalvo_Shot3_Champion", "Salvo_L3", "Salvo_R3", 2.1f, -6.0f,
     -4.5f},
    {"SuperSoldier_RocketSalvo_Shot4", "SuperSoldier_RocketSalvo_Shot4_Champion", "Salvo_L4", "Salvo_R4", 2.3f, -3.0f,
     -1.5f},
};

// If no element can be created, the list stays as it was and the step is left out without notice.
// The record may be null for kinds that need none, as with the clearing of the selection.
void appendElement(G::TimelineElementList& list, uint32_t kind, const void* record)
{
    if (G::TimelineElement* element = G::createTimelineElement(kind, record))
        list.append(element);
}

// Adds three steps: select, branch, clear. Each side selects anew, so the two rockets of a pair
// may chase different enemies or the same one.
void appendSide(G::TimelineElementList& list, const char* shot, const char* championShot, const char* origin,
                float angle)
{
    // One random enemy within 20 (actors bearing state flag 14 too).
    G::SelectActorsParams select;
    select.setCircleFilter(&TargetQuery::filterOtherTeams, 0);
    select.setRadius(kPairRadius);
    // Together with the limit of one this makes the pick random. Without it the limit would keep
    // whichever enemy the search lists first.
    select.setRandomOrder();
    select.setMaxCount(1);
    select.setIncludeFlag14();
    appendElement(list, K::kSelectActorsFromFilter, &select);
    G::ShootProjectileParams champion(hashFnv1a(championShot), hashFnv1a(origin));
    champion.aimAtSelectedActors().setAngleOffsets(angle, 0.0f);
    G::ShootProjectileParams normal(hashFnv1a(shot), hashFnv1a(origin));
    normal.aimAtSelectedActors().setAngleOffsets(angle, 0.0f);
    G::AbilityIfParams branch;
    // The timeline carries both rockets and the condition picks one when the ability runs, so a
    // single built timeline serves the Champion and the normal soldier alike.
    branch.mpCondition = FunctionCondition::create(&ActorPredicates::ownerIsElite2);
    AttackStep::appendTimelineElements(branch.mThen, ElementRecord{K::kShootProjectile, &champion});
    AttackStep::appendTimelineElements(branch.mElse, ElementRecord{K::kShootProjectile, &normal});
    appendElement(list, K::kIf, &branch);
    // The selection is emptied so that the next side, or the next wave, starts its own search
    // without this target left over.
    appendElement(list, K::kClearSelection, nullptr);
}

} // namespace

namespace SuperSoldierSalvo {

// Despite its name it appends to nothing of the caller's: it returns a new list, which the caller
// nests in the timeline. Left comes before right, with no wait between them.
G::TimelineElementList appendRocketPair(const char* shot, const char* championShot, const char* left,
                                        const char* right, float angle)
{
    G::TimelineElementList list;
    appendSide(list, shot, championShot, left, angle);
    appendSide(list, shot, championShot, right, -angle);
    return list;
}

// Works on a copy of the seed, and equal seeds give equal draws. The six draws share one running
// state, so their order is part of the result: a draw inserted or moved changes the ones after it
// for every seed.
RocketDraws drawRocket(uint32_t seed)
{
    uint32_t state = seed;
    RocketDraws draws;
    draws.mD = Kiv::Base::randomFloat(state, 0.0f, 0.6f);
    draws.mE = Kiv::Base::randomFloat(state, -45.0f, 45.0f);
    draws.mF = Kiv::Base::randomFloat(state, 0.0f, 45.0f);
    draws.mG = Kiv::Base::randomFloat(state, 0.0f, 2.0f);
    draws.mH = Kiv::Base::randomFloat(state, 4.0f, 7.0f);
    draws.mL = Kiv::Base::randomFloat(state, 0.0f, 3.0f);
    return draws;
}

// Take draws of 0.3, 10, 20, 1, 5 and 2 in the order of drawRocket, and step 0. The normal rocket
// gets boost 1, lifetime 5.3, start and top speed 8.5, lowest speed 5, acceleration -4, turn rate
// 43 and damage 3. The Champion's gets boost 2, start 9.5, top 10.5, turn rate 80 and damage 4.
RocketFlight rocketFlight(const RocketDraws& draws, bool champion, float step)
{
    // The normal rocket uses half the draw, so its boost lies between 0 and 1.5 where the
    // Champion's reaches 3.
    const float boost = champion ? draws.mL : 0.5f * draws.mL;
    RocketFlight flight;
    flight.mLifetime = 5.0f + draws.mD;
    flight.mStartSpeed = 7.5f + step + boost;
    // For the normal rocket this equals the start speed, so it can only slow down from launch; the
    // Champion's limit lies 1 above its start.
    flight.mMaximumSpeed = step + boost + (champion ? 8.5f : 7.5f);
    flight.mMinimumSpeed = draws.mH;
    // Lies between -5 and -3, never positive, so the rocket brakes towards its minimum speed.
    flight.mAcceleration = -3.0f - draws.mG;
    // Ranges from 35 to 53 for the normal rocket and from 60 to 105 for the Champion, so the
    // slowest-turning Champion rocket still turns faster than any normal one.
    flight.mTurnRate = champion ? 60.0f + draws.mF : 35.0f + 0.4f * draws.mF;
    flight.mHeadingOffset = draws.mE;
    flight.mDamage = champion ? 4.0f : 3.0f;
    return flight;
}

// Shot and presentation are handled independently, and either may be null. The presentation comes
// untyped and is cast without a check, so the caller must pass a ShotVisuals.
void buildRocket(G::CShot* shot, void* presentation, bool champion, float radius, float impactSize, float step)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = SuperSoldier::kRocketCore;
        visuals->mTint = G::ShotColour::fromPacked(Palette::kEnergyTint);
        visuals->setFlagBytes(0, 0);
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = SuperSoldier::kOrbFizzle;
        visuals->mSecondColour = G::ShotColour::fromPacked(Palette::kEnergyTint);
        visuals->mImpactRadius = impactSize;
    }
    // Stands after the visuals on purpose of order: a call without a shot still fills in the
    // presentation.
    if (!shot)
        return;
    // Every peer builds the rocket from the shot's own seed, so all draw
    // the same path.
    const RocketFlight flight = rocketFlight(drawRocket(shot->getSeed()), champion, step);
    shot->setRadius(radius);
    shot->setLifetime(flight.mLifetime);
    // When no motion can be created, the rocket still gets its radius, lifetime and triggers. The
    // speed and its limits are set before launch, which comes last.
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setSpeed(shot, flight.mStartSpeed);
        motion->disableArrival();
        motion->setAcceleration(flight.mAcceleration, flight.mMinimumSpeed, flight.mMaximumSpeed);
        // Off the launcher's facing, by the pair's angle (the shot's launch
        // angle) and the rocket's own.
        motion->launch(shot, 1, flight.mTurnRate, flight.mHeadingOffset);
    }
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        G::SoundParams beep;
        beep.setFMODEventPath(SuperSoldier::kDebugEvent);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &beep);
        DealDamageParams deal;
        // The amount is the 3 or 4 chosen by rocketFlight, so the champion flag must agree with
        // the shot this is called for.
        deal.initClearingTargetChoice().setAmount(G::makeFloatValue(flight.mDamage)).setDamageFlags(kRocketDamageFlags);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
    }
    // A flight that finishes and one that is stopped both end in the same detonation. The casts
    // give the two trigger types one common pointer type, which the braced list needs for the
    // loop. Each may be null on its own, so one missing trigger does not cost the other its block.
    for (G::ShotTrigger* end :
         {static_cast<G::ShotTrigger*>(addShotTrigger<G::ShotTrigger_MotionFinished>(shot)),
          static_cast<G::ShotTrigger*>(addShotTrigger<G::ShotTrigger_MotionStopped>(shot))}) {
        if (!end)
            continue;
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        appendShotBlock(end->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

} // namespace SuperSoldierSalvo

namespace SuperSoldier {

void buildRocketSalvo(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, true);
    WarningIndicatorDef cone;
    cone.mConeRadius = G::makeFloatValue(12.0f);
    cone.mConeAngleIndex = 2;
    cone.mColourKind = 1;
    cone.mbAltColour = 0;
    cone.mbTimeScaled = 1;
    // Matches the charge wait and the 0.5 s of the hand effects, so the cone runs out as the first
    // wave leaves.
    cone.mDuration = G::makeFloatValue(0.5f);
    cone.mOpacity = G::makeFloatValue(0.75f);
    cone.mbOnOwner = 1;
    G::TimelineElementList warning = WarningIndicators::spawnCone(cone);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams salvo = ThornKeep::animation(kSalvoAnimation);
    const G::SoundParams prep = heldSound(kBlastPrep);
    const G::PfxParams right = effectAt(kChargeShort, "hand_r_jnt", false, 0.5f, 1.0f);
    const G::PfxParams left = effectAt(kChargeShort, "hand_l_jnt", false, 0.5f, 1.0f);
    const G::ValueSource charge = scaledWait(0.5f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(3);
    const G::SoundParams launch = heldSound(kBlastImpact);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    // A fixed wait, where charge and recovery are scaled. At a time scale of 2 the charge lasts
    // 1.0 s, but the waves still follow each other at 0.1 s.
    const G::ValueSource between = ThornKeep::fixedWait(0.1f);
    G::Timeline& list = ability->mTimeline;
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{kBehaviorList, &warning},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &salvo},
               ElementRecord{K::kSound3D, &prep}, ElementRecord{K::kPlayPfx, &right},
               ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kTime, &charge},
               ElementRecord{K::kCallback, &marker}, ElementRecord{K::kShakeCamera, &shake}});
    for (uint32_t i = 0; i < std::size(kWaves); ++i) {
        const Wave& wave = kWaves[i];
        // The wait stands before each wave but the first, so four waves have three gaps and the
        // recovery follows the last wave directly.
        if (i > 0)
            AttackStep::appendTimelineElements(list, ElementRecord{K::kTime, &between});
        const bool last = i + 1 == std::size(kWaves);
        const G::PfxParams leftPod = effectAt(kOrbFizzle, wave.mpLeftPod, true, 3.0f, 0.6f);
        const G::PfxParams rightPod = effectAt(kOrbFizzle, wave.mpRightPod, true, 3.0f, 0.6f);
        const G::PfxParams muzzle = effectAt(kMuzzleForward, "Salvo_ShotOrigin", true, 3.0f, wave.mMuzzleSize);
        // Both pairs of a wave fire the same shot but from different origins and at different
        // angles. With no wait between the two lists, the four rockets leave together.
        G::TimelineElementList first = SuperSoldierSalvo::appendRocketPair(
            wave.mpShot, wave.mpChampionShot, "Salvo_ShotOrigin_L1", "Salvo_ShotOrigin_R1", wave.mFirstAngle);
        G::TimelineElementList second = SuperSoldierSalvo::appendRocketPair(
            wave.mpShot, wave.mpChampionShot, "Salvo_ShotOrigin_L2", "Salvo_ShotOrigin_R2", wave.mSecondAngle);
        AttackStep::appendTimelineElements(
            list, {ElementRecord{K::kSound3D, last ? &beep : &launch}, ElementRecord{K::kPlayPfx, &leftPod},
                   ElementRecord{K::kPlayPfx, &rightPod}, ElementRecord{K::kPlayPfx, &muzzle},
                   ElementRecord{kBehaviorList, &first}, ElementRecord{kBehaviorList, &second}});
    }
    // Does in one call what the other attacks append by hand: a recovery of 1.0 s (scaled), then
    // the release of abilities and movement locked at the head of the list.
    EnemyTimeline::appendRelease(list, scaledWait(1.0f), ThornKeep::kReleaseAbilities, ThornKeep::kUnlockMovement);
}

} // namespace SuperSoldier

} // namespace Kiv::Solvane
