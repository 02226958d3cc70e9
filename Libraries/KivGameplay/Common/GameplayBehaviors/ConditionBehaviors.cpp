/*
 * Answers yes-or-no questions about a running ability, buff, level-logic script or shot, and runs
 * one of two branches of blocks on the answer. A condition has one evaluate form per context type,
 * and the groups pass their own context on to their members. Each If block asks its condition
 * through decideIn and then drives its then or else list. They differ in how long an answer lasts:
 * AB_If holds it until reset, BB_If until remove or the next execute or update, LB_If in a byte
 * its caller owns, SB_If for the length of one run.
 */
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

// ---- conditions ----------------------------------------------------------

bool BlockCondition::evaluate(TimelineContext&) { return false; }
// A condition that does not override the form for a context is false there, so NoneOfCondition
// counts it as not holding.
bool BlockCondition::evaluate(EvalContext&) { return false; }
bool BlockCondition::evaluate(LevelLogicRunContext&) { return false; }
bool BlockCondition::evaluate(ShotContext&) { return false; }

bool ActorFlagsCondition::test(CActor* actor) const
{
    if (!actor || getWorldId(actor) == 0)
        return false;
    // Every bit of the mask must be set: mask 6 passes with flags 7 and fails with flags 4. A zero
    // mask passes for any actor that has a world id.
    return (getWorldFlags(actor) & mMask) == mMask;
}

bool ActorFlagsCondition::evaluate(EvalContext& context) { return test(context.getBearer()); }

bool ActorFlagsCondition::evaluate(LevelLogicRunContext& context) { return test(contextActorA(context)); }

bool ActorFlagsCondition::evaluate(ShotContext& context) { return test(context.mpContextActor); }

// Both limits are inclusive for ops 6 and 7; with a above b, op 6 is never true and op 7 is true
// for every count. Ops 0 to 5 ignore b, though the callers evaluate it all the same.
bool SelectionCountCondition::compare(uint8_t op, uint32_t count, uint32_t a, uint32_t b)
{
    switch (op) {
    case 0: return count > a;
    case 1: return count >= a;
    case 2: return count == a;
    case 3: return count != a;
    case 4: return count < a;
    case 5: return count <= a;
    case 6: return a <= count && count <= b;
    case 7: return !(a <= count && count <= b);
    default: return false;
    }
}

bool SelectionCountCondition::evaluate(TimelineContext& context)
{
    return compare(mOp, context.getSelectedCount(), evaluateId(mA, context, nullptr),
                   evaluateId(mB, context, nullptr));
}

bool SelectionCountCondition::evaluate(EvalContext& context)
{
    return compare(mOp, context.mSelection.count(), mA.evaluateUInt32(context, nullptr),
                   mB.evaluateUInt32(context, nullptr));
}

bool SelectionCountCondition::evaluate(LevelLogicRunContext& context)
{
    // The signed values are compared as unsigned, so a limit of -1 becomes 4294967295 and "less
    // than" then holds for any smaller count.
    return compare(mOp, context.mSelection.count(), uint32_t(evaluateInt(mA, context)),
                   uint32_t(evaluateInt(mB, context)));
}

bool SourceHasBuffCondition::testActor(CActor* actor) const
{
    // A missing actor fails before the negation is looked at, so the negated form is false for it
    // too.
    if (!actor)
        return false;
    // Comparing with != flips the answer when mNegate is set: buff absent and mNegate 1 gives
    // false != true, which is true.
    return hasBuffStacks(actor, mBuff, mMinimumStacks) != (mNegate != 0);
}

bool SourceHasBuffCondition::evaluate(EvalContext& context) { return testActor(contextInstigator(context)); }

ConditionGroup::ConditionGroup(std::initializer_list<BlockCondition*> conditions)
{
    for (BlockCondition* condition : conditions)
        add(condition);
}

