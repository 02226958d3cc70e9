// Ruzz's saw attacks: the lunge with his body as the hit volume, the
// double swipe, the saw run and the spin with and without its chasing hop,
// with the closing tail every one of his attacks ends with.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

using Ruzz::freezeFacing;

constexpr const char* kLungeSaw = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack1/Ruzz_Attack1_Saw.pfx";
constexpr const char* kLungeDash = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack1/Ruzz_Attack1_Dash.pfx";
constexpr const char* kSwipeSaw = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack2/Ruzz_Attack2_SawFX.pfx";
constexpr const char* kSwipeSlash1 = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack2/Ruzz_Attack2_Slash1.pfx";
constexpr const char* kSwipeSlash2 = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack2/Ruzz_Attack2_Slash2.pfx";
constexpr const char* kRunStart = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack3/Ruzz_Attack3_SawRun_Start.pfx";
constexpr const char* kRunSparks =
    "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack3/Ruzz_Attack3_SawSparks_Loop.pfx";
constexpr const char* kRunDecal = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack3/Ruzz_Attack3_SawDecal.pfx";
constexpr const char* kSpinImpact = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack4/Ruzz_Attack4_Impact.pfx";
constexpr const char* kSpinDecal = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Attack4/Ruzz_Attack4_GroundDecal.pfx";
constexpr const char* kLungeSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Lunge_01";
constexpr const char* kSwipeSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Swipe_01";
constexpr const char* kChaseSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Chase_01";
constexpr const char* kSpinSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Spin_01";
constexpr const char* kSpinImpactSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Spin_Impact";
constexpr const char* kShotBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";

constexpr uint32_t kSparksHandle = 0x23f3f49c;
constexpr uint32_t kDecalHandle = 0x434f2755;
constexpr uint32_t kChaseVariable = 0xec0c35c4; // "i"
constexpr uint32_t kLungeShotSecond = 0xd67dc490;
constexpr uint32_t kQueueAbility = hashFnv1a("AB_QueueAbility");
constexpr uint32_t kModifyInt = hashFnv1a("AB_ModifyInt");
constexpr uint64_t kDamageFlags = 8192;
constexpr uint64_t kConeDamageFlags = 0x4002001;
constexpr float kNoOffset = -500.0f;

// ---- small steps ------------------------------------------------------------------

void opening(G::Timeline& list)
{
    // Every attack that opens with these locks must release both, through appendClosingTail or by
    // hand as buildAttack4NoHop does; otherwise he stays locked.
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
}

void tempoWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// Turning toward the ability's target at the speed (degrees per second);
// `keepTracking` false clears the tracking option, `replicate` sends the
// boss's place and heading after it.
void face(G::Timeline& list, float speed, bool keepTracking = true, bool replicate = false)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(speed));
    if (!keepTracking)
        record.clearOptionD();
    if (replicate)
        record.setSendCorrection();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// A rate of 0 with tracking cleared holds the current heading, and his place and heading are sent
// along with it.
void stopTurning(G::Timeline& list) { face(list, 0.0f, false, true); }

// "Buff_IncreaseStance" and "Buff_Engaged" on the boss for the run.
void stance(G::Timeline& list)
{
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
}

void sawGlow(G::Timeline& list, float timing) { Steps::shaderFlash(list, ThornKeep::flash(timing)); }

