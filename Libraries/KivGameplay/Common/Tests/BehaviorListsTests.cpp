// The nested lists of the three kinds and LB_Repeat: every slot forwarded,
// the once-per-frame step of the ability list, and the repeat's count,
// suspension, abort and cancel.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::LevelLogicFixture;
using Kiv::Testing::levelTrace;
using Kiv::Testing::TraceBlock;

namespace {

// An element that writes every slot call to the trace.
class TraceElement : public TimelineElement {
public:
    // The answers are fixed at construction, so a test can work out what the list must combine
    // from its elements.
    TraceElement(std::string name, bool finished, uint32_t flags, float time, bool stop)
        : mName(std::move(name)), mbFinished(finished), mFlags(flags), mTime(time), mbStop(stop)
    {
    }
    void restart(TimelineContext&) override { note("restart"); }
    void reset(TimelineContext&) override { note("reset"); }
    void finish(TimelineContext&) override { note("finish"); }
    bool isFinished(TimelineContext&) override
    {
        note("done?");
        return mbFinished;
    }
    // This slot, timeToConsume and estimate answer without a trace entry, so the recorded order
    // covers only restart, reset, finish, the done query and update.
    uint32_t flags(TimelineContext&) override { return mFlags; }
    void update(TimelineContext&) override { note("update"); }
    float timeToConsume(TimelineContext&) override { return mTime; }
    void estimate(TimelineContext&, bool& stop, float& seconds) override
    {
        // Both outputs are overwritten, not added to, so a list that wants a sum has to add up the
        // elements' seconds itself.
        stop = mbStop;
        seconds = mTime;
    }

private:
    void note(const char* what) { levelTrace().push_back(mName + " " + what); }

    std::string mName;
    bool mbFinished;
    uint32_t mFlags;
    float mTime;
    bool mbStop;
};

// The trace words differ from the method names: execute writes "apply", apply writes "activate",
// remove writes "deactivate" and update writes "reapply". Read the expected traces with this
// mapping in mind.
class TraceBuffBlock : public BuildingBlock {
public:
    explicit TraceBuffBlock(std::string name) : mName(std::move(name)) {}
    int32_t execute(EvalContext&) override
    {
        levelTrace().push_back(mName + " apply");
        return 1;
    }
    void apply(EvalContext&) override { levelTrace().push_back(mName + " activate"); }
    void remove(EvalContext&) override { levelTrace().push_back(mName + " deactivate"); }
    void update(EvalContext&) override { levelTrace().push_back(mName + " reapply"); }

private:
    std::string mName;
};

class BehaviorListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp here, before mpLogic is used.
        ASSERT_TRUE(mFixture.ready());
        // The owner is what lets a count be read from the level logic's variables in the last
        // test.
        mpContext->mpOwner = mFixture.mpLogic;
        mpContext->prepareFresh();
    }

    uint32_t start(const BuildingBlockList& list)
    {
        // Discards any suspended state, so the run begins at the first block.
        mpContext->prepareFresh();
        return BlockList::run(list, *mpContext);
    }
    uint32_t resume(const BuildingBlockList& list)
    {
        // Rewinds in place of preparing afresh: the saved frames stay, and the run reads them
        // again from the outermost list to find the block that suspended.
        mpContext->rewind();
        return BlockList::run(list, *mpContext);
    }
    void cancel(const BuildingBlockList& list)
    {
        // Cancelling walks the same saved frames from the outside in, so it needs the rewind as
        // well. After prepareFresh there would be no suspended block to find.
        mpContext->rewind();
        BlockList::cancel(list, *mpContext);
    }
    // Builds an LB_Repeat and checks on the way that the build took over the contents of the
    // parameters, leaving the block list empty and the count without a kind.
    LevelLogicBlock* repeat(TypedValue32 count, std::initializer_list<BuildingBlock*> body)
    {
        RepeatParams params;
        params.mCount = std::move(count);
        for (BuildingBlock* block : body)
            params.mBlocks.append(block);
        LevelLogicBlock* block = mFixture.build<LB_Repeat>(params);
        EXPECT_EQ(params.mBlocks.mCount, 0u);
        EXPECT_EQ(params.mCount.kind(), kValueNone);
        return block;
    }

    LevelLogicFixture mFixture;
    std::unique_ptr<LevelLogicRunContext> mpContext = std::make_unique<LevelLogicRunContext>();
};