// Takes the first empty slot. Returns false and leaves the group unchanged for null or when all
// slots are taken.
bool ConditionGroup::add(BlockCondition* condition)
{
    if (!condition)
        return false;
    for (BlockCondition*& slot : mConditions) {
        if (!slot) {
            slot = condition;
            return true;
        }
    }
    return false;
}

// Stops at the first member that holds, so later ones are not evaluated. An empty group gives
// false, which makes AnyOfCondition false and NoneOfCondition true.
template <class Context>
bool ConditionGroup::anyHolds(Context& context) const
{
    for (BlockCondition* condition : mConditions) {
        if (condition && condition->evaluate(context))
            return true;
    }
    return false;
}

bool AnyOfCondition::evaluate(TimelineContext& context) { return anyHolds(context); }
bool AnyOfCondition::evaluate(EvalContext& context) { return anyHolds(context); }
bool AnyOfCondition::evaluate(LevelLogicRunContext& context) { return anyHolds(context); }
bool AnyOfCondition::evaluate(ShotContext& context) { return anyHolds(context); }

bool NoneOfCondition::evaluate(TimelineContext& context) { return !anyHolds(context); }
bool NoneOfCondition::evaluate(EvalContext& context) { return !anyHolds(context); }
bool NoneOfCondition::evaluate(LevelLogicRunContext& context) { return !anyHolds(context); }
bool NoneOfCondition::evaluate(ShotContext& context) { return !anyHolds(context); }

// Stops at the first member that fails; empty slots are skipped, so a group with no members holds.
template <class Context>
bool AllOfCondition::allHold(Context& context) const
{
    for (BlockCondition* condition : mConditions) {
        if (condition && !condition->evaluate(context))
            return false;
    }
    return true;
}

bool AllOfCondition::evaluate(TimelineContext& context) { return allHold(context); }
bool AllOfCondition::evaluate(EvalContext& context) { return allHold(context); }
bool AllOfCondition::evaluate(LevelLogicRunContext& context) { return allHold(context); }
bool AllOfCondition::evaluate(ShotContext& context) { return allHold(context); }

// ---- queries -------------------------------------------------------------

bool hasBuffStacks(CActor* actor, uint32_t buffHash, int32_t n)
{
    CBuffSet* buffs = actor ? findBuffSet(actor) : nullptr;
    uint64_t id = 0;
    if (!buffs || !buffs->hasBuff(buffHash, &id))
        return false;
    const uint32_t stacks = buffs->getStacksByNetId(id);
    // -1 asks for a full stack, measured against the buff's own maximum. Any other n of zero or
    // below is met by the buff merely being present.
    if (n == -1)
        return stacks >= buffs->getMaxStacksByNetId(id);
    // Widened to 64 bits so that a negative n is not turned into a huge unsigned number by the
    // comparison.
    return int64_t(stacks) >= int64_t(n);
}

// Returns -1 when the actor, its buff set or the buff is missing, which keeps "no buff" apart from
// a count of 0.
int32_t getBuffStacks(CActor* actor, uint32_t buffHash)
{
    CBuffSet* buffs = actor ? findBuffSet(actor) : nullptr;
    uint64_t id = 0;
    if (!buffs || !buffs->hasBuff(buffHash, &id))
        return -1;
    return int32_t(buffs->getStacksByNetId(id));
}

bool compareFloat(uint8_t op, float a, float b, float c)
{
    // Only ops 4 and 5 use the tolerance. With a = 1.00005 and b = 1, both "greater" (op 0) and
    // "equal" (op 4) hold.
    const bool close = std::fabs(a - b) < 1e-4f;
    switch (op) {
    case 0: return a > b;
    case 1: return a >= b;
    // Written as a negation, so a NaN operand makes ops 2 and 3 true, whereas a plain < or <=
    // would be false.
    case 2: return !(a >= b);
    case 3: return !(a > b);
    case 4: return close;
    case 5: return !close;
    case 6: return b <= a && a <= c;
    case 7: return a < b || a > c;
    default: return false;
    }
}