void tempoAnimation(G::Timeline& list, uint32_t animation, uint8_t flags = 0)
{
    const G::PlayAnimationParams record = ThornKeep::animation(animation, flags);
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// An effect following the joint whose emitters stop (the effect is not
// killed) when it ends; no duration below 0.
G::PfxParams jointEffect(const char* path, const char* joint, float duration)
{
    G::PfxParams effect;
    effect.setPath(path).setJointHash(joint);
    effect.setFollow(true).setKillAtEnd(false);
    // A negative duration is the way to ask for none; the spin's impact effect passes -1.
    if (duration >= 0.0f)
        effect.setDuration(duration);
    return effect;
}

// A slash effect sized by the swipe's radius, at the attack's rate.
G::PfxParams slashEffect(const char* path)
{
    G::PfxParams effect;
    effect.setPath(path).setAttachOrigin();
    effect.setFollow(true).setKillAtEnd(false);
    // The same 3.8 as the radius in swipeCone. Change the two together, or the slash will no
    // longer show the area that is hit.
    effect.setRadius(3.8f);
    effect.setRadiusFactor(ThornKeep::projectionSize());
    effect.setSpeed(ThornKeep::attackRate());
    return effect;
}

void strikeMarker(G::Timeline& list)
{
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    Steps::add(list, K::kCallback, &marker);
}

// A dash of the distance along the boss's facing, taking the seconds; both
// wall tests on, the motion flag as given.
void dashAhead(G::Timeline& list, float distance, float seconds, bool motionFlag)
{
    G::DashParams dash;
    // The direction is a callback, so the dash takes the heading he has when the step runs. In a
    // row of short dashes, that lets the path bend while he turns.
    dash.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, distance);
    dash.setDuration(seconds);
    dash.setSkipWallCheck(false);
    dash.setFollowNavMesh(motionFlag);
    Steps::add(list, K::kDash, &dash);
}

bool carries(G::TimelineContext& context, const char* buff)
{
    return G::hasBuffStacks(context.getOwnerActor(), hashFnv1a(buff), 0);
}
bool variantB(G::TimelineContext& context) { return carries(context, "Buff_Boss_Ruzz_Variant_B"); }
bool hardMode(G::TimelineContext& context) { return carries(context, Ruzz::kHardMode); }

// Variant B first, then hard mode, each with the fast form; else the plain.
template <class Append>
void byPace(G::Timeline& list, Append append)
{
    // The callable runs three times while building, once per branch, so it must write to nothing
    // but the timeline it is given.
    G::Timeline fastB;
    append(fastB, true);
    G::Timeline fastHard;
    append(fastHard, true);
    G::Timeline plain;
    append(plain, false);
    G::Timeline otherwise;
    Steps::branch(otherwise, FunctionCondition::create(&hardMode), fastHard, plain);
    // Added last because it takes the finished inner branch. A boss with both buffs follows
    // variant B, which has the same fast form.
    Steps::branch(list, FunctionCondition::create(&variantB), fastB, otherwise);
}

WarningIndicatorDef baseShape(float seconds, float parameter)
{
    WarningIndicatorDef def;
    def.mbTimeScaled = 1;
    // The argument named parameter is the opacity: 1.0 for the line, ring and sector, 0.55 for the
    // cones.
    def.mOpacity = G::makeFloatValue(parameter);
    def.mDuration = G::makeFloatValue(seconds);
    return def;
}

WarningIndicatorDef lungeLine()
{
    // The 0.8 equals the wait between this warning and the first dash in buildBasic1; keep them
    // equal. No damage is set, since the lunge hits through its shot.
    WarningIndicatorDef def = baseShape(0.8f, 1.0f);
    def.mLineLength = G::makeFloatValue(10.0f);
    def.mLineHalfWidth = G::makeFloatValue(1.5f);
    def.mColourKind = 6;
    def.mbOnOwner = 1;
    return def;
}

WarningIndicatorDef swipeCone()
{
    // Used for the warning and again for the hit query, so the area shown and the area hit cannot
    // drift apart. The 0.75 is the time from each warning to its swipe in buildBasic2.
    WarningIndicatorDef def = baseShape(0.75f, 0.55f);
    def.mConeRadius = G::makeFloatValue(3.8f);
    def.mConeAngleIndex = 3;
    def.mConeAngle = 150.0f;
    def.mDamage = G::makeFloatValue(7.0f);
    def.mDamageOptions = kConeDamageFlags;
    def.mColourKind = 1;
    def.mbAltColour = 1;
    def.mbOnOwner = 1;
    return def;
}

