// The dagger fighter's stabby pursuit and its stab.
#include "Common/Behaviors/MonsterBehaviors/DaggerMelee.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <bit>

namespace Kiv::Solvane::DaggerMelee {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr const char* kGlintPfx =
    "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_Glint/ThornKeep_Daggers_Glint.pfx";
constexpr const char* kShankPfx =
    "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_Shank/ThornKeep_Daggers_Shank.pfx";
constexpr uint32_t kRunStartAnimation = 0xb0ddccb1; // "stabrun_start"
constexpr uint32_t kRunAnimation = 0xfb3890e4;      // "stabrun_run"
constexpr uint32_t kRunStopAnimation = 0xccff5691;
constexpr uint32_t kAttackAnimation = 0x8130103b;   // "stabrun_attack"
constexpr uint32_t kHopAnimation = 0xe237335c;
constexpr uint32_t kAddTarget = 0x54948bc0;         // AB_AddTargetToSelection
// Hashed from the element's name at compile time, so the spelling must match exactly; a typo would
// still compile and yield another kind.
constexpr uint32_t kModifyInt = hashFnv1a("AB_ModifyInt");
constexpr uint32_t kQueue = hashFnv1a("AB_QueueAbility");
// 0.9 as the indicator's time is stored.
constexpr uint32_t kIndicatorTimeBits = 0x3f666667;

// Indexed by variantIndex through variantColors. The first value of a row tints the effect and the
// second goes to its "Color2" parameter. Row 2 belongs to the variant that also gets its own
// warning colour kind and the kStabbyShadow follow-up.
constexpr DaggerVariantColors kColors[3] = {
    {0xff99ccb3, 0xffcc7f33},
    {0xff007fff, 0xff0033ff},
    {0xffff7fbf, 0xffcc4c33},
};

G::TimelineElement* create(uint32_t kind, const void* record) { return G::createTimelineElement(kind, record); }
// Wraps a whole list as a single timeline element. The list is taken by value, so the element is
// created from this function's own object, which stays alive until create returns.
G::TimelineElement* nested(G::TimelineElementList list) { return create(G::AB_BehaviorList::kHash, &list); }

// The flag on the fighter set to the value.
G::AbilityModifyVariableParams setFlag(int32_t value)
{
    // The variable is written in the owner actor's scope, the same one flagClear reads. The flag
    // therefore belongs to the fighter and not to one run of the ability, which is why the pursuit
    // resets it before its first chase step.
    G::AbilityModifyVariableParams modify(kHasReachedTarget);
    modify.targetOwnerActor();
    modify.set(G::makeIntValue(value));
    return modify;
}

// The flag still 0.
G::BlockCondition* flagClear()
{
    // Makes a new condition on each call, so the chase steps, their waits and the stop branch each
    // hold their own. Answers null when the condition can't be created.
    G::CompareCondition* condition = G::CompareCondition::create();
    if (!condition)
        return nullptr;
    condition->mValue.setVariable(kHasReachedTarget, G::kScopeOwnerActor);
    condition->mReference = G::makeIntValue(0);
    condition->mOp = 2;
    return condition;
}

// These two turn a choice already known while building into a condition the timeline can test.
// appendChaseStep uses them to pick the follow-up by variant.
bool isTrue(G::TimelineContext&) { return true; }
bool isFalse(G::TimelineContext&) { return false; }

// The stab lands on its target only while the target's body still reaches
// into the circle the follow-up picked it from (its queue's radius, grown
// as the fighter's other reaches are): a target that got away during the
// strike's wind-up is missed, and the hop back comes all the same.
constexpr float kBodyReach = 0.65f;
// Runs as the condition around the stab's damage, after the strike wait, so it sees where both
// actors stand at that moment. Without an ability, a fighter or a target it answers false and no
// damage is dealt.
bool stabReachesTarget(G::TimelineContext& context)
{
    const G::CActor* fighter = context.getOwnerActor();
    G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    if (!fighter || !target)
        return false;
    const Vector3 from = fighter->getPosition();
    const Vector3 to = target->getPosition();
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    // The queue radius is the one stabbyQueue searches with, so changing kStabbyQueueRadius moves
    // both together. The body adds 0.65 of its radius: a target of body radius 2.0 can stand 1.3
    // further out and still be hit.
    const float reach = kStabbyQueueRadius * EnemyScaling::projectionFactor() + kBodyReach * target->getBodyRadius();
    // Compares squares to spare the root. Height is left out, as just x and z are measured, and a
    // target exactly on the edge counts as hit.
    return dx * dx + dz * dz <= reach * reach;
}

G::ApplyBuffParams onSelf(const char* buff)
{
    G::ApplyBuffParams apply(buff);
    apply.mTarget = G::kTargetsOwner;
    apply.mbTrackApplied = 1;
    return apply;
}

G::PlayAnimationParams plainAnimation(uint32_t hash, uint8_t flags)
{
    G::PlayAnimationParams record;
    record.init(hash);
    // Set after init, so the caller's flags replace whatever init left there.
    record.mFlags = flags;
    return record;
}

G::FacingParams facing(bool firstOption, bool clearSecond)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (firstOption)
        record.setOptionB();
    if (clearSecond)
        record.clearOptionD();
    return record;
}

