// Mirefang's unit: the state buffs, the frame, the charge and the chase
// lunge, and the static linker of all of the boss's definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/BossBuffs.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/SharedBuffs/HitReactions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ActorQueries.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ShotHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace Mirefang {

namespace {

constexpr const char* kBurrowOutPfx =
    "build://Effects/Prototyping/FromEmberwake/Scamperer_Burrow_Out/Scamperer_Burrow_Out.pfx";
constexpr const char* kDashPfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Dash.pfx";
constexpr const char* kBitePfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Bite1.pfx";
constexpr const char* kSpawnSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Spawn";
constexpr const char* kDeathSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Death_01";
constexpr const char* kLungePrep = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Lunge_Prep";
constexpr const char* kLungeSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Lunge";
constexpr const char* kChargeBite = "event:/Combat/BOSSES/MireFang/Combat_MireFang_ChargeBite_01";
constexpr const char* kBiteSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Bite";
constexpr const char* kChargeShot = "Mirefang_Charge_SelfProjectile";
constexpr const char* kChargeShotHard = "Mirefang_Charge_SelfProjectile_HardMode";
constexpr const char* kChaseSuccess = "Mirefang_ChaseLunge_Success";
constexpr const char* kGrowlPfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Growl.pfx";
constexpr const char* kRoarPrep = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Roar_Prep";
constexpr const char* kRoar = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Roar";
constexpr const char* kRoarLong = "event:/Combat/BOSSES/MireFang/Combat_MireFang_RoarLong_01";

// The cone hits and the charge shot pass this as their damage flags. The ground circles of the
// pummel and the foot slam take TargetQuery::kShapeDamageFlags instead, so a change here does not
// reach them.
constexpr uint64_t kDamageFlags = 8192;
// An ability's timeline and a buff's block list name their elements differently, even where both
// take the same QueueAbilityBlockParams. The AB_ hash belongs in a G::Timeline, the BB_ hash in a
// BuildingBlockList.
constexpr uint32_t kQueueAbility = hashFnv1a("AB_QueueAbility");
constexpr uint32_t kBuffQueueAbility = hashFnv1a("BB_QueueAbility");
constexpr uint32_t kModifyInt = hashFnv1a("AB_ModifyInt");
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr float kRecordRotation = -500.0f;

// Shared by opening, closing and buildSpawn. A lock and its unlock differ in the first field
// alone, so the two records of a pair have to be changed together.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// ---- buff terms ------------------------------------------------------------------

template <uint32_t Kind>
bool victimIsRat(G::EvalContext& context)
{
    // Needs no null test of its own, because isRatOfKind answers false for a missing actor. In the
    // kill trigger of buildPersistent the context's first actor is tested as the victim.
    return isRatOfKind(context.mpFirstActor, Kind);
}

template <uint32_t Above>
bool serverCountAbove(G::EvalContext& context)
{
    const G::CBuff* counter = context.getOwnerBuff();
    // Strictly above: with Above = 4 the fifth stack is the first to pass, with 9 the tenth. The
    // authority test keeps clients from raising the level event a second time, and without a
    // counter buff the answer is false.
    return SessionHelpers::isAuthority() && counter && counter->getStackCount() > Above;
}

G::ValueWord counterStacks(G::EvalContext& context)
{
    const G::CBuff* counter = context.getOwnerBuff();
    // Has to be evaluated where the owner buff is the multi-kill counter, as in that buff's
    // time-out script. Anywhere else it would report the stacks of another buff, and without a
    // buff it gives 0.
    return G::ValueWord::ofInt(counter ? counter->getStackCount() : 0);
}

// The larger of the rat count this setter was applied with and the
// bearer's current best (the run's statistics).
G::ValueWord bestMultiKill(G::EvalContext& context)
{
    // The count comes in as the setter's first integer parameter, which buildMultiKillCounter
    // fills through counterStacks. It is read from the setter buff and not from the counter, which
    // sits on the boss and not on the player.
    const int32_t count = Steps::firstIntOverride(context.getOwnerBuff());
    G::CActor* hero = context.getBearer();
    const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
    // A bearer without player info counts as having a best of 0, so the new count wins. With a
    // count of 6 and a stored best of 9 the result is 9, so a smaller streak does not lower the
    // statistic.
    const float current = info ? info->mRunStats.getValue(kMultiKillStat, 0) : 0.0f;
    return G::ValueWord::ofFloat(std::max(static_cast<float>(count), current));
}

// ---- ability terms -----------------------------------------------------------------

void opening(G::Timeline& list)
{
    // Paired with closing, which releases the two locks in the reverse order. An attack that
    // starts with opening has to reach closing on its normal path, or the boss would still be
    // locked when its timeline runs out.
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
}

void closing(G::Timeline& list)
{
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// On the boss, taken off when the run stops.
G::ApplyBuffParams forTheRun(const char* name)
{
    // Gives one stack on the boss, tied to the run by the tracking flag and not by a time. Callers
    // that need a parameter set it on the returned record, as the chase lunge does with its speed.
    G::ApplyBuffParams record(hashFnv1a(name));
    record.mDuration = G::makeFloatValue(-1.0f);
    record.mDurationScale = G::makeFloatValue(1.0f);
    record.mStacks = G::makeIntValue(1);
    record.mTarget = G::kTargetsOwner;
    record.mbTrackApplied = 1;
    return record;
}

void flash(G::Timeline& list, float timing) { Steps::shaderFlash(list, ThornKeep::flash(timing)); }

void tempoWait(G::Timeline& list, float seconds)
{
    // Seconds stretched or shortened by the attack tempo, where Steps::wait takes them as they
    // are. A wait that ends in a hit should be a tempoWait of the warning's own duration, since
    // the warnings are time-scaled too; otherwise the hit drifts away from the end of its warning.
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void faceTarget(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    Steps::add(list, K::kSetFacingDirection, &record);
}

void faceOnce(G::Timeline& list)
{
    // In most attacks this follows faceTarget after 0.1 or 0.2 s and comes before the warning is
    // placed. The lines, cones and dashes that follow are laid along the boss's facing, so moving
    // it behind them would let them start from an older direction.
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// An AB_If on hard mode with one behaviour list in each branch.
void hardModeLists(G::Timeline& list, G::TimelineElementList hard, G::TimelineElementList normal)
{
    // Both branches are built into the definition and the choice is made when the timeline reaches
    // the step. The boss may therefore receive the hard-mode buff after his abilities were built.
    // Values read while building, such as ShotHelpers::allyDamageEnabled, do not have this
    // freedom.
    G::Timeline then;
    behaviorList(then, std::move(hard));
    G::Timeline otherwise;
    behaviorList(otherwise, std::move(normal));
    Steps::branch(list, FunctionCondition::create(&MirefangConditions::hardMode), then, otherwise);
}

// An AB_If on hard mode raising one level event or the other.
void hardModeEvent(G::Timeline& list, uint32_t hard, uint32_t normal)
{
    G::Timeline then;
    Steps::levelEvent(then, hard);
    G::Timeline otherwise;
    Steps::levelEvent(otherwise, normal);
    Steps::branch(list, FunctionCondition::create(&MirefangConditions::hardMode), then, otherwise);
}

// The growl's effect at the boss, as the record has it (radius 1, 1 s).
void growlEffect(G::Timeline& list)
{
    G::PfxParams growl;
    growl.setPath(kGrowlPfx);
    growl.setRadius(1.0f);
    growl.setDuration(1.0f);
    Steps::playPfx(list, growl);
}

WarningIndicatorDef baseShape(float seconds)
{
    // Holds what all of the boss's warnings share; the caller then fills in one shape, a line, a
    // cone or a circle. The duration is in seconds at normal tempo because mbTimeScaled is set.
    WarningIndicatorDef def;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 5;
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mDuration = G::makeFloatValue(seconds);
    return def;
}

WarningIndicatorDef chargeLine(bool hard)
{
    // The half widths are the radii of the matching charge shots, 2.6 in hard mode and 2.2
    // otherwise, so the marked lane is as wide as the shot that sweeps it (5.2 or 4.4 across).
    // Change them together with buildChargeShot and buildChargeShotHardMode. The 0.8 s is the wait
    // before the dash in buildCharge.
    WarningIndicatorDef def = baseShape(0.8f);
    def.mLineLength = G::makeFloatValue(hard ? 14.6f : 11.2f);
    def.mLineHalfWidth = G::makeFloatValue(hard ? 2.6f : 2.2f);
    def.mpLocator = "ChargeAttackLocator";
    return def;
}

// The bite cone on the boss: radius 8 at 60 degrees, or 10 at 90.
WarningIndicatorDef biteCone(bool hard, float seconds)
{
    // One definition serves both the warning and the hit, which keeps the marked area and the
    // damaged area the same. The angle and its index have to agree: index 0 goes with 60 degrees
    // and index 1 with 90. The damage is 30 in both modes, and all teams are hit whatever the
    // encounter's ally switch says.
    WarningIndicatorDef def = baseShape(seconds);
    def.mConeRadius = G::makeFloatValue(hard ? 10.0f : 8.0f);
    def.mConeAngle = hard ? 90.0f : 60.0f;
    def.mConeAngleIndex = hard ? 1 : 0;
    def.mbOnOwner = 1;
    def.mDamage = G::makeFloatValue(30.0f);
    def.mDamageOptions = kDamageFlags;
    def.mbHitAllTeams = 1;
    return def;
}

G::QueueAbilityBlockParams successQueue()
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kChaseSuccess);
    // The queued ability gets a point one unit ahead of the boss and not the target's place, so it
    // can be queued even when the target is gone.
    queue.mpfnPosition = &MirefangValues::pointAhead;
    queue.mFlags[0] = 1; // not again while one is queued
    queue.mDelay = G::makeFloatValue(0.0f);
    return queue;
}

G::DashParams stay()
{
    // A dash that goes nowhere. The chase issues it when the pursuit is over, so the boss holds
    // his ground while the bite is queued.
    G::DashParams hold;
    hold.setStayInPlace(1.0f);
    return hold;
}

G::AbilityModifyVariableParams setReached(int32_t value)
{
    G::AbilityModifyVariableParams modify(kChaseLungeReached);
    modify.set(G::makeIntValue(value));
    return modify;
}

G::BlockCondition* notReached()
{
    // The variable lives in the ability's scope, where setReached writes it. The chase sets it to
    // 0 before its first step and to 1 when the target comes into bite range; from then on the
    // remaining steps do nothing more than their rumble.
    G::CompareCondition* condition = G::CompareCondition::create();
    // The create call can come back empty, so the result is tested before its fields are written.
    if (!condition)
        return nullptr;
    condition->mValue.setVariable(kChaseLungeReached, G::kScopeAbility);
    condition->mReference = G::makeIntValue(0);
    condition->mOp = 2;
    return condition;
}

G::ShakeCameraParams shake(uint32_t tier)
{
    G::ShakeCameraParams record;
    G::ShakePreset::apply(record, tier, false);
    record.setMode();
    return record;
}

// Adds one step of the pursuit. The steps are laid out in advance, and each one decides at run
// time whether to stop and queue the bite or to run on for another 0.1 s. That short wait is in
// the running branch alone, so once the target is reached the steps left over pass without delay.
void appendChaseStep(G::Timeline& list, uint32_t i)
{
    // Steps 0, 3, 6 and so on rumble, about every 0.3 s of running. The shake stands outside the
    // condition and is played whether or not the target has been reached.
    if (i % 3 == 0) {
        const G::ShakeCameraParams rumble = shake(2);
        Steps::add(list, K::kShakeCamera, &rumble);
    }
    G::AbilityIfParams chasing;
    chasing.mpCondition = notReached();
    G::AbilityIfParams near;
    near.mpCondition = FunctionCondition::create(&MirefangConditions::targetInBiteRange);
    {
        // The variable is set first, so the later steps already see the chase as finished when
        // their conditions are tested.
        const G::AbilityModifyVariableParams reached = setReached(1);
        Steps::add(near.mThen, kModifyInt, &reached);
        const G::DashParams hold = stay();
        Steps::add(near.mThen, K::kDash, &hold);
        const G::QueueAbilityBlockParams queue = successQueue();
        Steps::add(near.mThen, kQueueAbility, &queue);
    }
    {
        // The target is selected for this one run and the selection is emptied right after it, so
        // that a step does not hand its target on to the next one.
        Steps::add(near.mElse, kAddTarget, nullptr);
        G::TypedVector point;
        point.setCallback(&MirefangValues::chaseTargetPoint);
        G::DashParams run;
        // The point is asked for again in each step, which is how the run follows a moving target.
        // The second value starts at 2.6 and falls by the 0.1 s each step waits: 2.6 for step 0,
        // 2.1 for step 5, 0.1 for step 25. It matches what is left of the 3.1 s warning after the
        // 0.5 s wait in buildChaseLunge.
        run.setDestinationPointRaw(point, G::makeFloatValue(2.6f - 0.1f * float(i)), G::makeFloatValue(-0.8f));
        run.setSkipWallCheck(true);
        Steps::add(near.mElse, K::kDash, &run);
        Steps::add(near.mElse, K::kClearSelection, nullptr);
        Steps::wait(near.mElse, 0.1f);
    }
    Steps::add(chasing.mThen, K::kIf, &near);
    Steps::add(list, K::kIf, &chasing);
}

// A hit trigger dealing the charge's damage (8192) on first contact; with
// `ownTeam` it takes only actors of the owner's team.
void appendChargeHit(G::CShot* shot, float damage, bool ownTeam)
{
    auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot);
    if (!hit)
        return;
    G::ShotTrigger::bindComponent(hit, shot, 0);
    hit->mbSameTeam = ownTeam ? 1 : 0;
    // The boss belongs to his own team, so without this the own-team trigger could take him as a
    // target of his own charge.
    hit->mbAllowOwner = 0;
    DealDamageParams deal;
    deal.initClearingBothChoices().setAmount(G::makeFloatValue(damage)).setDamageFlags(kDamageFlags);
    appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
}

void buildChargeShotOf(G::CShot* shot, void* presentation, float radius, float damage)
{
    if (!shot)
        return;
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    // The presentation may be null, in which case the damage is still set up and just the visible
    // effect is left out.
    if (visuals)
        visuals->mpProjectileEffect = kDashPfx;
    G::ShotBlock* block =
        ShotList::appendDealDamage(shot, visuals, true, false, "CenterGround", "", radius, 0.3f, damage);
    // The flags can be set only on the plain damage block. The cast gives null both for a missing
    // block and for one of another type, so neither is written to.
    if (auto* plain = dynamic_cast<SB_DealDamage*>(block))
        plain->mParams.setDamageFlags(kDamageFlags);
    // The main damage block is joined by a second trigger for the boss's allies, with its own
    // damage: the charge's value times the hero damage factor. The switch is read when the shot is
    // built, not when it flies.
    if (ShotHelpers::allyDamageEnabled())
        appendChargeHit(shot, damage * RunModifiers::heroDamageFactor(false), true);
}

// ---- whirlwind and bite terms ---------------------------------------------------

constexpr const char* kTailSpinPfx = "build://Effects/Characters/Enemies/MireFang/TailSpin/TailSpin.pfx";
constexpr const char* kBite2Pfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Bite2.pfx";
constexpr const char* kBitePrep = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Bite_Prep";

// The whirlwind's five sectors: the angle from the boss's facing and the
// point at that many quarters of the way to the landing point.
struct Sector {
    float mAngle;
    EffectsLocator::PointFn mpfnPoint;
};

// A point callback is a plain function pointer with no room for an argument, so the number of
// quarters is fixed as a template parameter and each sector gets its own function.
template <uint32_t Quarters>
Vector3 sectorPoint(G::TimelineContext& context)
{
    return MirefangValues::whirlwindSectorPoint(context, Quarters);
}

// The sweep runs from 120 to -120 degrees in steps of 60. Each cone is 90 degrees wide, so
// neighbours overlap by 30 degrees and the directions covered reach from 165 to -165. On a full
// lunge of 4.0 the cones stand 1, 2, 3, 4 and 4 units along it; the last two share a point because
// the fourth quarter is already the landing point.
constexpr Sector kSectors[] = {{120.0f, &sectorPoint<1>},
                               {60.0f, &sectorPoint<2>},
                               {0.0f, &sectorPoint<3>},
                               {-60.0f, &sectorPoint<4>},
                               {-120.0f, &sectorPoint<4>}};

// A 90-degree cone warning of style 5 shown for `seconds` x tempo, and the
// hit it announces; his own allies are in reach unless the encounter's
// switch spares them when the ability is built.
WarningIndicatorDef meleeCone(float radius, float damage, float seconds)
{
    WarningIndicatorDef def = baseShape(seconds);
    def.mConeRadius = G::makeFloatValue(radius);
    // The hits read the angle; the warnings pick their fixed cone by index.
    def.mConeAngle = 90.0f;
    def.mConeAngleIndex = 1;
    def.mDamage = G::makeFloatValue(damage);
    def.mDamageOptions = kDamageFlags;
    def.mbHitAllTeams = ShotHelpers::allyDamageEnabled() ? 1 : 0;
    return def;
}

WarningIndicatorDef whirlwindCone(bool hard, const Sector& sector)
{
    // Hard mode doubles the damage from 15 to 30 and widens the reach from 4.8 to 5.6. Point and
    // angle come from the same sector entry that places the effects actor in buildWhirlwind, so
    // the three stay aligned as long as the table is the only place they are changed.
    WarningIndicatorDef def = meleeCone(hard ? 5.6f : 4.8f, hard ? 30.0f : 15.0f, 0.7f);
    def.mbOnSelected = 1;
    def.mbConeAtPosition = 1;
    def.mPosition.setCallback(sector.mpfnPoint);
    def.mRotation = G::makeFloatValue(sector.mAngle);
    return def;
}

WarningIndicatorDef biteWarning(bool hard, bool second)
{
    // The first bite reaches 5.5 in both modes; the second reaches 5.8, or 6.0 in hard mode. The
    // durations 0.7 and 0.9 are repeated as tempo waits in buildBite and have to be changed there
    // as well.
    const float radius = second ? (hard ? 6.0f : 5.8f) : 5.5f;
    WarningIndicatorDef def = meleeCone(radius, 10.0f, second ? 0.9f : 0.7f);
    def.mbOnOwner = 1;
    return def;
}

// The whirlwind's lunge: 4.0 along the facing in 0.5 s, cut at walls (side
// rays too), left off the navigation mesh, its end kept as the landing
// point; computed only, or run.
G::DashParams whirlwindLunge(bool move)
{
    G::DashParams dash;
    dash.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, 4.0f);
    dash.setDuration(0.5f);
    dash.setSkipWallCheck(false);
    dash.setWideWallCheck();
    dash.setFollowNavMesh(false);
    dash.setPositionVariable(kLandingPoint);
    // The planning pass still works out the end point and stores it, but leaves the boss where he
    // is. The warnings can so be laid along the path before the real lunge starts.
    if (!move)
        dash.setNoAction();
    return dash;
}