WarningIndicatorDef chaseCone(float seconds)
{
    // The seconds change just the warning's duration; reach, angle and damage are the same for
    // both spins.
    WarningIndicatorDef def = baseShape(seconds, 0.55f);
    def.mConeRadius = G::makeFloatValue(3.8f);
    def.mConeAngleIndex = 0;
    def.mConeAngle = 60.0f;
    def.mDamage = G::makeFloatValue(5.25f);
    def.mDamageOptions = kConeDamageFlags;
    def.mColourKind = 5;
    def.mbAltColour = 1;
    def.mbOnOwner = 1;
    return def;
}

WarningIndicatorDef slamRing()
{
    WarningIndicatorDef def = baseShape(1.0f, 1.0f);
    // The radius of 5.0 is repeated in spinSector and in the ground decal of appendSpinFinish; all
    // three have to change together.
    def.mRadius = G::makeFloatValue(5.0f);
    def.mFillDelay = G::makeFloatValue(0.5f);
    def.mDamage = G::makeFloatValue(10.5f);
    def.mDamageOptions = kDamageFlags;
    def.mColourKind = 5;
    def.mbAltColour = 1;
    def.mbOnOwner = 1;
    def.mpPfxPath = kSpinDecal;
    def.mpLocator = "Leap_Impact";
    return def;
}

WarningIndicatorDef spinSector()
{
    WarningIndicatorDef def = baseShape(1.0f, 1.0f);
    // Undoes the time scaling that baseShape switches on, so it must come after that call.
    def.mbTimeScaled = 0;
    def.mConeRadius = G::makeFloatValue(5.0f);
    def.mConeAngle = 60.0f;
    def.mDamage = G::makeFloatValue(10.5f);
    def.mDamageOptions = kDamageFlags;
    def.mColourKind = 5;
    def.mbAltColour = 1;
    // Works on the selection instead of the owner, which is why both spins clear the selection
    // before the finish.
    def.mbOnSelected = 1;
    def.mRotation = G::makeFloatValue(120.0f);
    return def;
}

// The saw-run step's query: enemies ahead, damage 2.31 times the enemy
// damage factor on each, the selection cleared.
void appendRunStep(G::Timeline& list)
{
    // In 0.1 seconds he covers 1.0, or 1.15 in the fast form: 10 against 11.5 units per second.
    byPace(list, [](G::Timeline& branch, bool fast) { dashAhead(branch, fast ? 1.15f : 1.0f, 0.1f, false); });
    // A plain wait, not a tempo one, so that it matches the fixed 0.1 seconds of the dash.
    Steps::wait(list, 0.1f);
    G::SelectActorsParams select;
    // The query runs after the dash and wait, so it looks ahead of where this step has brought
    // him.
    select.setCircleFilter(&RuzzQueries::enemiesAhead, TargetQuery::kRequiredFlags);
    Steps::add(list, K::kSelectActorsFromFilter, &select);
    G::AbilityIfParams any;
    any.mpCondition = Steps::selectionCount(0, 0);
    {
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(Ruzz::kSawRunDamage));
        G::TypedValue32 factor;
        // The multiplier is a callback and is not fixed when the timeline is built.
        factor.setCallback(&TargetQuery::damageScale);
        deal.setMultiplier(factor);
        deal.setDamageFlags(kDamageFlags);
        deal.mTargetChoice = 1;
        Steps::add(any.mThen, K::kDealDamage, &deal);
    }
    Steps::add(list, K::kIf, &any);
    // Each step must start from an empty selection, or the enemies found in one step would still
    // be selected in the next. Nothing remembers who was hit, so an enemy who stays ahead of him
    // can be damaged by several steps.
    Steps::add(list, K::kClearSelection, nullptr);
}