// The pursuit's warning on the fighter: A for the wind-up, B for the chase.
G::TimelineElementList indicator(uint32_t variantIndex, bool chase)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(kReach);
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    // Variant 2 is drawn with its own colour kind; the other variants share kind 6.
    def.mColourKind = variantIndex == 2 ? 9 : 6;
    // The bit pattern is one step above the float literal 0.9f, which is 0x3f666666, so writing
    // 0.9f here would change the stored value. The chase's 2.0 matches the starting value of the
    // chase dashes.
    def.mDuration = G::makeFloatValue(chase ? 2.0f : std::bit_cast<float>(kIndicatorTimeBits));
    def.mOpacity = G::makeFloatValue(chase ? 1.0f : 0.45f);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mbOnOwner = 1;
    return WarningIndicators::spawn(def);
}

// Where the chase runs: the first selected actor, else 3.0 ahead.
Vector3 chasePoint(G::TimelineContext& context)
{
    Vector3 out;
    // The point comes from the current selection, so the quarry has to be selected before the dash
    // that uses this callback and cleared after it.
    DaggerKunai::pursuitPoint(context, context.getOwnerActor(), out);
    return out;
}

// The pursuit search orders its finds from the fighter.
void fromCaster(G::BlockContextRef context, Vector3& out) { EnemyQueries::casterPosition(context, nullptr, out); }

void backward(G::BlockContextRef context, G::CActor* actor, Vector2& out)
{
    G::TimelineContext* ability = context.ability();
    // The actor handed in wins over the ability's owner. With neither, forward falls back to +x
    // and the result is (-1, 0), so the dash still gets a unit direction.
    const G::CActor* fighter = actor ? actor : (ability ? ability->getOwnerActor() : nullptr);
    const Vector3 f = fighter ? fighter->getForward() : Vector3{1.0f, 0.0f, 0.0f};
    // The 2D direction holds x and z: a fighter facing (0, 0, 1) gets (0, -1).
    out = {-f.x, -f.z};
}

G::QueueAbilityBlockParams stabbyQueue(uint32_t ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = ability;
    queue.mFlags[1] = 1; // queued
    queue.mFlags[4] = 1; // the search's extra option
    queue.mFlags[5] = 1; // an enemy search
    queue.mFallback = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    // The same radius stabReachesTarget measures against later, so the stab is judged by the
    // circle its target was picked from.
    queue.mRange = G::makeFloatValue(kStabbyQueueRadius);
    return queue;
}

void appendGlints(G::Timeline& list, uint32_t variantIndex)
{
    // Right and left need a record each, since the joint is part of the record.
    const G::PfxParams right = glint(variantIndex, true);
    const G::PfxParams left = glint(variantIndex, false);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kPlayPfx, &right},
                                       ElementRecord{AttackStep::kPlayPfx, &left});
}