void hardModeCones(G::Timeline& list, WarningIndicatorDef hard, WarningIndicatorDef normal)
{
    hardModeLists(list, WarningIndicators::spawnCone(hard), WarningIndicators::spawnCone(normal));
}

void hardModeHits(G::Timeline& list, const WarningIndicatorDef& hard, const WarningIndicatorDef& normal)
{
    // Takes the same definitions as the warnings, so an attack should pass one definition, or two
    // equal calls, to hardModeCones and here. The damage is scaled through the callback when the
    // hit happens and not fixed when the ability is built.
    hardModeLists(list, TargetQuery::fromDefinition(hard, false, &EnemyScaling::projectionScale),
                  TargetQuery::fromDefinition(normal, false, &EnemyScaling::projectionScale));
}

// The spin's effect at the boss's origin, following him, its emitters
// stopped at the end.
void tailSpin(G::Timeline& list, float radius)
{
    G::PfxParams spin;
    spin.setPath(kTailSpinPfx).setAttachOrigin().setFollow(true).setKillAtEnd(false);
    spin.setRadius(radius);
    Steps::playPfx(list, spin);
}

void bitePfx(G::Timeline& list, const char* path)
{
    G::PfxParams bite;
    bite.setPath(path).setAttachOrigin();
    bite.setColorFloat(0.4f, 0.7f, 0.0f);
    bite.setRadius(3.0f);
    Steps::playPfx(list, bite);
}