TEST_F(BehaviorListTest, AbilityListForwardsEverySlot)
{
    TimelineElementList record;
    auto* first = mFixture.make<TraceElement>("e1", false, 0x1u, 0.25f, false);
    auto* second = mFixture.make<TraceElement>("e2", true, 0x4u, 0.5f, true);
    auto* third = mFixture.make<TraceElement>("e3", true, 0x10u, 2.0f, false);
    record.append(first);
    record.append(second);
    record.append(third);
    auto* list = static_cast<AB_BehaviorList*>(makeTimelineElement<AB_BehaviorList, TimelineElementList>(&record));
    ASSERT_NE(list, nullptr);
    // The elements have moved from the record into the new list, which now holds all three.
    EXPECT_EQ(record.mCount, 0u);
    EXPECT_EQ(list->mList.count(), 3u);
    TimelineContext context;
    // The flags are joined bit by bit: 0x1 | 0x4 | 0x10 = 0x15.
    EXPECT_EQ(list->flags(context), 0x15u);
    // All three times are summed: 0.25 + 0.5 + 2.0 = 2.75.
    EXPECT_FLOAT_EQ(list->timeToConsume(context), 2.75f);
    bool stop = false;
    float seconds = -1.0f;
    list->estimate(context, stop, seconds);
    EXPECT_TRUE(stop);
    // The estimate ends with the first element that sets stop, and that element still counts: 0.25
    // + 0.5 = 0.75, without the 2.0 of e3.
    EXPECT_FLOAT_EQ(seconds, 0.75f);

    levelTrace().clear();
    list->restart(context);
    list->reset(context);
    list->finish(context);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"e1 restart", "e2 restart", "e3 restart", "e1 reset", "e2 reset",
                                                      "e3 reset", "e1 finish", "e2 finish", "e3 finish"}));
    // Done walks from the nested cursor and stops at the first unfinished.
    levelTrace().clear();
    // The cursor is at e1, which is unfinished, so e2 and e3 are not even asked.
    EXPECT_FALSE(list->isFinished(context));
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"e1 done?"}));
    // From e2 on, both elements are finished, so the list is too, although e1 before the cursor is
    // not.
    list->mList.mpCurrent = second;
    EXPECT_TRUE(list->isFinished(context));
    // A null cursor means that the walk is past the end, which counts as finished.
    list->mList.mpCurrent = nullptr;
    EXPECT_TRUE(list->isFinished(context));
    // An explicit destructor call ends the object and its nested list but does not release the
    // memory it was built in.
    list->~AB_BehaviorList();
}

TEST_F(BehaviorListTest, AbilityListStepsOncePerWorldFrameAndAnEmptyOneIsDone)
{
    TimelineElementList empty;
    auto* none = static_cast<AB_BehaviorList*>(makeTimelineElement<AB_BehaviorList, TimelineElementList>(&empty));
    TimelineContext context;
    none->restart(context);
    levelTrace().clear();
    none->update(context);
    EXPECT_TRUE(none->isFinished(context));
    // An empty nested timeline reports completion on its very first run, so it cannot hold up the
    // list around it.
    EXPECT_TRUE(none->mList.run(context));
    EXPECT_TRUE(levelTrace().empty());

    TimelineElementList record;
    record.append(mFixture.make<TraceElement>("e1", false, 0u, 0.0f, false));
    auto* list = static_cast<AB_BehaviorList*>(makeTimelineElement<AB_BehaviorList, TimelineElementList>(&record));
    mFixture.mScene.advance(0.1f);
    list->restart(context);
    // Cleared after the restart, so that "e1 restart" does not appear in the expected trace.
    levelTrace().clear();
    list->update(context);
    list->update(context); // the same world frame: nothing
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"e1 update"}));
    // A new world frame allows one more step. e1 never finishes, so it is still the current
    // element and gets the second update.
    mFixture.mScene.advance(0.1f);
    list->update(context);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"e1 update", "e1 update"}));
    none->~AB_BehaviorList();
    list->~AB_BehaviorList();
}