// Chase step i: the glints on every third step, then one branch on the flag.
void appendChaseStep(G::Timeline& list, uint32_t variantIndex, uint32_t i)
{
    // Steps 0, 3, 6 and so on. The glints go into the outer list, ahead of the flag's branch, so
    // the flag does not gate them.
    if (i % 3 == 0)
        appendGlints(list, variantIndex);
    // The steps are all laid out while building, and the flag decides at run time which of them
    // still act. Once one step has set it, the branches of the later steps are passed over.
    G::AbilityIfParams chasing;
    chasing.mpCondition = flagClear();
    // The reference fills the branch in place. The record must be complete before create receives
    // it at the end of this function.
    G::Timeline& then = chasing.mThen;
    // The ability's own target is tried first; the search below is for when this leaves nothing
    // selected.
    then.append(create(kAddTarget, nullptr));
    {
        G::AbilityIfParams none;
        // The search hangs on the else side, while the reach test further down uses the then side
        // of the same condition. Swapping either side would search with a quarry already in hand,
        // or report a hit on nobody.
        none.mpCondition = Steps::selectionCount(0, 0);
        G::SelectActorsParams quarry;
        quarry.setCircleFilter(&EnemyQueries::pursuitQuery, 0);
        quarry.mpfnSortPoint = &fromCaster;
        none.mElse.append(create(AttackStep::kSelectActorsFromFilter, &quarry));
        then.append(create(AttackStep::kIf, &none));
    }
    {
        G::TypedVector point;
        point.setCallback(&chasePoint);
        G::DashParams run;
        // The second value shrinks by 0.1 a step, as much as each unfinished step waits: 2.0 at
        // step 0, 1.5 at step 5. Changing the step's wait means changing this factor too.
        run.setDestinationPointRaw(point, G::makeFloatValue(2.0f - 0.1f * float(i)), G::makeFloatValue(-0.8f));
        then.append(create(AttackStep::kDash, &run));
    }
    // Drops the quarry the dash ran at. Left selected, it would satisfy the count below and end
    // the chase from any distance.
    then.append(create(AttackStep::kClearSelection, nullptr));
    {
        G::SelectActorsParams reach;
        reach.setCircleFilter(EnemyQueries::meleeFilter, 0x20);
        // The same kReach the warning circle is drawn with, here also scaled by the projection
        // size.
        reach.setRadius(kReach).setRadiusScale(projectionSize());
        then.append(create(AttackStep::kSelectActorsFromFilter, &reach));
    }
    {
        G::AbilityIfParams found;
        found.mpCondition = Steps::selectionCount(0, 0);
        // Setting the flag does three things: it skips this step's wait, the branches of the later
        // steps and the run-stop animation at the end of the pursuit.
        const G::AbilityModifyVariableParams reached = setFlag(1);
        found.mThen.append(create(kModifyInt, &reached));
        G::DashParams hold;
        // Issued after the chase dash of the same step, so the fighter holds its place instead of
        // running on through the target.
        hold.setStayInPlace(1.0f);
        found.mThen.append(create(AttackStep::kDash, &hold));
        G::AbilityIfParams which;
        // The variant is fixed for the whole timeline, so the condition is constant: variant 2
        // queues kStabbyShadow, the others kStabbyNinja.
        which.mpCondition = FunctionCondition::create(variantIndex == 2 ? &isTrue : &isFalse);
        const G::QueueAbilityBlockParams shadow = stabbyQueue(kStabbyShadow);
        const G::QueueAbilityBlockParams ninja = stabbyQueue(kStabbyNinja);
        which.mThen.append(create(kQueue, &shadow));
        which.mElse.append(create(kQueue, &ninja));
        found.mThen.append(create(AttackStep::kIf, &which));
        then.append(create(AttackStep::kIf, &found));
    }
    // Empties the selection for the next step, whose search depends on finding nothing left over
    // from this one.
    then.append(create(AttackStep::kClearSelection, nullptr));
    {
        G::AbilityIfParams still;
        // Tests the flag again because this very step may have set it. For a target reached in
        // step 4, steps 0 to 3 have waited 0.4 in total and step 4 adds nothing.
        still.mpCondition = flagClear();
        const G::ValueSource step = fixedWait(0.1f);
        still.mThen.append(create(AttackStep::kTime, &step));
        then.append(create(AttackStep::kIf, &still));
    }
    list.append(create(AttackStep::kIf, &chasing));
}

} // namespace

DaggerVariantColors variantColors(uint32_t variantIndex)
{
    // An index of 3 or more gets 0xff000000 for both colours instead of reading past the table.
    return variantIndex < 3 ? kColors[variantIndex] : DaggerVariantColors{0xff000000, 0xff000000};
}