// ---- pummel and foot slam terms ------------------------------------------------

constexpr const char* kPummelPfx = "build://Effects/Characters/Enemies/MireFang/Pummel/Pummel.pfx";
constexpr const char* kSlamPrep = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Slam_Prep";
constexpr const char* kSlam = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Slam";
constexpr const char* kStomp = "event:/Combat/BOSSES/MireFang/Combat_MireFang_Stomp_01";

// A ground circle at the boss's locator (its effect at the joint of the
// same name): warned for `seconds` x tempo on an effects actor, then 0x2000
// damage to everyone inside, his allies too unless the encounter spares
// them when the ability is built.
WarningIndicatorDef groundCircle(const char* locator, float radius, float damage, float seconds)
{
    WarningIndicatorDef def = baseShape(seconds);
    def.mRadius = G::makeFloatValue(radius);
    def.mFillDelay = G::makeFloatValue(0.4f);
    def.mDamage = G::makeFloatValue(damage);
    def.mDamageOptions = TargetQuery::kShapeDamageFlags;
    def.mpLocator = locator;
    def.mpPfxJoint = locator;
    def.mpPfxPath = kPummelPfx;
    def.mbHitAllTeams = ShotHelpers::allyDamageEnabled() ? 1 : 0;
    return def;
}

// One blow of the pummel: the circle's radius in normal and in hard mode, and the seconds at
// normal tempo for which it is warned. buildPummel waits for the same number of seconds before it
// deals the damage.
struct PummelHit {
    float mRadius;
    float mHardRadius;
    float mSeconds;
};
// The circles grow from blow to blow. At normal tempo the blows land 1.4, 3.1 and 4.8 s after the
// first warning appears, since each warning starts when the blow before it has landed.
constexpr PummelHit kPummelHits[] = {{3.5f, 4.0f, 1.4f}, {3.7f, 4.8f, 1.7f}, {4.4f, 5.6f, 1.7f}};