bool compareId(uint32_t a, uint8_t mode, uint32_t c)
{
    if (mode == 0)
        return c == a;
    if (mode == 1)
        return c != a;
    return false;
}

CActor* contextActorA(LevelLogicRunContext& context) { return handleActor(context.mArgs.mActorA); }

// Goes through the world id instead of returning the owner pointer, so the result is the actor the
// lookup finds under that id.
CActor* contextOwner(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    return owner ? findActorByGuid(getWorldId(owner)) : nullptr;
}

CActor* contextInstigator(EvalContext& context) { return findBuffSourceActor(context.getOwnerBuff()); }

CActor* contextShotOwner(ShotContext& context) { return context.mpShot ? context.mpShot->getOwner() : nullptr; }

CActor* handleActor(WeakHandle& handle) { return componentAs<CActor>(handle.resolve()); }

bool isOwnerHolding(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    if (!owner)
        return false;
    if (auto* controller = findChild<CMovementControllerAuthoritative>(owner))
        return controller->isHolding();
    // Asked only when the owner has no authoritative controller; otherwise that one's answer is
    // final, even when it is false.
    if (auto* controller = findChild<CMovementControllerPredictive>(owner))
        return controller->isHolding();
    return false;
}

// ---- AB_If ---------------------------------------------------------------

namespace {

// Hands the chain of blocks over and empties the source, so a later clear of the source cannot
// reach them. The play position starts afresh. The links in the destination are overwritten
// without a clear, so it is expected to be empty.
void moveTimeline(Timeline& to, Timeline& from)
{
    to.mpFirst = from.mpFirst;
    to.mpLast = from.mpLast;
    to.mCount = from.mCount;
    to.mpCurrent = nullptr;
    to.mLastRunFrame = 0;
    from.mpFirst = from.mpLast = from.mpCurrent = nullptr;
    from.mCount = 0;
    from.mLastRunFrame = 0;
}

// A missing condition counts as false and so selects the else branch.
bool decideIn(BlockCondition* condition, auto& context) { return condition && condition->evaluate(context); }

} // namespace

AbilityIfParams& AbilityIfParams::operator=(AbilityIfParams&& other) noexcept
{
    // Moving onto itself would null the very lists just copied.
    if (this != &other) {
        mpCondition = other.mpCondition;
        other.mpCondition = nullptr;
        moveTimeline(mThen, other.mThen);
        moveTimeline(mElse, other.mElse);
    }
    return *this;
}

AB_If::~AB_If()
{
    mParams.mThen.clear();
    mParams.mElse.clear();
}

// While undecided this evaluates the condition without storing the answer, so timeToConsume and
// estimate can be asked before the first update without committing the block to a branch.
Timeline& AB_If::chosen(TimelineContext& context)
{
    if (mState == kThen)
        return mParams.mThen;
    if (mState == kElse)
        return mParams.mElse;
    return decideIn(mParams.mpCondition, context) ? mParams.mThen : mParams.mElse;
}

// Both branches are restarted, but the decision is kept; only reset makes the next update decide
// again.
void AB_If::restart(TimelineContext& context)
{
    mParams.mThen.restart(context);
    mParams.mElse.restart(context);
}

void AB_If::reset(TimelineContext& context)
{
    mState = kUndecided;
    mParams.mThen.resetAll(context);
    mParams.mElse.resetAll(context);
}

void AB_If::finish(TimelineContext& context)
{
    if (mState != kUndecided)
        chosen(context).finishAll(context);
}

// An undecided block is not finished, whatever its branches contain.
bool AB_If::isFinished(TimelineContext& context)
{
    return mState != kUndecided && chosen(context).allFinished(context);
}

uint32_t AB_If::flags(TimelineContext& context) { return mState == kUndecided ? 0 : chosen(context).flags(context); }

// The first update decides and runs the branch in the same call. Later updates stay on that branch
// even if the condition changes.
void AB_If::update(TimelineContext& context)
{
    if (mState == kUndecided)
        mState = decideIn(mParams.mpCondition, context) ? kThen : kElse;
    chosen(context).run(context);
}

