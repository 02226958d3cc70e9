#pragma once
// Branching blocks: an "If" evaluates a condition object once and runs one
// of two nested lists, in each of the four kinds of context (AB_If, "BB_If",
// "LB_If", "SB_If"); the condition objects built into the engine; and the
// small queries content uses inside its own conditions.
//
// A condition object answers in the kinds of context it supports and false
// in the others. Conditions are built by content in the definition's arena
// with the branching block that uses them; the block does not destroy its
// condition, but it destroys its nested blocks with it.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Gameplay {

class CActor;
class EvalContext;
class TimelineContext;
class WeakHandle;
struct LevelLogicRunContext;
struct ShotContext;

class BlockCondition {
public:
    BlockCondition() = default;
    virtual ~BlockCondition() = default;
    BlockCondition(const BlockCondition&) = delete;
    BlockCondition& operator=(const BlockCondition&) = delete;

    // Each false unless the condition supports that kind of context.
    virtual bool evaluate(TimelineContext& context);
    virtual bool evaluate(EvalContext& context);
    virtual bool evaluate(LevelLogicRunContext& context);
    virtual bool evaluate(ShotContext& context);
};

// True when the tested actor is live and its world flags hold every bit of
// the mask: the bearer (buff), actor A (level logic) or the event's actor
// (shot).
class ActorFlagsCondition : public BlockCondition {
public:
    explicit ActorFlagsCondition(uint64_t mask = 0) : mMask(mask) {}
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    bool evaluate(ShotContext& context) override;
    using BlockCondition::evaluate;

    // The test itself; false for null.
    bool test(CActor* actor) const;

    uint64_t mMask;
};

// The number of selected actors n (the ability's, the buff's or the run's)
// against A and B (u32, evaluated in the context; B is 0 when unset),
// unsigned: op 0 n > A, 1 n >= A, 2 n == A, 3 n != A, 4 n < A, 5 n <= A,
// 6 A <= n <= B, 7 not (A <= n <= B); other ops never.
class SelectionCountCondition : public BlockCondition {
public:
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    using BlockCondition::evaluate;

    static bool compare(uint8_t op, uint32_t count, uint32_t a, uint32_t b);

    TypedValue32 mA;
    TypedValue32 mB;
    uint8_t mOp = 0;
};

// True when the buff's source actor (its instigator) carries the buff with
// the name hash with at least the minimum stacks (0: carries it at all; -1:
// at its maximum), inverted by negate; false, whatever negate says, when the
// source actor no longer exists. Buff contexts only.
class SourceHasBuffCondition : public BlockCondition {
public:
    SourceHasBuffCondition(uint32_t buff = 0, int32_t minimumStacks = 0, uint8_t negate = 0)
        : mBuff(buff), mMinimumStacks(minimumStacks), mNegate(negate)
    {
    }
    bool evaluate(EvalContext& context) override;
    using BlockCondition::evaluate;

    // The test on a given actor; false for null.
    bool testActor(CActor* actor) const;

    uint32_t mBuff;
    int32_t mMinimumStacks;
    uint8_t mNegate;
};

// Up to four conditions combined, evaluated in order in whatever context the
// combination is asked in (an empty slot is skipped). Any-of holds when at
// least one holds (stopping at the first that does), so it is false with no
// conditions; none-of holds when none holds, so it is true with none; all-of
// holds when every present one holds (stopping at the first that does not),
// so it is true with none.
class ConditionGroup : public BlockCondition {
public:
    static constexpr uint32_t kMaxConditions = 4;

    ConditionGroup() = default;
    ConditionGroup(std::initializer_list<BlockCondition*> conditions);
    // False when all four slots are taken or the condition is null.
    bool add(BlockCondition* condition);

    BlockCondition* mConditions[kMaxConditions] = {};

protected:
    template <class Context>
    bool anyHolds(Context& context) const;
};

class AnyOfCondition : public ConditionGroup {
public:
    using ConditionGroup::ConditionGroup;
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    bool evaluate(ShotContext& context) override;
};

class NoneOfCondition : public ConditionGroup {
public:
    using ConditionGroup::ConditionGroup;
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    bool evaluate(ShotContext& context) override;
};

class AllOfCondition : public ConditionGroup {
public:
    using ConditionGroup::ConditionGroup;
    bool evaluate(TimelineContext& context) override;
    bool evaluate(EvalContext& context) override;
    bool evaluate(LevelLogicRunContext& context) override;
    bool evaluate(ShotContext& context) override;

private:
    template <class Context>
    bool allHold(Context& context) const;
};

// Whether the actor's buff with the name hash has at least n stacks, or with
// n = -1 is at its maximum; false without a CBuffSet or without the buff.
bool hasBuffStacks(CActor* actor, uint32_t buffHash, int32_t n);
// The stack count; -1 without a CBuffSet or without the buff.
int32_t getBuffStacks(CActor* actor, uint32_t buffHash);
// op 0 a > b; 1 a >= b; 2 not (a >= b); 3 not (a > b); 4 |a - b| < 1e-4;
// 5 not (|a - b| < 1e-4); 6 b <= a <= c; 7 a < b or a > c; others false.
bool compareFloat(uint8_t op, float a, float b, float c);
// mode 0 c == a; mode 1 c != a; others false.
bool compareId(uint32_t a, uint8_t mode, uint32_t c);