TEST_F(BehaviorListTest, BuffListCallsEveryHookOfEveryNestedBlockInOrder)
{
    BuildingBlockList record;
    record.append(mFixture.make<TraceBuffBlock>("b1"));
    record.append(mFixture.make<TraceBuffBlock>("b2"));
    BuildingBlock* list = makeBuffBlock<BB_BehaviorList, BuildingBlockList>(&record);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(record.mCount, 0u);
    EvalContext context;
    levelTrace().clear();
    // The list itself answers 1. Each hook visits b1 and b2 before the next call, hence the pairs
    // in the trace.
    EXPECT_EQ(list->execute(context), 1);
    list->apply(context);
    list->remove(context);
    list->update(context);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"b1 apply", "b2 apply", "b1 activate", "b2 activate",
                                                      "b1 deactivate", "b2 deactivate", "b1 reapply", "b2 reapply"}));
    list->~BuildingBlock();
}

TEST_F(BehaviorListTest, LevelLogicListRunsSuspendsAndCancelsItsNestedList)
{
    BuildingBlockList record;
    record.append(mFixture.make<TraceBlock>("a"));
    // The block answers 0 twice, which suspends the list both times. With these answers used up,
    // it reports done.
    record.append(mFixture.make<TraceBlock>("b", std::deque<uint32_t>{0, 0}));
    record.append(mFixture.make<TraceBlock>("c"));
    BuildingBlockList outer;
    outer.append(mFixture.build<LB_BehaviorList>(record));
    EXPECT_EQ(start(outer), 0u);
    // Two list frames of 16 bytes each are kept while suspended, the outer one and the nested one.
    EXPECT_EQ(mpContext->mMark, 32u);
    // The resumed run goes straight to b, and a, which is already done, is not run again.
    EXPECT_EQ(resume(outer), 0u);
    // The cancel starts at the suspended b and goes on to c, which never ran. The finished a gets
    // no cancel.
    cancel(outer);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"a", "b", "b", "cancel b", "cancel c"}));
    EXPECT_EQ(mpContext->mMark, 0u);
    levelTrace().clear();
    EXPECT_EQ(start(outer), 1u);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"a", "b", "c"}));
    outer.clear();
}

TEST_F(BehaviorListTest, RepeatOfZeroOrNegativeCountRunsNothing)
{
    // Zero and a negative count behave alike: the body is skipped, the repeat reports done so that
    // the list can go on, and no frame stays behind.
    for (int32_t count : {0, -3}) {
        BuildingBlockList list;
        list.append(repeat(makeIntValue(count), {mFixture.make<TraceBlock>("body")}));
        levelTrace().clear();
        EXPECT_EQ(start(list), 1u) << count;
        EXPECT_TRUE(levelTrace().empty()) << count;
        EXPECT_EQ(mpContext->mMark, 0u);
        list.clear();
    }
}

int gCountCalls = 0;
ValueWord countOfThree(LevelLogicRunContext*, LevelLogicRunContext*)
{
    // Counts how often the repeat asks for its count. The resume test needs this to be once.
    ++gCountCalls;
    return ValueWord::ofInt(3);
}