// One step of the chase: stop if he is close enough or has lost the target behind him, otherwise
// move 0.9 ahead. The enemies it selects are not cleared here; buildAttack4 does that once after
// the last step.
void appendChaseStep(G::Timeline& list)
{
    G::SelectActorsParams select;
    select.setCircleFilter(&RuzzQueries::enemiesAhead, TargetQuery::kRequiredFlags);
    Steps::add(list, K::kSelectActorsFromFilter, &select);
    // This side has no dash and no wait, so once the test holds, the remaining steps pass without
    // moving him or taking time.
    G::Timeline reached;
    G::AbilityModifyVariableParams stop(kChaseVariable);
    stop.set(G::makeIntValue(static_cast<int32_t>(Ruzz::kChaseSteps)));
    Steps::add(reached, kModifyInt, &stop);
    G::Timeline chasing;
    dashAhead(chasing, 0.9f, 0.1f, false);
    // The wait follows the tempo while the dash above keeps its fixed 0.1 seconds.
    tempoWait(chasing, 0.1f);
    Steps::branch(list, FunctionCondition::create(&RuzzConditions::closeOrBehind), reached, chasing);
}

// Steps 14 to 21 of the spin: the cone hit, the slam ring's warning, the
// impact and the four-sector sweep.
void appendSpinFinish(G::Timeline& list, float coneSeconds)
{
    // The hit comes first and uses the same cone the caller has just warned, which is why the
    // caller passes its warning time in.
    behaviorList(list, TargetQuery::fromDefinition(chaseCone(coneSeconds), false, &EnemyScaling::projectionScale));
    {
        WarningIndicatorDef ring = slamRing();
        behaviorList(list, WarningIndicators::spawn(ring));
    }
    tempoAnimation(list, 0x87131574);
    Steps::sound3D(list, kSpinImpactSound);
    Steps::playPfx(list, jointEffect(kSpinImpact, "weapon_r", -1.0f));
    {
        G::PfxParams decal;
        decal.setPath(kSpinDecal).setAttachOrigin();
        // Neither following nor parented, so the mark stays on the ground where it was placed even
        // if he moves.
        decal.setFollow(false).setParentToActor(false).setKillAtEnd(false);
        decal.setRadius(5.0f);
        Steps::playPfx(list, decal);
    }
    // Leaves 0.7 x T between the ring's warning and the first sector of the sweep.
    tempoWait(list, 0.7f);
    WarningIndicatorDef sector = spinSector();
    // The sweep gets its arc and its total time as arguments, in keeping with the sector's own
    // time scaling being off.
    behaviorList(list, WarningIndicators::sweepCones(sector, static_cast<int32_t>(Ruzz::kSpinSectors), true,
                                                     Ruzz::kSpinArc, Ruzz::kSpinTime,
                                                     &EnemyScaling::projectionScale));
}

float planarDistance(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    // Height is left out, so a target on a ledge counts by its distance on the ground.
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

} // namespace

// ---- the shared tail and the tests ----------------------------------------------------