// Context accessors. Actor A of the run (a stale handle is cleared).
CActor* contextActorA(LevelLogicRunContext& context);
// The ability's owner, found again by its world id.
CActor* contextOwner(TimelineContext& context);
// The buff's instigator.
CActor* contextInstigator(EvalContext& context);
// The shot's owner.
CActor* contextShotOwner(ShotContext& context);
// The handle's actor, or null (a stale handle is cleared).
CActor* handleActor(WeakHandle& handle);
// Whether the owner's movement controller (the authoritative one, else the
// predictive one) holds its order; false without either.
bool isOwnerHolding(TimelineContext& context);

// The ability context's u32 evaluation of a typed value is BehaviorBlocks.h's
// evaluateId.

// The record of "BB_If", "LB_If" and "SB_If". The factory moves the lists
// into the block; the record's are left empty.
struct IfParams {
    BlockCondition* mpCondition = nullptr;
    BuildingBlockList mThen;
    BuildingBlockList mElse;
};

// The record of AB_If: two timelines. Moving takes the elements over and
// leaves the source's timelines empty.
struct AbilityIfParams {
    AbilityIfParams() = default;
    AbilityIfParams(AbilityIfParams&& other) noexcept { *this = static_cast<AbilityIfParams&&>(other); }
    AbilityIfParams& operator=(AbilityIfParams&& other) noexcept;

    BlockCondition* mpCondition = nullptr;
    Timeline mThen;
    Timeline mElse;
};

class AB_If : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xefc15c7c;
    static constexpr uint32_t kUndecided = 0;
    static constexpr uint32_t kThen = 1;
    static constexpr uint32_t kElse = 2;

    ~AB_If() override;
    // Both timelines restart.
    void restart(TimelineContext& context) override;
    // Undecided again; both timelines reset.
    void reset(TimelineContext& context) override;
    // The chosen timeline finishes (nothing while undecided).
    void finish(TimelineContext& context) override;
    // Undecided: false; else whether every element of the chosen timeline
    // is finished.
    bool isFinished(TimelineContext& context) override;
    uint32_t flags(TimelineContext& context) override;
    // Decides on the first update, then steps the chosen timeline.
    void update(TimelineContext& context) override;
    // The chosen timeline's; undecided, the condition chooses without the
    // choice being kept.
    float timeToConsume(TimelineContext& context) override;
    void estimate(TimelineContext& context, bool& stop, float& seconds) override;

    AbilityIfParams mParams;
    uint32_t mState = kUndecided;

private:
    Timeline& chosen(TimelineContext& context);
};

class BB_If : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x23850639;

    ~BB_If() override;
    // Decides afresh and executes the chosen list.
    int32_t execute(EvalContext& context) override;
    // Decides unless decided, then applies the chosen list.
    void apply(EvalContext& context) override;
    // Removes the chosen list (deciding first when undecided); undecided
    // afterwards.
    void remove(EvalContext& context) override;
    // Decides afresh and updates the list the answer names now.
    void update(EvalContext& context) override;

    IfParams mParams;
    uint8_t mbEvaluated = 0;
    uint8_t mbResult = 0;

private:
    BuildingBlockList& decide(EvalContext& context);
};

// The decision lives in a one-byte frame of the run (0xff undecided, 0 else,
// 1 then), so one block serves any number of runs and a suspended branch
// resumes where it stopped.
class LB_If : public LevelLogicStateBlock<uint8_t> {
public:
    static constexpr uint32_t kHash = 0x79522bab;
    static constexpr uint8_t kUndecided = 0xff;

    ~LB_If() override;

    IfParams mParams;

protected:
    uint8_t initialState() const override { return kUndecided; }
    // Runs the chosen branch, deciding first when undecided; the branch's
    // 0 and 2 are handed on.
    uint32_t executeWithState(LevelLogicRunContext& context, uint8_t& decision) override;
    // Cancels the chosen branch once decided.
    void cancelWithState(LevelLogicRunContext& context, uint8_t* decision) override;
};

class SB_If : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x22f9b97e;
    static constexpr uint32_t kIdle = 0;
    static constexpr uint32_t kRunning = 1;
    static constexpr uint32_t kDone = 2;

    ~SB_If() override;
    // Begins the chosen branch when idle and steps it; 1 once it is done
    // (and on every later call until reset), else 0.
    uint32_t execute(ShotContext& context) override;
    // Cancels a running branch; idle afterwards.
    void cancel(ShotContext& context) override;
    // Idle again once the branch has finished.
    void reset() override;

    IfParams mParams;
    uint32_t mState = kIdle;
    ShotBlockCursor mRun;
};

} // namespace Kiv::Gameplay