float AB_If::timeToConsume(TimelineContext& context) { return chosen(context).totalTime(context); }

void AB_If::estimate(TimelineContext& context, bool& stop, float& seconds)
{
    chosen(context).estimate(context, stop, seconds);
}

// ---- BB_If ---------------------------------------------------------------

BB_If::~BB_If()
{
    mParams.mThen.clear();
    mParams.mElse.clear();
}

// Overwrites any earlier decision, so apply and remove work with the latest one.
BuildingBlockList& BB_If::decide(EvalContext& context)
{
    mbEvaluated = 1;
    mbResult = decideIn(mParams.mpCondition, context) ? 1 : 0;
    return mbResult ? mParams.mThen : mParams.mElse;
}

// Returns 1 whatever the blocks of the branch return.
int32_t BB_If::execute(EvalContext& context)
{
    // The list's execute-all, walked here: a branch runs on every trigger.
    for (BuildingBlock* block = decide(context).mpFirst; block; block = block->mpNext)
        block->execute(context);
    return 1;
}

void BB_If::apply(EvalContext& context)
{
    if (!mbEvaluated)
        decide(context);
    (mbResult ? mParams.mThen : mParams.mElse).applyAll(context);
}

// Removes from the branch the stored decision names, deciding first if there is none. Clearing
// mbEvaluated afterwards makes the next apply decide anew.
void BB_If::remove(EvalContext& context)
{
    if (!mbEvaluated)
        decide(context);
    (mbResult ? mParams.mThen : mParams.mElse).removeAll(context);
    mbEvaluated = 0;
}

void BB_If::update(EvalContext& context) { decide(context).updateAll(context); }

// ---- LB_If ---------------------------------------------------------------

LB_If::~LB_If()
{
    mParams.mThen.clear();
    mParams.mElse.clear();
}

// The decision byte must arrive as kUndecided on the first call and be handed back unchanged on
// later ones, so that a branch which stopped partway is resumed and not swapped for the other.
uint32_t LB_If::executeWithState(LevelLogicRunContext& context, uint8_t& decision)
{
    if (decision == kUndecided)
        decision = decideIn(mParams.mpCondition, context) ? 1 : 0;
    const uint32_t result = BlockList::run(decision ? mParams.mThen : mParams.mElse, context);
    // A result that stops a list is passed up as it is; every other result is reported as done.
    return stopsList(result) ? result : kBlockDone;
}

void LB_If::cancelWithState(LevelLogicRunContext& context, uint8_t* decision)
{
    // Without a decision no branch has been started, so there is nothing to cancel. The byte is
    // left as it was.
    if (decision && *decision != kUndecided)
        BlockList::cancel(*decision ? mParams.mThen : mParams.mElse, context);
}

// ---- SB_If ---------------------------------------------------------------

SB_If::~SB_If()
{
    mParams.mThen.clear();
    mParams.mElse.clear();
}

// Begins and runs the branch in the same call, so a branch that completes at once never suspends.
// Once done, further calls return kBlockDone without running it again until the state goes back to
// idle.
uint32_t SB_If::execute(ShotContext& context)
{
    if (mState == kIdle) {
        mRun.begin(decideIn(mParams.mpCondition, context) ? &mParams.mThen : &mParams.mElse);
        mState = kRunning;
    }
    if (mState == kRunning) {
        mRun.run(context);
        if (mRun.isDone())
            mState = kDone;
    }
    return mState == kDone ? kBlockDone : kBlockSuspend;
}

void SB_If::cancel(ShotContext& context)
{
    if (mState == kRunning)
        mRun.cancel(context);
    mState = kIdle;
}

void SB_If::reset()
{
    // A run still in progress is left alone; cancel is the way to abandon it.
    if (mRun.isDone())
        mState = kIdle;
}

} // namespace Kiv::Gameplay