TEST_F(BehaviorListTest, RepeatSuspendedInItsSecondIterationFinishesOnResume)
{
    TypedValue32 count;
    setLevelLogicCallback(count, kValueCallbackContext, LevelLogicValueFn<ValueWord>(&countOfThree));
    gCountCalls = 0;
    BuildingBlockList list;
    // Iteration 1 runs through, iteration 2 suspends once at "body".
    list.append(repeat(std::move(count), {mFixture.make<TraceBlock>("body", std::deque<uint32_t>{1, 0})}));
    list.append(mFixture.make<TraceBlock>("after"));
    // The first iteration gets 1 from the body and completes, the second gets 0 and suspends, so
    // the body has run twice by now.
    EXPECT_EQ(start(list), 0u);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"body", "body"}));
    // The list frame (bytes 0-15), the repeat's 12-byte state frame from
    // byte 16, then the nested list frame from byte 32.
    RepeatState state;
    std::memcpy(&state, mpContext->mFrames + 16, sizeof(state));
    // The count is stored in the saved state, and mIterations holds completed iterations only: 1,
    // as the second is still open.
    EXPECT_EQ(state.mCount, 3);
    EXPECT_EQ(state.mIterations, 1);
    levelTrace().clear();
    // The body runs once to finish iteration 2 and once for iteration 3, then the list moves on to
    // "after".
    EXPECT_EQ(resume(list), 1u);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"body", "body", "after"}));
    // The resume took the 3 from the saved state. If the count were evaluated again, a value that
    // changes during the suspension could alter the number of iterations.
    EXPECT_EQ(gCountCalls, 1);
    EXPECT_EQ(mpContext->mCursor, 0u);
    // All three frames have been released, so a finished run leaves nothing for a later resume to
    // pick up.
    EXPECT_EQ(mpContext->mMark, 0u);
    list.clear();
}

TEST_F(BehaviorListTest, RepeatAbortsCancelsAndRejectsUnknownKinds)
{
    // A nested abort ends the repeat; the owner's cancel unwinds the nested
    // list from the aborting block.
    BuildingBlockList aborting;
    aborting.append(repeat(makeIntValue(5), {mFixture.make<TraceBlock>("x", std::deque<uint32_t>{1, 2}),
                                             mFixture.make<TraceBlock>("y")}));
    // In iteration 1 both x and y complete. In iteration 2 x answers 2, so y is skipped, the
    // remaining three iterations are dropped and the 2 is passed up.
    EXPECT_EQ(start(aborting), 2u);
    // The abort leaves its frames in place, and this lets the cancel find x and go on to y.
    cancel(aborting);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"x", "y", "x", "cancel x", "cancel y"}));
    aborting.clear();

    // A count of unknown kind: no iteration, nothing reported.
    TypedValue32 unknown;
    unknown.setKind(12);
    Kiv::Base::setErrorText("");
    BuildingBlockList list;
    list.append(repeat(std::move(unknown), {mFixture.make<TraceBlock>("never")}));
    levelTrace().clear();
    // The result is the same as for a count of zero: done, with the body never entered.
    EXPECT_EQ(start(list), 1u);
    EXPECT_TRUE(levelTrace().empty());
    EXPECT_STREQ(Kiv::Base::getErrorText(), "");
    list.clear();

    // A count read from the level logic's own variables.
    const uint32_t name = Kiv::Base::hashFnv1a("Waves");
    auto* waves = static_cast<int32_t*>(mFixture.mpLogic->mVariables.find(name, true));
    ASSERT_NE(waves, nullptr);
    *waves = 2;
    TypedValue32 variable;
    // Scope 0 is looked up in the variables of the context's owner, where the 2 was just stored,
    // so the body runs twice.
    variable.setVariable(name, 0);
    BuildingBlockList counted;
    counted.append(repeat(std::move(variable), {mFixture.make<TraceBlock>("wave")}));
    levelTrace().clear();
    EXPECT_EQ(start(counted), 1u);
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"wave", "wave"}));
    counted.clear();
}

} // namespace