void hardModeWarnings(G::Timeline& list, WarningIndicatorDef hard, WarningIndicatorDef normal)
{
    hardModeLists(list, WarningIndicators::spawn(hard), WarningIndicators::spawn(normal));
}

void hardModeSlams(G::Timeline& list, const WarningIndicatorDef& hard, const WarningIndicatorDef& normal)
{
    hardModeLists(list, TargetQuery::fromDefinitionShort(hard, false, &EnemyScaling::projectionScale),
                  TargetQuery::fromDefinitionShort(normal, false, &EnemyScaling::projectionScale));
}

void playAtTempo(G::Timeline& list, const char* animation)
{
    // The animation runs at the rate that also governs tempoWait, which keeps its blows in step
    // with the waits and the time-scaled warnings.
    G::PlayAnimationParams record;
    record.init(hashFnv1a(animation));
    record.setSpeed(ThornKeep::attackRate());
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// The names are what the game asks for by hash. The bite that ends the chase uses the shared
// constant kChaseSuccess, because successQueue hashes the same string and a name that differed in
// one letter would not be found. The table is not const, as linkDefinitions takes it as a writable
// span.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Mirefang_Spawn", &abilityThunk<&buildSpawn>, nullptr},
    {"Mirefang_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Mirefang_Hit_Reaction", &abilityThunk<&buildHitReaction>, nullptr},
    {"Mirefang_Charge", &abilityThunk<&buildCharge>, nullptr},
    {"Mirefang_ChaseLunge", &abilityThunk<&buildChaseLunge>, nullptr},
    {kChaseSuccess, &abilityThunk<&buildChaseLungeSuccess>, nullptr},
    {"Mirefang_Whirlwind", &abilityThunk<&buildWhirlwind>, nullptr},
    {"Mirefang_Bite", &abilityThunk<&buildBite>, nullptr},
    {"Mirefang_Growl", &abilityThunk<&buildGrowl>, nullptr},
    {"Mirefang_Enrage", &abilityThunk<&buildEnrage>, nullptr},
    {"Mirefang_Pummel", &abilityThunk<&buildPummel>, nullptr},
    {"Mirefang_FootSlam", &abilityThunk<&buildFootSlam>, nullptr},
    {"Mirefang_DiveIntoWater", &abilityThunk<&buildDiveIntoWater>, nullptr},
    {"Mirefang_DiveOutOfWater", &abilityThunk<&buildDiveOutOfWater>, nullptr},
    {"Mirefang_Ambush_Setup", &abilityThunk<&buildAmbushSetup>, nullptr},
    {"Mirefang_Ambush", &abilityThunk<&buildAmbush>, nullptr},
    {"Mire_Ambush_ClearStateBuffs", &abilityThunk<&buildClearAmbushState>, nullptr},
};
// Stops the build when a row is dropped or added without the count being changed on purpose; a
// lost row would otherwise show only when the game asks for its name.
static_assert(std::size(gAbilities) == 17);