G::PfxParams glint(uint32_t variantIndex, bool right)
{
    const DaggerVariantColors colors = variantColors(variantIndex);
    G::PfxParams pfx;
    pfx.setPath(kGlintPfx);
    pfx.setColor(colors.mColour);
    pfx.setColorParameter("Color2", colors.mSecondColour);
    pfx.setJoint(right ? "weapon_r_jnt" : "weapon_l_jnt");
    // Follows the weapon joint, so the glint stays on the blade while the arm moves.
    pfx.setFollow(true);
    return pfx;
}

// Lays out the pursuit: locks, flag reset and wind-up under the first warning, then the chase
// steps under the second, then a stop if nobody was reached. It does no damage itself; the stab it
// queues does. A null ability is ignored.
void buildDaggersStabbyPursuit(G::CAbility* ability, uint32_t variantIndex)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The flag outlives the ability on the fighter. Without this reset, a pursuit after a
    // successful one would find it at 1 and skip its whole chase.
    const G::AbilityModifyVariableParams reset = setFlag(0);
    const G::ApplyBuffParams engaged = onSelf("Buff_Engaged");
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams start = animation(kRunStartAnimation);
    const G::SoundParams prep = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Pursuit_Prep", true);
    // The wind-up goes through scaledWait, unlike the chase steps and the final settle, which use
    // fixedWait.
    const G::ValueSource windup = scaledWait(0.8f);
    const G::ApplyBuffParams stance = onSelf("Buff_IncreaseStance");
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams whoosh = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Whoosh_01");
    const G::PlayAnimationParams run = animation(kRunAnimation, 3);
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kLockMovement, &kLockMovement},
                                       ElementRecord{AttackStep::kLockAbilities, &kLockAbilities},
                                       ElementRecord{kModifyInt, &reset});
    appendGlints(list, variantIndex);
    // Placed before the wind-up wait so the warning is up while the fighter prepares; the chase's
    // warning follows once that wait is over.
    list.append(nested(indicator(variantIndex, false)));
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kApplyBuff, &engaged},
                                       ElementRecord{PresentationKind::kShaderFlash, &glow},
                                       ElementRecord{AttackStep::kPlayAnimation, &start},
                                       ElementRecord{AttackStep::kSound3D, &prep},
                                       ElementRecord{AttackStep::kTime, &windup},
                                       ElementRecord{AttackStep::kApplyBuff, &stance},
                                       ElementRecord{AttackStep::kCallback, &marker},
                                       ElementRecord{AttackStep::kSound3D, &whoosh});
    list.append(nested(indicator(variantIndex, true)));
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kPlayAnimation, &run});
    for (uint32_t i = 0; i < kChaseSteps; ++i)
        appendChaseStep(list, variantIndex, i);
    G::AbilityIfParams stop;
    // Still clear after the last step means nobody came within reach: the fighter plays its stop
    // and settles for 0.4. After a hit this is skipped and the locks are released at once, leaving
    // the way open for the queued stab.
    stop.mpCondition = flagClear();
    {
        const G::PlayAnimationParams halt = plainAnimation(kRunStopAnimation, 0);
        const G::ValueSource settle = fixedWait(0.4f);
        AttackStep::appendTimelineElements(stop.mThen, ElementRecord{AttackStep::kPlayAnimation, &halt},
                                           ElementRecord{AttackStep::kTime, &settle});
    }
    // The releases stand outside the stop branch, so both outcomes of the chase reach them. They
    // undo the locks in reverse order.
    AttackStep::appendTimelineElements(list, ElementRecord{AttackStep::kIf, &stop},
                                       ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
                                       ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

// Lays out the stab: face the target, strike after 0.2, damage it if still in reach, turn, then
// hop back. The waits add up to 0.2 + 0.2 + 0.4 + 0.4 = 1.2 before the locks are released. A null
// ability is ignored.
void buildDaggersStabby(G::CAbility* ability, uint32_t variantIndex)
{
    if (!ability)
        return;
    const DaggerVariantColors colors = variantColors(variantIndex);
    const G::FacingParams aim = facing(true, false);
    G::PfxParams shank;
    shank.setPath(kShankPfx);
    shank.setColor(colors.mColour);
    shank.setColorParameter("Color2", colors.mSecondColour);
    shank.setJointHash("Attack_VFX_Locator");
    shank.setFollow(true);
    shank.setScale(5.0f);
    // Sized by the projection factor as well as the fixed scale of 5.0, so the effect follows the
    // setting that also scales the fighter's reach.
    shank.setRadiusFactor(projectionSize());
    const G::PfxParams right = glint(variantIndex, true);
    const G::PfxParams left = glint(variantIndex, false);
    const G::ApplyBuffParams engaged = onSelf("Buff_Engaged");
    const G::PlayAnimationParams attack = plainAnimation(kAttackAnimation, 0);
    const G::ValueSource strikeWait = fixedWait(0.2f);
    const G::ApplyBuffParams stance = onSelf("Buff_IncreaseStance");
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams swing = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Dagger_Swing_Light");
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(6.0f));
    G::TypedValue32 factor;
    // The factor comes from a callback and not from a number fixed here: a factor of 1.5 would
    // make the 6.0 a 9.0.
    factor.setCallback(&TargetQuery::damageScaleWithThorn);
    deal.setMultiplier(factor);
    deal.setDamageFlags(TargetQuery::kShapeDamageFlags);
    deal.mTargetChoice = 1;
    G::AbilityIfParams inReach;
    // Just the damage sits behind this test, and there is no else branch. The turn and the hop are
    // elements of the main timeline and run either way.
    inReach.mpCondition = FunctionCondition::create(&stabReachesTarget);
    inReach.mThen.append(create(AttackStep::kDealDamage, &deal));
    // Differs from the first facing record solely in clearing option D.
    const G::FacingParams once = facing(true, true);
    const G::ValueSource turnWait = fixedWait(0.2f);
    const G::PlayAnimationParams hop = plainAnimation(kHopAnimation, 2);
    const G::SoundParams whoosh = sound("event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Whoosh_03");
    G::DashParams back;
    // The direction is asked for through the callback, so it is taken from the fighter's facing
    // and has to come after the turn that precedes it.
    back.setDirectionCallback(&backward, 4.0f).setDuration(0.4f);
    back.setFollowNavMesh(false).setSkipWallCheck(false);
    // Each element takes its record over: one record per wait.
    const G::ValueSource hopWait = fixedWait(0.4f);
    // The first of the two waits matches the hop's 0.4 duration; the second keeps the fighter
    // locked for another 0.4 after landing.
    const G::ValueSource landWait = fixedWait(0.4f);
    // The argument order here is the running order; the order in which the records were prepared
    // above has no effect. The target must be added to the selection before the damage branch, and
    // the two releases must stay last.
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{AttackStep::kLockMovement, &kLockMovement},
        ElementRecord{AttackStep::kLockAbilities, &kLockAbilities}, ElementRecord{AttackStep::kSetFacingDirection, &aim},
        ElementRecord{AttackStep::kPlayPfx, &shank}, ElementRecord{AttackStep::kPlayPfx, &right},
        ElementRecord{AttackStep::kPlayPfx, &left}, ElementRecord{AttackStep::kApplyBuff, &engaged},
        ElementRecord{AttackStep::kPlayAnimation, &attack}, ElementRecord{AttackStep::kTime, &strikeWait},
        ElementRecord{AttackStep::kApplyBuff, &stance}, ElementRecord{AttackStep::kCallback, &marker},
        ElementRecord{AttackStep::kSound3D, &swing}, ElementRecord{kAddTarget, nullptr},
        ElementRecord{AttackStep::kIf, &inReach}, ElementRecord{AttackStep::kSetFacingDirection, &once},
        ElementRecord{AttackStep::kTime, &turnWait}, ElementRecord{AttackStep::kPlayAnimation, &hop},
        ElementRecord{AttackStep::kSound3D, &whoosh}, ElementRecord{AttackStep::kDash, &back},
        ElementRecord{AttackStep::kTime, &hopWait}, ElementRecord{AttackStep::kTime, &landWait},
        ElementRecord{AttackStep::kLockAbilities, &kReleaseAbilities},
        ElementRecord{AttackStep::kLockMovement, &kUnlockMovement});
}

} // namespace Kiv::Solvane::DaggerMelee
