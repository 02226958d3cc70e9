// The comparisons and buff queries content decides with, the built-in
// condition objects, and the four branching blocks: which branch each runs,
// how long it keeps its decision, and how a suspended branch resumes and is
// cancelled.
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Tests/BlockTestSupport.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::Trace;

namespace {

// Each row is one call, and its expected value pins what an operator code means. Codes 0 to 3 are
// greater, greater or equal, less, less or equal; 4 and 5 are equal and not equal within a
// tolerance; 6 and 7 are inside and outside a range. The third operand matters to the range codes,
// so the other rows pass 0 for it.
TEST(ConditionQueryTest, CompareFloat)
{
    struct Case {
        uint8_t op;
        float a, b, c;
        bool expected;
    };
    // The rows sit on the edges. For code 4 a difference of 0.00005 still counts as equal and
    // 0.0002 does not, so the tolerance lies between them, and code 5 gives the opposite answers.
    // Range 2 to 4 includes 4 itself but not 4.5. The unknown codes 8 and 255 yield false instead
    // of falling back to some comparison.
    const Case cases[] = {
        {0, 2.0f, 1.0f, 0.0f, true},     {0, 1.0f, 1.0f, 0.0f, false},  {1, 1.0f, 1.0f, 0.0f, true},
        {2, 0.5f, 1.0f, 0.0f, true},     {2, 1.0f, 1.0f, 0.0f, false},  {3, 1.0f, 1.0f, 0.0f, true},
        {3, 1.5f, 1.0f, 0.0f, false},    {4, 1.00005f, 1.0f, 0.0f, true}, {4, 1.0002f, 1.0f, 0.0f, false},
        {5, 1.0002f, 1.0f, 0.0f, true},  {5, 1.00005f, 1.0f, 0.0f, false}, {6, 2.0f, 2.0f, 4.0f, true},
        {6, 4.0f, 2.0f, 4.0f, true},     {6, 4.5f, 2.0f, 4.0f, false},  {7, 1.0f, 2.0f, 4.0f, true},
        {7, 3.0f, 2.0f, 4.0f, false},    {8, 1.0f, 1.0f, 1.0f, false},  {255, 1.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareFloat(c.op, c.a, c.b, c.c), c.expected) << int(c.op) << " " << c.a << " " << c.b;
}

TEST(ConditionQueryTest, CompareIdAndSelectionCounts)
{
    // Ids know two operators, 0 for equal and 1 for different. Code 2 is unknown and gives false
    // even though both ids are 5, so an unknown code cannot pass for equality.
    EXPECT_TRUE(compareId(5, 0, 5));
    EXPECT_FALSE(compareId(5, 0, 6));
    EXPECT_TRUE(compareId(5, 1, 6));
    EXPECT_FALSE(compareId(5, 2, 5));

    // The count operators are not numbered like the float ones, so codes cannot be carried over
    // from one to the other. At equality code 2 is true here and false for floats, code 3 is the
    // other way round, and code 5 means equal here but not equal there. Codes 6 and 7 are again
    // inside and outside, with both ends 2 and 4 belonging to the inside.
    struct Case {
        uint8_t op;
        uint32_t n;
        bool expected;
    };
    // A = 2, B = 4.
    const Case cases[] = {
        {0, 3, true},  {0, 2, false}, {1, 2, true},  {2, 2, true},  {3, 2, false}, {4, 1, true},
        {5, 2, true},  {5, 3, false}, {6, 1, false}, {6, 2, true},  {6, 3, true},  {6, 4, true},
        {6, 5, false}, {7, 1, true},  {7, 3, false}, {7, 5, true},  {8, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionCountCondition::compare(c.op, c.n, 2, 4), c.expected) << int(c.op) << " n " << c.n;
}

// Gives these tests their own suite name on top of the shared buff world, which supplies the hero,
// the foe, the scene and the helpers to apply buffs and advance frames.
class BuffConditionTest : public BuffWorld::BuffWorldTest {};

TEST_F(BuffConditionTest, BuffStacks)
{
    const uint32_t plain = BuffWorld::tagOf(BuffWorld::kPlain); // at most 5 stacks
    // A buff that is not carried reports -1 and not 0, and a null actor is answered the same way,
    // so callers can ask without checking the actor first.
    EXPECT_EQ(getBuffStacks(mpHero, plain), -1);
    EXPECT_FALSE(hasBuffStacks(mpHero, plain, 1));
    EXPECT_EQ(getBuffStacks(nullptr, plain), -1);
    CBuff* buff = apply(mpHero, BuffWorld::kPlain, 3);
    ASSERT_NE(buff, nullptr);
    struct Case {
        int32_t n;
        bool expected;
    };
    // A positive number asks for at least that many stacks: with 3 carried, 2 and 3 hold and 4
    // does not. The number -1 asks whether the buff is full, which is false at 3 of 5.
    for (const Case& c : {Case{-1, false}, Case{2, true}, Case{3, true}, Case{4, false}})
        EXPECT_EQ(hasBuffStacks(mpHero, plain, c.n), c.expected) << c.n;
    EXPECT_EQ(getBuffStacks(mpHero, plain), 3);
    // 3 + 2 = 5 reaches the limit, so the same -1 query that failed above now holds.
    buff->addStacks(2);
    EXPECT_TRUE(hasBuffStacks(mpHero, plain, -1));
    EXPECT_EQ(getBuffStacks(mpHero, plain), 5);
}

TEST_F(BuffConditionTest, ActorFlagsAndSelectionCount)
{
    CBuff* buff = apply(mpHero, BuffWorld::kPlain, 1);
    ASSERT_NE(buff, nullptr);
    // The context is built from a buff on the hero, and it is the hero's flags that the condition
    // then reads through it.
    EvalContext context;
    context.init(buff);
    changeWorldFlags(mpHero, 0x2000 | 0x8000, true);
    EXPECT_TRUE(ActorFlagsCondition(0x2000).evaluate(context));
    EXPECT_TRUE(ActorFlagsCondition(0xa000).evaluate(context));
    // 0x2800 is 0x2000 plus 0x0800, and the hero has just the first of these bits. The condition
    // needs the whole mask to be set, so one matching bit is not enough.
    EXPECT_FALSE(ActorFlagsCondition(0x2800).evaluate(context));
    EXPECT_FALSE(ActorFlagsCondition(0x2000).test(nullptr));

    // The shot form tests the event's actor, the level form actor A.
    ShotContext shot;
    // With no actor in the event, even an empty mask fails. A mask of 0 asks for nothing and would
    // hold for an actor, so this tells a missing actor apart from one without flags.
    EXPECT_FALSE(ActorFlagsCondition(0).evaluate(shot));
    shot.mpContextActor = mpHero;
    EXPECT_TRUE(ActorFlagsCondition(0x8000).evaluate(shot));
    LevelLogicRunContext run;
    // The foe never received the flags given to the hero, so a false answer here shows that actor
    // A is the one being read.
    run.mArgs.mActorA.set(mpFoe);
    EXPECT_FALSE(ActorFlagsCondition(0x2000).evaluate(run));

    // Asks for a selection of 2 to 4 actors. The selection starts empty, and 0 lies outside the
    // range; adding the hero and the foe makes 2, which is the inclusive lower end.
    SelectionCountCondition between;
    between.mA = makeIntValue(2);
    between.mB = makeIntValue(4);
    between.mOp = 6;
    EXPECT_FALSE(between.evaluate(context));
    context.mSelection.add(mpHero);
    context.mSelection.add(mpFoe);
    EXPECT_TRUE(between.evaluate(context));
    // Not a condition of shots.
    EXPECT_FALSE(between.evaluate(shot));
}

TEST_F(BuffConditionTest, SourceHasBuffTestsTheInstigatorAndFailsWithoutOne)
{
    const uint32_t plain = BuffWorld::tagOf(BuffWorld::kPlain); // at most 5 stacks
    // The source is an actor of its own, so that it can be destroyed further down while the foe
    // stays in the world to bear the unsourced buff.
    CActor* source = mScene.spawnStandard("BuffFoe", {8.0f, 0.0f, 0.0f});
    ASSERT_NE(source, nullptr);
    ASSERT_NE(apply(source, BuffWorld::kPlain, 2), nullptr);
    // The bearer carries more stacks than the source: only the source counts.
    ASSERT_NE(apply(mpHero, BuffWorld::kPlain, 5), nullptr);
    CBuff* carried = apply(mpHero, BuffWorld::kKeep, 1, -1.0f, source);
    ASSERT_NE(carried, nullptr);
    EvalContext context;
    context.init(carried);

    struct Case {
        int32_t minimum;
        uint8_t negate;
        bool expected;
    };
    // The source has 2 of 5 stacks. A minimum of 0 is met by carrying the buff, 3 is too many, and
    // -1 again asks for a full buff. Reading the bearer by mistake would show up in the rows with
    // 3 and -1, because the bearer is full. Negation flips the answer as long as there is a
    // source.
    const Case cases[] = {
        {0, 0, true}, {2, 0, true}, {3, 0, false}, {-1, 0, false}, {0, 1, false}, {3, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceHasBuffCondition(plain, c.minimum, c.negate).evaluate(context), c.expected)
            << c.minimum << " negate " << int(c.negate);
    // The source is alive but does not carry this buff, so the negated form holds. This is the
    // counterpart of the cases below, where there is no source to ask and negation does not help.
    EXPECT_TRUE(SourceHasBuffCondition(BuffWorld::tagOf(BuffWorld::kMine), 0, 1).evaluate(context));

    // A buff applied by nobody, and one whose source is gone: false even negated.
    CBuff* unsourced = apply(mpFoe, BuffWorld::kKeep, 1);
    ASSERT_NE(unsourced, nullptr);
    EvalContext alone;
    alone.init(unsourced);
    EXPECT_FALSE(SourceHasBuffCondition(plain, 0, 1).evaluate(alone));
    source->destroy(0);
    frame(0.1f); // the world lets go of it
    // Both forms fail now. The second, minimum 3 negated, was true in the table above while the
    // source lived, so its change to false comes from the lost source and not from the stack
    // count.
    EXPECT_FALSE(SourceHasBuffCondition(plain, 0, 0).evaluate(context));
    EXPECT_FALSE(SourceHasBuffCondition(plain, 3, 1).evaluate(context));
    // Not a condition of abilities, runs or shots.
    LevelLogicRunContext run;
    EXPECT_FALSE(SourceHasBuffCondition(plain, 0, 1).evaluate(run));
}

// ------------------------------------------------------------ branching

// A condition whose answer the test sets, counting its evaluations.
class Switch : public BlockCondition {
public:
    bool evaluate(TimelineContext&) override { return answer(); }
    bool evaluate(EvalContext&) override { return answer(); }
    bool evaluate(LevelLogicRunContext&) override { return answer(); }
    bool evaluate(ShotContext&) override { return answer(); }
    bool answer()
    {
        ++mCalls;
        return mbOn;
    }
    bool mbOn = true;
    int mCalls = 0;
};

// Branching blocks destroy their nested blocks in place; the memory stays
// the test's until it ends.
class Blocks {
public:
    ~Blocks()
    {
        for (void* memory : mMemory)
            std::free(memory);
    }
    template <class Block, class... Args>
    Block* make(Args&&... args)
    {
        void* memory = std::malloc(sizeof(Block));
        mMemory.push_back(memory);
        return new (memory) Block(std::forward<Args>(args)...);
    }

private:
    std::vector<void*> mMemory;
};

// Logs each buff operation.
class LoggedBuffBlock : public BuildingBlock {
public:
    LoggedBuffBlock(std::string name, Trace& trace) : mName(std::move(name)), mTrace(trace) {}
    int32_t execute(EvalContext&) override
    {
        mTrace.push_back(mName + " execute");
        return 1;
    }
    void apply(EvalContext&) override { mTrace.push_back(mName + " apply"); }
    void remove(EvalContext&) override { mTrace.push_back(mName + " remove"); }
    void update(EvalContext&) override { mTrace.push_back(mName + " update"); }

private:
    std::string mName;
    Trace& mTrace;
};

TEST(ConditionGroupTest, AnyOfAndNoneOfCombineInEveryContext)
{
    struct Case {
        std::vector<bool> answers;
        bool any;
        bool all;
    };
    // The empty group fixes the defaults: any-of is false, and none-of and all-of are true. The
    // row with the last of four answers true makes sure the fourth slot is looked at as well.
    const Case cases[] = {
        {{}, false, true},
        {{false}, false, false},
        {{true}, true, true},
        {{false, false, false, false}, false, false},
        {{false, false, false, true}, true, false},
        {{true, false}, true, false},
        {{true, true, true, true}, true, true},
    };
    for (const Case& c : cases) {
        Switch switches[4];
        AnyOfCondition any;
        NoneOfCondition none;
        AllOfCondition all;
        // The three groups share the same switches. That is harmless here because an evaluation
        // changes nothing but the call counter, which this loop does not check.
        for (size_t i = 0; i < c.answers.size(); ++i) {
            switches[i].mbOn = c.answers[i];
            EXPECT_TRUE(any.add(&switches[i]));
            EXPECT_TRUE(none.add(&switches[i]));
            EXPECT_TRUE(all.add(&switches[i]));
        }
        EvalContext buff;
        LevelLogicRunContext run;
        ShotContext shot;
        EXPECT_EQ(any.evaluate(buff), c.any) << c.answers.size();
        EXPECT_EQ(any.evaluate(run), c.any);
        EXPECT_EQ(any.evaluate(shot), c.any);
        EXPECT_EQ(none.evaluate(buff), !c.any);
        EXPECT_EQ(none.evaluate(run), !c.any);
        EXPECT_EQ(none.evaluate(shot), !c.any);
        EXPECT_EQ(all.evaluate(buff), c.all) << c.answers.size();
        EXPECT_EQ(all.evaluate(run), c.all);
        EXPECT_EQ(all.evaluate(shot), c.all);
    }

    // Any-of stops at the first that holds; a fifth or a null is refused.
    Switch first, second, third, fourth, fifth;
    // Four conditions fill the group, so the next add returns false and the caller learns that the
    // condition was not taken.
    AnyOfCondition full{&first, &second, &third, &fourth};
    EXPECT_FALSE(full.add(&fifth));
    EXPECT_FALSE(AnyOfCondition().add(nullptr));
    EvalContext context;
    EXPECT_TRUE(full.evaluate(context));
    EXPECT_EQ(first.mCalls, 1);
    EXPECT_EQ(second.mCalls, 0);

    // All-of stops at the first that does not hold.
    Switch on, off, after;
    off.mbOn = false;
    AllOfCondition both{&on, &off, &after};
    EXPECT_FALSE(both.evaluate(context));
    EXPECT_EQ(after.mCalls, 0);

    // Nested: none of (any of (a, b)) holds only when both are off.
    Switch a, b;
    a.mbOn = false;
    b.mbOn = false;
    AnyOfCondition either{&a, &b};
    NoneOfCondition neither{&either};
    EXPECT_TRUE(neither.evaluate(context));
    // The groups hold pointers and not copies, so flipping the switch changes the answer of the
    // outer group without building it again.
    b.mbOn = true;
    EXPECT_FALSE(neither.evaluate(context));
}

TEST(BranchTest, TheBuffFormRecalculatesTheListTheConditionNamesNow)
{
    Trace trace;
    Blocks blocks;
    Switch condition;
    {
        // The inner scope ends the block, and with it its nested blocks, while their memory and
        // the trace still exist.
        BB_If block;
        block.mParams.mpCondition = &condition;
        block.mParams.mThen.append(blocks.make<LoggedBuffBlock>("then", trace));
        block.mParams.mElse.append(blocks.make<LoggedBuffBlock>("else", trace));
        EvalContext context;
        block.apply(context);
        // The switch flips between apply and update, and update follows it at once. The trace has
        // no "then remove": the list that is left behind gets no remove, and the remove that
        // follows goes to the else list, although it was the then list that was applied.
        condition.mbOn = false;
        block.update(context);
        block.remove(context);
        // Undecided again: the next apply asks afresh.
        block.apply(context);
        block.execute(context);
        condition.mbOn = true;
        // Six operations make five evaluations, so one of them goes by the decision already kept.
        // This execute has to ask, since it moves back to the then list right after the flip.
        block.execute(context);
        EXPECT_EQ(trace, (Trace{"then apply", "else update", "else remove", "else apply", "else execute",
                                "then execute"}));
        EXPECT_EQ(condition.mCalls, 5);
    }
}

TEST(BranchTest, TheShotFormSuspendsUntilItsBranchIsDone)
{
    Trace trace;
    Blocks blocks;
    Switch condition;
    SB_If block;
    block.mParams.mpCondition = &condition;
    // The scripted zeros are results that suspend. After the two of them the block answers 1,
    // which means done.
    block.mParams.mThen.append(blocks.make<Kiv::Testing::ScriptedShotBlock>("wait", trace, std::deque<uint32_t>{0, 0}));
    block.mParams.mElse.append(blocks.make<Kiv::Testing::ScriptedShotBlock>("other", trace));
    ShotContext context;
    std::vector<uint32_t> results;
    // Runs past the end on purpose. Calls one and two suspend and the third finishes; four and
    // five repeat the result 1 without running the branch again, which is why the trace holds
    // three runs for five calls.
    for (int i = 0; i < 5; ++i)
        results.push_back(block.execute(context));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 1, 1, 1}));
    EXPECT_EQ(condition.mCalls, 1);
    // Reset after the branch finished: the next execute decides again.
    condition.mbOn = false;
    // Resetting the block forgets the decision but logs nothing for the nested blocks. The chosen
    // list is reset when the next execute decides, so "other reset" stands directly before "other
    // run".
    block.reset();
    EXPECT_EQ(block.execute(context), 1u);
    EXPECT_EQ(trace, (Trace{"wait reset", "wait run", "wait run", "wait run", "other reset", "other run"}));

    // A cancelled branch: idle again, the rest of the branch cancelled.
    trace.clear();
    condition.mbOn = true;
    block.reset();
    SB_If fresh;
    fresh.mParams.mpCondition = &condition;
    fresh.mParams.mThen.append(blocks.make<Kiv::Testing::ScriptedShotBlock>("slow", trace, std::deque<uint32_t>{0}));
    EXPECT_EQ(fresh.execute(context), 0u);
    // The branch is still waiting here, so the cancel has to reach the nested block before the
    // state returns to idle.
    fresh.cancel(context);
    EXPECT_EQ(fresh.mState, SB_If::kIdle);
    EXPECT_EQ(trace, (Trace{"slow reset", "slow run", "slow cancel"}));
}

TEST(BranchTest, TheLevelFormResumesInsideItsBranch)
{
    Trace trace;
    Blocks blocks;
    Switch condition;
    auto* branch = blocks.make<LB_If>();
    branch->mParams.mpCondition = &condition;
    branch->mParams.mThen.append(blocks.make<Kiv::Testing::ScriptedBlock>("first", trace));
    branch->mParams.mThen.append(
        blocks.make<Kiv::Testing::ScriptedBlock>("waits", trace, std::deque<uint32_t>{0, 0}));
    branch->mParams.mThen.append(blocks.make<Kiv::Testing::ScriptedBlock>("last", trace));
    BuildingBlockList outer;
    outer.append(branch);
    outer.append(blocks.make<Kiv::Testing::ScriptedBlock>("after", trace));

    LevelLogicRunContext context;
    context.prepareFresh();
    // The first block finishes and the second suspends. The frames then take 16 + 2 = 18 bytes,
    // rounded up to 24, plus 16 for the inner list, which gives a mark of 40.
    EXPECT_EQ(BlockList::run(outer, context), kBlockSuspend);
    // The outer list's frame (16), the two-byte decision and, aligned to 8,
    // the branch list's frame.
    EXPECT_EQ(context.mMark, 40);
    condition.mbOn = false; // the decision is kept in the frame
    // Resuming starts from the outermost list again, and each level reads its own frame on the way
    // down. The rewind moves the cursor back to the start for that but keeps the frames, whereas
    // prepareFresh begins a new run.
    context.rewind();
    EXPECT_EQ(BlockList::run(outer, context), kBlockSuspend);
    context.rewind();
    // The waiting block has used up its two suspensions, so this pass runs through to the block
    // after the branch. "first run" appears once in the trace, as a resumed list goes on at the
    // block that suspended.
    EXPECT_EQ(BlockList::run(outer, context), kBlockDone);
    EXPECT_EQ(context.mCursor, 0);
    EXPECT_EQ(context.mMark, 0);
    EXPECT_EQ(condition.mCalls, 1);
    EXPECT_EQ(trace, (Trace{"first run", "waits run", "waits run", "waits run", "last run", "after run"}));

    // Suspended, then cancelled: the branch's rest is cancelled and no frame
    // is left.
    trace.clear();
    // The next run decides anew, and the else list has no blocks, so the switch has to be on again
    // for the branch to suspend at all.
    condition.mbOn = true;
    branch->mParams.mThen.clear();
    branch->mParams.mThen.append(blocks.make<Kiv::Testing::ScriptedBlock>("stuck", trace, std::deque<uint32_t>{0}));
    branch->mParams.mThen.append(blocks.make<Kiv::Testing::ScriptedBlock>("never", trace));
    context.prepareFresh();
    EXPECT_EQ(BlockList::run(outer, context), kBlockSuspend);
    context.rewind();
    // The cancel starts at the suspended block and goes on through the rest of both lists. "never"
    // and "after" are cancelled without having run, so a block's cancel must cope with that.
    BlockList::cancel(outer, context);
    EXPECT_EQ(context.mCursor, 0);
    EXPECT_EQ(context.mMark, 0);
    EXPECT_EQ(trace, (Trace{"stuck run", "stuck cancel", "never cancel", "after cancel"}));

    // Cancelled before it ran: nothing of the branch is touched.
    trace.clear();
    context.prepareFresh();
    BlockList::cancel(branch->mParams.mElse, context);
    EXPECT_TRUE(trace.empty());
    outer.clear();
}

TEST(BranchTest, TheAbilityFormAnswersForTheChosenTimeline)
{
    Blocks blocks;
    Switch condition;
    AB_If block;
    block.mParams.mpCondition = &condition;
    ValueSource one;
    one.setValue(makeFloatValue(1.0f));
    ValueSource three;
    three.setValue(makeFloatValue(3.0f));
    block.mParams.mThen.append(blocks.make<AB_Time>(one));
    block.mParams.mElse.append(blocks.make<AB_Time>(three));
    block.mParams.mElse.append(blocks.make<AB_Time>(one));
    block.mParams.mElse.append(blocks.make<AB_EstimateStop>());
    block.mParams.mElse.append(blocks.make<AB_Time>(three));
    // Moving the parameters out and back must leave no nested block in two lists, hence the count
    // of 0 in the source. The condition has to survive the round trip too, because the calls below
    // depend on it.
    AbilityIfParams moved(std::move(block.mParams));
    EXPECT_EQ(block.mParams.mThen.count(), 0u);
    block.mParams = std::move(moved);
    EXPECT_EQ(block.mParams.mElse.count(), 4u);

    TimelineContext context;
    block.restart(context);
    bool stop = false;
    float seconds = 0.0f;
    // Undecided: the condition chooses each time, nothing is kept.
    EXPECT_FLOAT_EQ(block.timeToConsume(context), 1.0f);
    condition.mbOn = false;
    // The else timeline takes 3 + 1 + 3 = 7 seconds, since the stop adds no time and does not end
    // the sum.
    EXPECT_FLOAT_EQ(block.timeToConsume(context), 7.0f);
    // Unlike the total above, the estimate ends at the stop element: 3 + 1 = 4 seconds, and the
    // last 3 are left out.
    block.estimate(context, stop, seconds);
    EXPECT_TRUE(stop);
    EXPECT_FLOAT_EQ(seconds, 4.0f);
    EXPECT_FALSE(block.isFinished(context));
    EXPECT_EQ(block.flags(context), 0u);
    EXPECT_EQ(block.mState, AB_If::kUndecided);

    // The first update settles the branch. The condition is on again afterwards, yet the length
    // stays 7 and not 1, so the queries now follow the kept state.
    block.update(context);
    EXPECT_EQ(block.mState, AB_If::kElse);
    condition.mbOn = true;
    EXPECT_FLOAT_EQ(block.timeToConsume(context), 7.0f);
    EXPECT_FALSE(block.isFinished(context));

    // Back to idle: undecided again.
    block.reset(context);
    EXPECT_EQ(block.mState, AB_If::kUndecided);
    EXPECT_FLOAT_EQ(block.timeToConsume(context), 1.0f);
}

// Counts the destructions of nested blocks.
int gDestroyed = 0;
class CountedBlock : public LevelLogicBlock {
public:
    ~CountedBlock() override { ++gDestroyed; }
};
class CountedElement : public TimelineElement {
public:
    ~CountedElement() override { ++gDestroyed; }
    void update(TimelineContext&) override {}
};

TEST(BranchTest, FactoriesTakeTheListsAndTheBlockDestroysThem)
{
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 4000};
    ScratchArena scope{};
    // The scope is tied to the arena and has to be open before the factories are called. At the
    // end it is closed first, and the arena is reset after that.
    ScratchArena::open(&scope, &arena);
    Switch condition;
    gDestroyed = 0;
    {
        IfParams record;
        record.mpCondition = &condition;
        record.mThen.append(makeLevelLogicBlock<CountedBlock>(nullptr));
        record.mElse.append(makeLevelLogicBlock<CountedBlock>(nullptr));
        record.mElse.append(makeLevelLogicBlock<CountedBlock>(nullptr));
        auto* block = static_cast<LB_If*>(makeLevelLogicBlock<LB_If, IfParams>(&record));
        ASSERT_NE(block, nullptr);
        // The factory takes the lists out of the record. If they stayed there as well, the record
        // and the block would both lay claim to the same nested blocks.
        EXPECT_EQ(record.mThen.mCount, 0u);
        EXPECT_EQ(record.mElse.mpFirst, nullptr);
        EXPECT_EQ(block->mParams.mElse.mCount, 2u);
        EXPECT_EQ(block->mParams.mpCondition, &condition);
        // An explicit destructor call ends the block without releasing its memory. It destroys one
        // nested block from the then list and two from the else list, which makes 3.
        block->~LB_If();
        EXPECT_EQ(gDestroyed, 3);
    }
    {
        AbilityIfParams record;
        record.mpCondition = &condition;
        record.mThen.append(makeTimelineElement<CountedElement>(nullptr));
        record.mElse.append(makeTimelineElement<CountedElement>(nullptr));
        auto* block = static_cast<AB_If*>(makeTimelineElement<AB_If, AbilityIfParams>(&record));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(record.mThen.count(), 0u);
        EXPECT_EQ(block->mParams.mThen.count(), 1u);
        EXPECT_EQ(block->mState, AB_If::kUndecided);
        block->~AB_If();
        // The total is 3 + 2 = 5. It also shows that the emptied record of the first half
        // destroyed nothing more when its scope ended.
        EXPECT_EQ(gDestroyed, 5);
    }
    ScratchArena::close(&scope);
    arena.reset(false);
}

} // namespace