// Rows with the marker thunk have no behaviour of their own and matter by being present, as the
// waves variant does for MirefangConditions::wavesVariant. Several names share one builder: the
// common and hard waves, the two ambush warnings, and two of the three post-boss boosts.
G::BuffDefinitionRecord gBuffs[] = {
    {kHardMode, &buffThunk<&buildHardMode>, nullptr},
    {"Buff_Boss_Mirefang_RangeSuppressor", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Enrage", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_EnrageModifiers", &buffThunk<&buildEnrageModifiers>, nullptr},
    {"Buff_Boss_Mirefang_Variant_Lightning", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Variant_Rats", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Variant_Waves", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Variant_GrimVelks", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Variant_Waves_Activated", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Phase1", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Phase2", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_Phase3", &markerBuffThunk, nullptr},
    {"Buff_Boss_Mirefang_PostZorva", &buffThunk<&BossBuffs::buildPostBoss>, nullptr},
    {"Buff_Boss_Mirefang_PostTW", &buffThunk<&BossBuffs::buildPostBoss>, nullptr},
    {"Buff_Boss_Mirefang_PostMorthane", &buffThunk<&BossBuffs::buildPostBossStrong>, nullptr},
    {kMultiKillCounter, &buffThunk<&buildMultiKillCounter>, nullptr},
    {kStatSetter, &buffThunk<&buildStatSetter>, nullptr},
    {kHitReactionBuff, &buffThunk<&buildHitReactionBuff>, nullptr},
    {kPersistent, &buffThunk<&buildPersistent>, nullptr},
    {"Buff_Wave_Common", &buffThunk<&buildWave>, nullptr},
    {"Buff_Wave_Hard", &buffThunk<&buildWave>, nullptr},
    {"Buff_AmbushWarning_Common", &buffThunk<&buildAmbushWarning>, nullptr},
    {"Buff_AmbushWarning_Hard", &buffThunk<&buildAmbushWarning>, nullptr},
    {"Buff_DivePreview", &buffThunk<&buildDivePreview>, nullptr},
    {"Buff_MirefangMarker_DiveIn", &buffThunk<&buildDiveInMarker>, nullptr},
    {"Buff_MirefangMarker_DiveOut", &buffThunk<&buildDiveOutMarker>, nullptr},
    {kWavePierce, &buffThunk<&buildWavePierce>, nullptr},
    {kEndedInWater, &markerBuffThunk, nullptr},
    {kEndedInCollision, &markerBuffThunk, nullptr},
};
static_assert(std::size(gBuffs) == 29);

G::ShotDefinitionRecord gShots[] = {
    {kChargeShot, &shotThunk<&buildChargeShot>, nullptr},
    {kChargeShotHard, &shotThunk<&buildChargeShotHardMode>, nullptr},
    {kAmbushChargeShot, &shotThunk<&buildAmbushChargeShot>, nullptr},
    {kWaveShotNorthSouth, &shotThunk<&buildWaveShotNorthSouth>, nullptr},
    {kWaveShotEastWest, &shotThunk<&buildWaveShotEastWest>, nullptr},
};
static_assert(std::size(gShots) == 5);

struct Linker {
    Linker()
    {
        // This runs during static initialisation, where the order between source files is not
        // fixed. The statics are therefore initialised here explicitly, before any definition is
        // linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Has to stay below the three tables. Objects in one source file are initialised in the order they
// are written, so the tables are complete when this constructor reads them.
const Linker gLinker;

} // namespace

bool isRatOfKind(const G::CActor* actor, uint32_t kind)
{
    if (!actor)
        return false;
    // The record has to reach 20 bytes past the statistics offset, enough for the five 32-bit
    // entries read below, the last of them at offset 16. An actor without a valid row counts as no
    // rat.
    const DesignRecord row(Tuning::rowForActor(actor), ActorLayout::kStatistics + 20);
    if (!row.isValid())
        return false;
    // The kind may stand in any of the five entries, so all are searched. One row can therefore
    // answer true for more than one kind.
    for (uint32_t i = 0; i < 5; ++i)
        if (row.readU32(ActorLayout::kStatistics + 4 * i) == kind)
            return true;
    return false;
}

// ---- buffs --------------------------------------------------------------------------

void buildHardMode(G::CBuff* buff)
{
    // The refill comes after the raised maximum, so the boss is filled up to the new value. In the
    // reverse order he would enter the fight with part of the larger bar empty.
    BossBuffs::appendMaximumHealth(buff, 3.0f);
    BossBuffs::appendRefill(buff);
    BossBuffs::appendDamageShare(buff, 1.0f);
}

void buildEnrageModifiers(G::CBuff* buff) { BossBuffs::appendDamageShare(buff, 0.25f); }

void buildPersistent(G::CBuff* buff)
{
    static constexpr const char* kOthers[] = {"Buff_Standard_HitReaction",   "Buff_Boss",
                                              "Buff_Boss_HitReaction_Mirefang", "Buff_ActorScaling_Radar",
                                              "Buff_Currency_GrantOnDeath",  "Buff_EnemyActor"};
    BossBuffs::appendPersistentSet(buff, 17, kOthers);

    G::DeathTrigger kill;
    // Only kills made by the boss himself count towards the rat events and the streak; a rat
    // killed by a player does not pass this trigger.
    kill.requireKillerIsBearer();
    G::BuffScript* kills = Steps::operation(buff, kill);
    if (!kills)
        return;
    const G::ActorOfInterestParams dead{0};
    Steps::block(kills, hashFnv1a("BB_SelectActorOfInterest"), &dead);
    using KindTest = bool (*)(G::EvalContext&);
    const std::pair<KindTest, uint32_t> kinds[] = {{&victimIsRat<kSmallRat>, kRatKilledSmall},
                                                   {&victimIsRat<kLargeRat>, kRatKilledLarge},
                                                   {&victimIsRat<kMassiveRat>, kRatKilledMassive}};
    G::BuildingBlockList root;
    // The three tests are independent and not an else chain. A victim whose row lists two of the
    // kinds raises both events and adds to the counter twice.
    for (const auto& [test, event] : kinds) {
        G::BuildingBlockList then;
        G::CustomLevelEventParams raised;
        raised.mEvent = G::makeIntValue(static_cast<int32_t>(event));
        raised.mActorAKind = 1; // the bearer
        raised.mActorBKind = 0;
        Steps::block(then, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
        // Each kill applies the counter for 0.8 s, so a streak goes on only while the next kill
        // comes within the counter's time. The tally is made when it runs out, in
        // buildMultiKillCounter.
        G::ApplyBuffParams counter = Steps::bearerApply(hashFnv1a(kMultiKillCounter), 0.8f);
        Steps::block(then, G::BB_ApplyBuff::kHash, &counter);
        G::BuildingBlockList none;
        Steps::ifBlock(root, FunctionCondition::create(test), then, none);
    }
    kills->addBlocks(std::move(root));
}

void buildMultiKillCounter(G::CBuff* buff)
{
    Steps::expandOnReapply(buff);
    // Nothing is reported while the streak is still growing. The time-out is the first moment when
    // the stack count is final, so a streak is reported once and not at each kill.
    G::BuffScript* expired = Steps::operation(buff, G::OnTimeOutTrigger());
    if (!expired)
        return;
    G::BuildingBlockList root;
    const std::pair<bool (*)(G::EvalContext&), uint32_t> reports[] = {
        {&serverCountAbove<4>, kRatMultiKillPenta}, {&serverCountAbove<9>, kRatMultiKillDeca}};
    // Both thresholds are tested on their own: a streak of 4 raises nothing, one of 7 raises the
    // first event, and one of 12 raises both.
    for (const auto& [test, event] : reports) {
        G::BuildingBlockList then;
        G::CustomLevelEventParams raised;
        raised.mEvent = G::makeIntValue(static_cast<int32_t>(event));
        raised.mActorAKind = 1;
        raised.mActorBKind = 0;
        Steps::block(then, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
        G::BuildingBlockList none;
        Steps::ifBlock(root, FunctionCondition::create(test), then, none);
    }
    // The players have to be selected before the setter is applied, because it goes to the
    // selection. This stands outside the thresholds, so a streak of 2 also reaches the players'
    // statistics.
    Steps::selectWith(root, &ActorQueries::configurePlayerActors);
    G::ApplyBuffParams setter = Steps::bearerApply(hashFnv1a(kStatSetter), 0.4f);
    setter.mTarget = G::kTargetsSelection;
    setter.mIntParam1.setCallback(&counterStacks);
    Steps::block(root, G::BB_ApplyBuff::kHash, &setter);
    expired->addBlocks(std::move(root));
}

void buildStatSetter(G::CBuff* buff)
{
    G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger());
    if (!applied)
        return;
    BuffStatParams best;
    best.mTargetKind = G::kTargetsOwner;
    G::TypedValue32 value;
    // The callback has already taken the larger of the new and the stored value, so the block can
    // write its result without a comparison of its own.
    value.setCallback(&bestMultiKill);
    best.mEntry.make(kMultiKillStat, 0, G::makeIntValue(0)).setSecondSource3(value);
    Steps::block(applied, hashFnv1a("BB_SetPlayerStat"), &best);
}

void buildHitReactionBuff(G::CBuff* buff)
{
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList alive;
    BossBuffs::appendHitImpacts(alive, 0.1f, 1.0f, 0.3f);
    {
        G::BuildingBlockList staggered;
        // The shake is queued as an ability of its own and only for a hit that meets the stagger
        // condition. Other hits the boss survives give the impact effects alone.
        G::QueueAbilityBlockParams queue;
        queue.mAbility = hashFnv1a("Mirefang_Hit_Reaction");
        queue.mDelay = G::makeFloatValue(0.0f);
        Steps::block(staggered, kBuffQueueAbility, &queue);
        G::BuildingBlockList none;
        Steps::ifBlock(alive, BuffStackCondition::create(hashFnv1a("Buff_Stagger_Power"), 0, 0), staggered, none);
    }
    // The stagger buff is removed after the condition above has read it. If it were removed
    // earlier the reaction would not be queued, and if it were left in place the next hit would
    // find it again.
    Steps::cancelBlock(alive, hashFnv1a("Buff_Stagger_Power"));
    G::BuildingBlockList root;
    // Left empty on purpose in the condition below: a hit that kills gives neither impacts nor a
    // hit reaction, which leaves the boss to his death ability.
    G::BuildingBlockList dead;
    // The health the hit leaves is read: the hit's damage is written off
    // after its triggers run.
    Steps::ifBlock(root, FunctionCondition::create(&HitReactions::isAliveAfterHit), alive, dead);
    hit->addBlocks(std::move(root));
}

// ---- the frame ----------------------------------------------------------------------

void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::ApplyBuffParams stance = forTheRun("Buff_IncreaseStance");
    const G::ApplyBuffParams intangible = forTheRun("Buff_Intangibility");
    const G::ApplyBuffParams noPlaque = forTheRun("Buff_HidePlaque");
    G::PlayAnimationParams animation;
    animation.init(hashFnv1a("spawn"));
    animation.setSpeed(G::makeFloatValue(1.0f));
    G::PfxParams burrow;
    // The burst is neither attached to the boss nor follows him, so it stays at the spot where he
    // came up. It lasts 3.0 s, longer than the 1.3 s the spawn waits.
    burrow.setPath(kBurrowOutPfx).setAttachOrigin().setFollow(false).setParentToActor(false);
    burrow.setDuration(3.0f);
    const G::SoundParams sound = ThornKeep::sound(kSpawnSound);
    const G::ValueSource wait = ThornKeep::fixedWait(1.3f);
    // The position in this array is what tells appendStandardSpawn which record is which. The
    // entries are untyped pointers, so the compiler will not notice two that are swapped. The
    // third slot is passed as null.
    const void* records[] = {&kLock,     &kBlock,  nullptr, &stance, &intangible, &noPlaque,
                             &animation, &burrow,  &sound,  &wait,   &kUnlock,    &kUnblock};
    SpawnNodes::appendStandardSpawn(ability->mTimeline, records);
}

void buildDeath(G::CAbility* ability)
{
    if (ability)
        BossDeath::appendSequence(ability->mTimeline,
                                  {kDeathEvent, kDeathSound, 2.5f, &MirefangConditions::hasTeleportOutBuff});
}

void buildHitReaction(G::CAbility* ability)
{
    // Only the mesh shakes. No lock is taken, so there is none to release at the end.
    if (ability)
        Steps::shakeMesh(ability->mTimeline, 0.4f, 0.2f, 59.0f);
}

// ---- the charge ---------------------------------------------------------------------

void buildCharge(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    Steps::wait(list, 0.2f);
    faceOnce(list);
    flash(list, 0.45f);
    {
        // The line is shown after the last facing step and lasts as long as the 0.8 s tempo wait
        // below, so it ends when the boss starts to move.
        WarningIndicatorDef hard = chargeLine(true);
        WarningIndicatorDef normal = chargeLine(false);
        hardModeLists(list, WarningIndicators::spawnLine(hard, kRecordRotation),
                      WarningIndicators::spawnLine(normal, kRecordRotation));
    }
    {
        G::PlayAnimationParams charge;
        charge.init(hashFnv1a("charge"));
        charge.setSpeed(ThornKeep::attackRate());
        Steps::add(list, PresentationKind::kPlayAnimation, &charge);
    }
    Steps::sound3D(list, kLungePrep);
    tempoWait(list, 0.8f);
    Steps::sound3D(list, kLungeSound);
    {
        // At 30 units per second the 9.0 take 0.3 s. Walls cut the dash short, and unlike the
        // lunges of the whirlwind and the bite it keeps to the navigation mesh.
        G::DashParams dash;
        dash.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, 9.0f);
        dash.setSpeed(30.0f);
        dash.setMaximumDistance(10.0f);
        dash.setSkipWallCheck(false);
        dash.setWideWallCheck();
        dash.setFollowNavMesh(true);
        Steps::add(list, K::kDash, &dash);
    }
    {
        // The dash itself deals no damage; the shot fired here does. The hard-mode shot has a
        // radius of 2.6 and deals 30, the normal one 2.2 and 15.
        G::Timeline then;
        G::ShootProjectileParams hard(hashFnv1a(kChargeShotHard), hashFnv1a("Shot_Default"));
        hard.aimTowardAbilityTarget();
        Steps::add(then, K::kShootProjectile, &hard);
        G::Timeline otherwise;
        G::ShootProjectileParams normal(hashFnv1a(kChargeShot), hashFnv1a("Shot_Default"));
        normal.aimTowardAbilityTarget();
        Steps::add(otherwise, K::kShootProjectile, &normal);
        Steps::branch(list, FunctionCondition::create(&MirefangConditions::hardMode), then, otherwise);
    }
    // The boss stays locked for this long after the charge, which is the opening the players get.
    tempoWait(list, 1.6f);
    closing(list);
}

void buildChargeShot(G::CShot* shot, void* presentation) { buildChargeShotOf(shot, presentation, 2.2f, 15.0f); }

void buildChargeShotHardMode(G::CShot* shot, void* presentation)
{
    buildChargeShotOf(shot, presentation, 2.6f, 30.0f);
}

// ---- the chase lunge ----------------------------------------------------------------

void buildChaseLunge(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    {
        // The steps below run only while the variable is 0, so it is set before the first of them
        // is tested.
        const G::AbilityModifyVariableParams reset = setReached(0);
        Steps::add(list, kModifyInt, &reset);
    }
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    flash(list, 0.45f);
    Steps::playAnimation(list, hashFnv1a("chase_lunge_start"));
    Steps::sound3D(list, kChargeBite);
    Steps::levelEvent(list, kChaseLungeStarted);
    Steps::wait(list, 0.2f);
    {
        // The warning covers the whole chase: 0.5 s before the run begins and 2.6 s of running,
        // 3.1 s together. When the number of steps or their 0.1 s wait changes, this duration and
        // the 2.6 in appendChaseStep have to follow.
        WarningIndicatorDef hard = biteCone(true, 3.1f);
        WarningIndicatorDef normal = biteCone(false, 3.1f);
        hardModeLists(list, WarningIndicators::spawnCone(hard), WarningIndicators::spawnCone(normal));
    }
    Steps::wait(list, 0.5f);
    Steps::playAnimation(list, hashFnv1a("chase_lunge_loop"), 3);
    {
        // The speed is bound to this ability's run and goes when it ends, so the bite that follows
        // lunges at its own speed.
        G::ApplyBuffParams speed = forTheRun("Buff_SelfSpeed");
        speed.mFloatParam1 = G::makeFloatValue(9.0f);
        Steps::add(list, K::kApplyBuff, &speed);
    }
    for (uint32_t i = 0; i < kChaseSteps; ++i)
        appendChaseStep(list, i);
    {
        const G::DashParams hold = stay();
        Steps::add(list, K::kDash, &hold);
        // This also queues the bite when the steps run out before the target was reached. After an
        // early success the same lines are passed again, and the flag set in successQueue keeps a
        // second bite from being queued.
        const G::QueueAbilityBlockParams queue = successQueue();
        Steps::add(list, kQueueAbility, &queue);
    }
    Steps::wait(list, 0.1f);
    closing(list);
}

void buildChaseLungeSuccess(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The bite is an ability of its own, and the chase releases its locks when it closes. They
    // have to be taken again here.
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    // Comes before the lunge because the dash asks for the boss's facing as its direction.
    faceOnce(list);
    {
        // 7.0 units at 14 per second take 0.5 s, the same time as the warning below and the tempo
        // wait before the hit. The lunge therefore ends about when the bite lands, at normal
        // tempo.
        G::DashParams lunge;
        lunge.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, 7.0f);
        lunge.setSpeed(14.0f);
        lunge.setSkipWallCheck(false);
        lunge.setWideWallCheck();
        lunge.setFollowNavMesh(false);
        lunge.setPositionVariable(kLandingPoint);
        Steps::add(list, K::kDash, &lunge);
    }
    {
        WarningIndicatorDef hard = biteCone(true, 0.5f);
        WarningIndicatorDef normal = biteCone(false, 0.5f);
        hardModeLists(list, WarningIndicators::spawnCone(hard), WarningIndicators::spawnCone(normal));
    }
    flash(list, 0.35f);
    Steps::playAnimation(list, hashFnv1a("chase_lunge_end"));
    {
        G::PfxParams bite;
        bite.setPath(kBitePfx).setAttachOrigin();
        bite.setColorFloat(0.4f, 0.7f, 0.0f);
        bite.setRadius(3.0f);
        Steps::playPfx(list, bite);
    }
    tempoWait(list, 0.5f);
    {
        const G::ShakeCameraParams thump = shake(3);
        Steps::add(list, K::kShakeCamera, &thump);
    }
    Steps::sound3D(list, kBiteSound);
    // Built from the same calls as the warning above, so that radius and angle match what was
    // shown.
    hardModeLists(list, TargetQuery::fromDefinition(biteCone(true, 0.5f), false, &EnemyScaling::projectionScale),
                  TargetQuery::fromDefinition(biteCone(false, 0.5f), false, &EnemyScaling::projectionScale));
    Steps::add(list, K::kClearSelection, nullptr);
    tempoWait(list, 1.4f);
    Steps::add(list, K::kClearSelection, nullptr);
    closing(list);
}