namespace Ruzz {

// Used by the leaps as well as the lunge, before steps that read his heading. It differs from
// stopTurning in setting option B and leaving the rate alone.
void freezeFacing(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    record.clearOptionD();
    record.setSendCorrection();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void shakeAll(G::Timeline& list)
{
    G::ShakeCameraParams record;
    G::ShakePreset::apply(record, 3, false);
    record.setMode();
    Steps::add(list, K::kShakeCamera, &record);
}

void appendRotateCheck(G::Timeline& list)
{
    G::Timeline behind;
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("Ruzz_Rotate");
    queue.mFlags[0] = 1;
    queue.mFlags[1] = 1;
    queue.mFlags[2] = 1;
    queue.mFallback = 2;
    queue.mDelay = G::makeFloatValue(0.0f);
    queue.mRange = G::makeFloatValue(20.0f);
    Steps::add(behind, kQueueAbility, &queue);
    G::Timeline none;
    // The test belongs to the branch, so it looks at where the target is when the attack ends.
    // With the target in front, the empty side adds nothing.
    Steps::branch(list, FunctionCondition::create(&RuzzConditions::targetBehind), behind, none);
}

// Has to be the last thing an attack appends. The rotate check stands before the unlocking, so a
// needed turn is queued while he is still held. The wait is the recovery time and follows the
// tempo.
void appendClosingTail(G::Timeline& list, float seconds)
{
    tempoWait(list, seconds);
    appendRotateCheck(list);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

// ---- the lunge ------------------------------------------------------------------------

void buildLungeShot(G::CShot* shot, void*)
{
    if (!shot)
        return;
    // Done first because the hit block below reads its damage from the shot through shotOwnerStat.
    ShotSetup::copyOwnerStats(shot);
    if (G::CActor* owner = shot->getOwner()) {
        // Fixes the shot to his body, so the hit volume moves with the dash and needs no path of
        // its own. Without an owner no motion is made, but the lifetime and triggers are still
        // set.
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterBody");
    }
    shot->mLaunchSpeed = 1.5f;
    // Counted from the first dash, 0.9 seconds covers that dash and, at a tempo of 1, the first
    // 0.4 seconds of the second one, which starts after 0.5.
    shot->setLifetime(0.9f);
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        const G::SoundParams beep = ThornKeep::sound(kShotBeep);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &beep);
        DealDamageParams deal;
        deal.initClearingBothChoices();
        G::TypedValue32 stored;
        // The amount is looked up by callback instead of being written into the block as a number.
        stored.setCallback(&Values::shotOwnerStat);
        deal.setAmount(stored);
        deal.setDamageFlags(kDamageFlags);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
    }
    // The detonation sits here and not among the hit blocks, so touching an enemy adds sound and
    // damage but no detonation.
    if (auto* expired = addShotTrigger<G::ShotTrigger_Expire>(shot)) {
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        appendShotBlock(expired->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

// Turn, freeze, warn along the line, then dash twice with the body shot active. The warning, the
// dashes and the hit all rely on the heading frozen early on.
void buildBasic1(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::levelEvent(list, kBasic1Started);
    // At 180 degrees per second he can turn up to 45 degrees in the 0.25 wait before the heading
    // is frozen, at a tempo of 1.
    face(list, 180.0f);
    tempoAnimation(list, 0x81f99e49);
    Steps::sound3D(list, kLungeSound);
    Steps::playPfx(list, jointEffect(kLungeSaw, "weapon_r", 3.0f));
    tempoWait(list, 0.25f);
    // Must come before the line is spawned: the dashes go along his facing, so a later turn would
    // take him off the warned line.
    freezeFacing(list);
    {
        WarningIndicatorDef line = lungeLine();
        behaviorList(list, WarningIndicators::spawnLine(line, kNoOffset));
    }
    stance(list);
    sawGlow(list, 0.25f);
    tempoWait(list, 0.8f);
    sawGlow(list, 0.5f);
    dashAhead(list, kLungeFirstDash, 0.5f, true);
    {
        G::PfxParams trail;
        trail.setPath(kLungeDash).setAttachOrigin();
        trail.setFollow(true).setKillAtEnd(false);
        trail.setDuration(0.5f);
        Steps::playPfx(list, trail);
    }
    {
        // Fired right after the first dash begins; buildLungeShot then ties it to his body.
        G::ShootProjectileParams body(hashFnv1a(kLungeShot), kLungeShotSecond);
        body.aimTowardAbilityTarget();
        Steps::add(list, K::kShootProjectile, &body);
    }
    tempoWait(list, 0.5f);
    // No wait of its own follows. The 0.75 x T in the closing tail has to outlast this 0.5 second
    // dash, or the locks would open while he is still moving.
    dashAhead(list, kLungeSecondDash, 0.5f, true);
    Steps::levelEvent(list, kBasic1Finished);
    appendClosingTail(list, 0.75f);
}

// ---- the double swipe -----------------------------------------------------------------

void buildBasic2(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::levelEvent(list, kBasic2Started);
    stance(list);
    sawGlow(list, 0.45f);
    // He goes on turning at 100 degrees per second until stopTurning, over 0.75 + 0.3 + 0.2 = 1.25
    // x T, so up to 125 degrees at a tempo of 1.
    face(list, 100.0f, false, true);
    tempoAnimation(list, 0x7ef99990);
    Steps::sound3D(list, kSwipeSound);
    Steps::playPfx(list, jointEffect(kSwipeSaw, "weapon_r", 2.4f));
    {
        WarningIndicatorDef cone = swipeCone();
        behaviorList(list, WarningIndicators::spawnCone(cone));
    }
    Steps::playPfx(list, slashEffect(kSwipeSlash1));
    // Equal to the cone's duration, so the hit falls as the warning runs out.
    tempoWait(list, 0.75f);
    strikeMarker(list);
    behaviorList(list, TargetQuery::fromDefinition(swipeCone(), false, &EnemyScaling::projectionScale));
    {
        // The second warning starts with the first hit, and the waits after it, 0.3 + 0.2 + 0.25,
        // again add up to the cone's 0.75.
        WarningIndicatorDef cone = swipeCone();
        behaviorList(list, WarningIndicators::spawnCone(cone));
    }
    tempoWait(list, 0.3f);
    tempoWait(list, 0.2f);
    // Fixes the heading for the last 0.25 x T, so the second swipe lands where the cone has
    // settled and can be sidestepped.
    stopTurning(list);
    tempoWait(list, 0.25f);
    sawGlow(list, 0.25f);
    strikeMarker(list);
    Steps::playPfx(list, slashEffect(kSwipeSlash2));
    behaviorList(list, TargetQuery::fromDefinition(swipeCone(), false, &EnemyScaling::projectionScale));
    Steps::levelEvent(list, kBasic2Finished);
    appendClosingTail(list, 1.0f);
}

// ---- the saw run ----------------------------------------------------------------------

void buildSawRun(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::levelEvent(list, kSawRunStarted);
    // The run's animations use the plain step and not the tempo one, as its dash steps also run on
    // fixed times.
    Steps::playAnimation(list, 0x2272ccf2);
    Steps::sound3D(list, kChaseSound);
    {
        G::PfxParams start;
        start.setPath(kRunStart).setJointHash("weapon_r");
        start.setKillAtEnd(false);
        Steps::playPfx(list, start);
    }
    tempoWait(list, 1.0f);
    Steps::playAnimation(list, 0xb7553b8a, 1);
    {
        G::PfxParams sparks = jointEffect(kRunSparks, "weapon_r", 2.6f);
        sparks.setHandleVariable(kSparksHandle);
        Steps::playPfx(list, sparks);
        G::PfxParams decal = jointEffect(kRunDecal, "root", 3.0f);
        // Keeps the handle so that the detach step at the end of the run can find this decal.
        decal.setHandleVariable(kDecalHandle);
        Steps::playPfx(list, decal);
    }
    // Sets the turn rate for the whole run: with 0.1 second steps he can bend by 12 degrees per
    // step, or 14.4 in the fast form.
    byPace(list, [](G::Timeline& branch, bool fast) { face(branch, fast ? 144.0f : 120.0f); });
    strikeMarker(list);
    // The loop is unrolled while building; every step is its own copy in the timeline, and the
    // run's length is kSawRunSteps x 0.1 seconds of waits.
    for (uint32_t i = 0; i < kSawRunSteps; ++i)
        appendRunStep(list);
    // Needed because the turn rate set before the steps would otherwise still be in force during
    // the recovery.
    stopTurning(list);
    Steps::playAnimation(list, 0x3aac6444);
    {
        const G::AttachPfxParams detach{kDecalHandle, 0};
        Steps::add(list, K::kAttachPfx, &detach);
    }
    Steps::levelEvent(list, kSawRunFinished);
    appendClosingTail(list, 1.0f);
}

// ---- the spins ------------------------------------------------------------------------

void buildAttack4(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::levelEvent(list, kAttack4Started);
    stance(list);
    face(list, 180.0f, false, true);
    tempoAnimation(list, 0xdd56870d);
    Steps::sound3D(list, kSpinSound);
    tempoWait(list, 0.45f);
    tempoAnimation(list, 0xbdfd110d, 1);
    {
        // The 2.0 here and the 2.0 given to appendSpinFinish describe the same cone; keep them
        // equal.
        WarningIndicatorDef cone = chaseCone(2.0f);
        behaviorList(list, WarningIndicators::spawnCone(cone));
    }
    // The same rate as at the start, but now with tracking left on, so he keeps turning toward the
    // target during the chase.
    face(list, 180.0f);
    for (uint32_t i = 0; i < kChaseSteps; ++i)
        appendChaseStep(list);
    stopTurning(list);
    // Removes the enemies gathered by the chase steps before the finish, whose sectors work on the
    // selection.
    Steps::add(list, K::kClearSelection, nullptr);
    appendSpinFinish(list, 2.0f);
    Steps::levelEvent(list, kAttack4Finished);
    appendClosingTail(list, 2.8f);
}

// Stands and spins: no chase steps, and a shorter warning whose 1.0 matches the wait before the
// hit. The finish is the same as in buildAttack4.
void buildAttack4NoHop(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::levelEvent(list, kAttack4Started);
    stance(list);
    face(list, 180.0f, false);
    tempoAnimation(list, 0xbbe20a48);
    Steps::sound3D(list, kSpinSound);
    {
        WarningIndicatorDef cone = chaseCone(1.0f);
        behaviorList(list, WarningIndicators::spawnCone(cone));
    }
    tempoWait(list, 1.0f);
    stopTurning(list);
    Steps::add(list, K::kClearSelection, nullptr);
    appendSpinFinish(list, 1.0f);
    // The closing tail written out by hand, because here the finished event comes after the
    // recovery and the rotate check, whereas buildAttack4 raises it before them.
    tempoWait(list, 2.8f);
    appendRotateCheck(list);
    Steps::levelEvent(list, kAttack4Finished);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

} // namespace Ruzz

namespace RuzzConditions {

// The chase's stopping test. Without a boss, an ability or a usable target it returns false, so
// the chase then goes on straight ahead for its remaining steps.
bool closeOrBehind(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    G::CAbility* ability = context.mpAbility;
    if (!boss || !ability)
        return false;
    Kiv::Math::Vector3 target;
    // A live target actor is preferred, so the test follows its movement; the stored position
    // serves just for target mode 2.
    if (G::CActor* actor = ability->getTargetActor())
        target = actor->getPosition();
    else if (ability->getTargetMode() == 2)
        target = ability->getTargetPosition();
    else
        return false;
    const Kiv::Math::Vector3 at = boss->getPosition();
    // Tested before the angle also because it catches a target at his own spot, where the length
    // below would be 0 and the division meaningless.
    if (planarDistance(at, target) <= Ruzz::kCloseRange)
        return true;
    Kiv::Math::Vector2 facing;
    // The facing is two-dimensional: its y holds the world's z, which is why it is paired with dz
    // below.
    EnemyAbilities::ownerFacingDirection(G::BlockContextRef(context), boss, facing);
    const float dx = target.x - at.x;
    const float dz = target.z - at.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Rounding can push the quotient slightly past 1, where acos has no result, so it is clamped.
    // Facing along z with the target 3 across and 4 along gives 4 / 5 = 0.8, about 36.9 degrees.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (facing.x * dx + facing.y * dz) / length));
    // 57.29578 turns radians into degrees. The comparison is strict, so a target exactly at the
    // limit is still chased.
    return std::acos(cosine) * 57.29578f > Ruzz::kChaseGiveUpAngle;
}

} // namespace RuzzConditions

namespace RuzzQueries {

void enemiesAhead(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* ability = context.ability();
    G::CActor* boss = ability ? ability->getOwnerActor() : nullptr;
    // The boss is the reference for the team test, and the flags pick enemies alone.
    query.setTeamRelations(false, true, false, boss);
    // The circle is centred ahead of him, so along his heading it reaches from kAheadDistance -
    // kAheadRadius to kAheadDistance + kAheadRadius. Both the saw run and the chase use it, so a
    // change here affects the two attacks.
    query.setCenterInFront(boss, Ruzz::kAheadDistance);
    query.setRadius(Ruzz::kAheadRadius);
}

} // namespace RuzzQueries

} // namespace Kiv::Solvane