// ---- the whirlwind and the bite ----------------------------------------------------

void buildWhirlwind(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    Steps::wait(list, 0.2f);
    faceOnce(list);
    flash(list, 0.45f);
    Steps::playAnimation(list, hashFnv1a("whirlwind"));
    Steps::sound3D(list, kLungePrep);
    Steps::wait(list, 0.2f);
    {
        // Has to come before the warning loop: the sector points are fractions of the way to the
        // landing point, which this step stores.
        const G::DashParams plan = whirlwindLunge(false);
        Steps::add(list, K::kDash, &plan);
    }
    // The selection is emptied first in each pass, so the actor spawned for one sector is not
    // carried into the next. The wait of 0.1 s spreads the warnings over half a second and makes
    // the sweep visible.
    for (const Sector& sector : kSectors) {
        Steps::add(list, K::kClearSelection, nullptr);
        behaviorList(list, EffectsLocator::spawnAtPoint(sector.mpfnPoint, false, 0.0f, sector.mAngle));
        hardModeCones(list, whirlwindCone(true, sector), whirlwindCone(false, sector));
        Steps::wait(list, 0.1f);
    }
    Steps::add(list, K::kClearSelection, nullptr);
    {
        G::Timeline then;
        // The effect's radius is 1.1 times that of the cones: 5.6 gives 6.16 in hard mode and 4.8
        // gives 5.28 otherwise. Change it together with whirlwindCone.
        tailSpin(then, 6.16f);
        G::Timeline otherwise;
        tailSpin(otherwise, 5.28f);
        Steps::branch(list, FunctionCondition::create(&MirefangConditions::hardMode), then, otherwise);
    }
    Steps::sound3D(list, kLungeSound);
    {
        const G::DashParams lunge = whirlwindLunge(true);
        Steps::add(list, K::kDash, &lunge);
    }
    // Same order and same 0.1 s spacing as the warnings, so each sector has equally long between
    // its warning and its hit.
    for (const Sector& sector : kSectors) {
        Steps::add(list, K::kClearSelection, nullptr);
        hardModeHits(list, whirlwindCone(true, sector), whirlwindCone(false, sector));
        Steps::wait(list, 0.1f);
    }
    Steps::wait(list, 1.2f);
    closing(list);
}

void buildBite(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    Steps::wait(list, 0.2f);
    faceOnce(list);
    hardModeCones(list, biteWarning(true, false), biteWarning(false, false));
    flash(list, 0.35f);
    {
        G::PlayAnimationParams bite;
        bite.init(hashFnv1a("bite"));
        bite.setSpeed(ThornKeep::attackRate());
        Steps::add(list, PresentationKind::kPlayAnimation, &bite);
    }
    bitePfx(list, kBitePfx);
    Steps::sound3D(list, kBitePrep);
    tempoWait(list, 0.7f);
    Steps::sound3D(list, kBiteSound);
    hardModeHits(list, biteWarning(true, false), biteWarning(false, false));
    // The second cone appears as the first bite lands. At normal tempo the bites come 0.7 and 1.6
    // s after the first warning, and another 0.9 s pass before the boss is free.
    hardModeCones(list, biteWarning(true, true), biteWarning(false, true));
    Steps::add(list, K::kClearSelection, nullptr);
    tempoWait(list, 0.9f);
    Steps::sound3D(list, kBiteSound);
    hardModeHits(list, biteWarning(true, true), biteWarning(false, true));
    bitePfx(list, kBite2Pfx);
    tempoWait(list, 0.9f);
    Steps::add(list, K::kClearSelection, nullptr);
    closing(list);
}

// ---- the pummel and the foot slam ----------------------------------------------------

void buildPummel(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    Steps::wait(list, 0.2f);
    faceOnce(list);
    playAtTempo(list, "pummel");
    const G::ShakeCameraParams rumble = shake(3);
    for (const PummelHit& hit : kPummelHits) {
        // The two definitions are used for the warning and again for the blow after the wait, so
        // the circle that was shown is the one that hurts. Hard mode changes the radius alone; the
        // damage is 10 in both.
        const WarningIndicatorDef hard = groundCircle(kPummelLocator, hit.mHardRadius, 10.0f, hit.mSeconds);
        const WarningIndicatorDef normal = groundCircle(kPummelLocator, hit.mRadius, 10.0f, hit.mSeconds);
        hardModeWarnings(list, hard, normal);
        Steps::sound3D(list, kSlamPrep);
        tempoWait(list, hit.mSeconds);
        hardModeSlams(list, hard, normal);
        Steps::sound3D(list, kSlam);
        Steps::add(list, K::kShakeCamera, &rumble);
    }
    tempoWait(list, 0.6f);
    closing(list);
}

void buildFootSlam(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    Steps::wait(list, 0.1f);
    faceOnce(list);
    playAtTempo(list, "footslam");
    // One blow, built like those of the pummel. Hard mode widens the circle from 5.3 to 6.3 and
    // leaves the damage at 15; the 1.0 s has to equal the wait before the hit.
    const WarningIndicatorDef hard = groundCircle(kFootSlamLocator, 6.3f, 15.0f, 1.0f);
    const WarningIndicatorDef normal = groundCircle(kFootSlamLocator, 5.3f, 15.0f, 1.0f);
    hardModeWarnings(list, hard, normal);
    Steps::sound3D(list, kStomp);
    tempoWait(list, 1.0f);
    hardModeSlams(list, hard, normal);
    const G::ShakeCameraParams rumble = shake(3);
    Steps::add(list, K::kShakeCamera, &rumble);
    tempoWait(list, 0.8f);
    closing(list);
}

// ---- the growl and the enrage ------------------------------------------------------

void buildGrowl(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    // One roar takes 2.0 s, 0.6 before the sound and 1.4 after it. The wave event is raised inside
    // the loop, so the level hears it once for each roar.
    for (uint32_t roar = 0; roar < kGrowlRoars; ++roar) {
        Steps::playAnimation(list, hashFnv1a("growl"));
        growlEffect(list);
        Steps::sound3D(list, kRoarPrep);
        Steps::wait(list, 0.6f);
        Steps::sound3D(list, kRoar);
        const G::ShakeCameraParams rumble = shake(3);
        Steps::add(list, K::kShakeCamera, &rumble);
        hardModeEvent(list, kGrowlWavesHard, kGrowlWavesCommon);
        // True on the last pass alone, where the roar sound is added a second time.
        if (roar + 1 == kGrowlRoars)
            Steps::sound3D(list, kRoar);
        Steps::wait(list, 1.4f);
    }
    Steps::wait(list, 0.1f);
    closing(list);
}

void buildEnrage(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    // The marker goes on at once, so conditions that look for the enrage see it during the
    // animation. The damage bonus follows 1.2 s later, together with the long roar.
    Steps::applyBuff(list, "Buff_Boss_Mirefang_Enrage");
    Steps::playAnimation(list, hashFnv1a("enrage"));
    growlEffect(list);
    Steps::sound3D(list, kRoarPrep);
    Steps::wait(list, 1.2f);
    const G::ShakeCameraParams rumble = shake(3);
    Steps::add(list, K::kShakeCamera, &rumble);
    Steps::sound3D(list, kRoarLong);
    Steps::applyBuff(list, "Buff_Boss_Mirefang_EnrageModifiers");
    Steps::levelEvent(list, kEnraged);
    Steps::wait(list, 1.4f);
    Steps::add(list, K::kShakeCamera, &rumble);
    {
        // Hard mode takes precedence over the waves variant. A hard boss raises the hard event
        // even when he carries the variant's marker; the variant is tested only in the other
        // branch, and without either buff the common event is raised.
        G::Timeline waves;
        Steps::levelEvent(waves, kAutoWavesDanceDanceEvolution);
        G::Timeline common;
        Steps::levelEvent(common, kAutoWavesCommon);
        G::Timeline otherwise;
        Steps::branch(otherwise, FunctionCondition::create(&MirefangConditions::wavesVariant), waves, common);
        G::Timeline hard;
        Steps::levelEvent(hard, kAutoWavesHard);
        Steps::branch(list, FunctionCondition::create(&MirefangConditions::hardMode), hard, otherwise);
    }
    Steps::wait(list, 1.7f);
    closing(list);
}

// These are views of the static tables and not copies. They stay valid for as long as the program
// runs, and they show the rows as the linker left them.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Mirefang

// ---- conditions and values ----------------------------------------------------------

namespace MirefangConditions {

bool hardMode(G::TimelineContext& context)
{
    return G::hasBuffStacks(context.getOwnerActor(), hashFnv1a(Mirefang::kHardMode), 0);
}

bool wavesVariant(G::TimelineContext& context)
{
    return G::hasBuffStacks(context.getOwnerActor(), hashFnv1a("Buff_Boss_Mirefang_Variant_Waves"), 0);
}

bool targetInBiteRange(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    // A missing target counts as reached. The chase then stops and goes on to its bite, and does
    // not spend its remaining steps running after nobody.
    if (!target)
        return true;
    if (!boss)
        return false;
    const Vector3 a = boss->getPosition();
    const Vector3 b = target->getPosition();
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    // Squared distances are compared, which saves the root. Height counts as well, so a target
    // straight above the boss can be out of range, and one at exactly the bite range still is.
    return dx * dx + dy * dy + dz * dz < Mirefang::kBiteRange * Mirefang::kBiteRange;
}

bool hasTeleportOutBuff(G::TimelineContext& context) { return RuzzConditions::hasTeleportOutBuff(context); }

} // namespace MirefangConditions

namespace MirefangValues {

void pointAhead(const G::BlockContextRef&, G::CActor* actor, Vector3& out)
{
    // Without an actor the output is left as the caller set it.
    if (!actor)
        return;
    const Vector3 p = actor->getPosition();
    const Vector3 f = actor->getForward();
    // Only the horizontal part of the facing is used, brought to length 1, so a tilted boss still
    // gets a point one unit away at his own height. A facing of 0.3 in x and 0.4 in z has length
    // 0.5 and gives an offset of 0.6 and 0.8. A facing that is almost vertical has no usable
    // direction, and the point then lies along +x.
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    const float fx = length > 1e-4f ? f.x / length : 1.0f;
    const float fz = length > 1e-4f ? f.z / length : 0.0f;
    out = {p.x + fx, p.y, p.z + fz};
}

Vector3 whirlwindSectorPoint(G::TimelineContext& context, uint32_t quarters)
{
    const G::CActor* boss = context.getOwnerActor();
    const Vector3 from = boss ? boss->getPosition() : Vector3::kZero;
    const Vector3 landing = EffectsLocator::storedLandingPoint(context);
    const Vector3 d{landing.x - from.x, landing.y - from.y, landing.z - from.z};
    // When the boss is within 0.01 of the landing point, every sector point is his own position.
    // This covers a lunge stopped at once by a wall as well as one already finished.
    if (d.x * d.x + d.y * d.y + d.z * d.z <= 0.01f * 0.01f)
        return from;
    // The fraction is taken from where the boss stands now. With the boss at x = 2 and the landing
    // point at x = 6, one quarter gives x = 3 and four quarters give the landing point itself.
    const float f = static_cast<float>(quarters) / 4.0f;
    return {from.x + d.x * f, from.y + d.y * f, from.z + d.z * f};
}

Vector3 chaseTargetPoint(G::TimelineContext& context)
{
    Vector3 out;
    // The shared pursuit function is written for block contexts and returns its point through a
    // parameter. This wraps it in the form that a dash's destination callback needs.
    DaggerKunai::pursuitPoint(G::BlockContextRef(context), context.getOwnerActor(), out);
    return out;
}

} // namespace MirefangValues

} // namespace Kiv::Solvane
