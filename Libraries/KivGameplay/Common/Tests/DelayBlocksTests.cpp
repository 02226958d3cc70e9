// "LB_Delay" and LB_DelayUntil: the remaining time kept in the run's frame
// stack, the one random draw, cancelling, and the condition by kind.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Kiv::Gameplay;
using Kiv::Testing::LevelLogicFixture;

namespace {

// Every test drives the same context, because a waiting block keeps its state in that context's
// frames between calls. The usual path is to build a delay, append it to a list, call start once,
// and then resume with a delta per simulated frame. A result of 0 means the list is still waiting
// and 1 means it has finished.
class DelayBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFixture.ready());
        mpContext->mpOwner = mFixture.mpLogic;
        mpContext->prepareFresh();
    }
    // The random source is global to the process, so countingDraw would go on answering in later
    // tests if it stayed installed. TearDown also runs when an assertion has ended the test early.
    void TearDown() override { Kiv::Base::setRandomSource(nullptr); }

    LevelLogicBlock* delay(float minimum, float maximum)
    {
        DelayParams params;
        params.setRange(minimum, maximum);
        return mFixture.build<LB_Delay>(params);
    }
    // Begins a new run: prepareFresh drops whatever an earlier run left in the frames, so the
    // block takes its first-entry path.
    uint32_t start(const BuildingBlockList& list)
    {
        mpContext->prepareFresh();
        return BlockList::run(list, *mpContext);
    }
    // Continues a waiting run. Unlike start, it calls rewind, which goes back to the beginning of
    // the frames but keeps what they hold, so the delay finds its stored time again.
    uint32_t resume(const BuildingBlockList& list, float delta)
    {
        // The scene has to advance before the list runs, because the delay subtracts the scene's
        // current delta.
        mFixture.mScene.advance(delta);
        mpContext->rewind();
        return BlockList::run(list, *mpContext);
    }
    // The delay's state: the frame right above the list's 16-byte frame.
    float remaining() const
    {
        // Copies the bytes out because the frames are raw storage. The read ignores mMark, which
        // is why a test can still see the final 0 after the list has finished and released its
        // frames.
        float value;
        std::memcpy(&value, mpContext->mFrames + 16, sizeof(value));
        return value;
    }

    LevelLogicFixture mFixture;
    std::unique_ptr<LevelLogicRunContext> mpContext = std::make_unique<LevelLogicRunContext>();
};

// Traces one delay to its end: 1.5 after start, then 1.0, 0.5 and 0.0 after three resumes. These
// values are exact in binary, so plain equality is enough.
TEST_F(DelayBlockTest, OnePointFiveSecondsAtHalfSecondDeltas)
{
    BuildingBlockList list;
    list.append(delay(1.5f, 1.5f));
    // Gives the scene a delta of 0.5 before the delay starts. The 1.5 read after start shows that
    // the starting frame's own delta is not subtracted.
    mFixture.mScene.advance(0.5f);
    EXPECT_EQ(start(list), 0u);
    EXPECT_EQ(remaining(), 1.5f);
    EXPECT_EQ(mpContext->mMark, 24u); // a list frame and an 8-byte delay frame
    EXPECT_EQ(resume(list, 0.5f), 0u);
    EXPECT_EQ(remaining(), 1.0f);
    EXPECT_EQ(resume(list, 0.5f), 0u);
    EXPECT_EQ(remaining(), 0.5f);
    // Reaching exactly 0 finishes the delay in that same frame; no further resume is needed.
    EXPECT_EQ(resume(list, 0.5f), 1u);
    EXPECT_EQ(remaining(), 0.0f);
    // A finished list leaves cursor and mark at 0, so nothing of the run stays on the stack.
    EXPECT_EQ(mpContext->mCursor, 0u);
    EXPECT_EQ(mpContext->mMark, 0u);
    list.clear();
}

// A delta of 0 leaves a waiting delay as it was, while a delay of 0 or less finishes inside start
// and never suspends.
TEST_F(DelayBlockTest, PausedGameAndZeroOrNegativeDelays)
{
    BuildingBlockList wait;
    wait.append(delay(1.0f, 1.0f));
    EXPECT_EQ(start(wait), 0u);
    EXPECT_EQ(resume(wait, 0.0f), 0u); // paused: the delta is 0
    EXPECT_EQ(remaining(), 1.0f);
    wait.clear();
    for (float seconds : {0.0f, -2.0f}) {
        BuildingBlockList list;
        list.append(delay(seconds, seconds));
        EXPECT_EQ(start(list), 1u) << seconds;
        list.clear();
    }
}

// Plain globals, because the random source is a bare function pointer and cannot carry state of
// its own.
int gDrawCount = 0;
int gDrawValue = 0;
int countingDraw()
{
    ++gDrawCount;
    return gDrawValue;
}

// The expected time is minimum + (maximum - minimum) * r / 2^31. For the range 2 to 4 and r = 2^30
// that is 2 + 2 * 0.5 = 3.
TEST_F(DelayBlockTest, ARangeDrawsOnceWhenTheDelayStarts)
{
    Kiv::Base::setRandomSource(&countingDraw);
    // The expected values use fmaf because it rounds once; a separate multiply and add could
    // differ in the last bit and fail the exact comparison. As a float, 0x7fffffff rounds up to
    // 2^31, so that row gives exactly 4.
    const struct {
        int r;
        float expected;
    } cases[] = {
        {0, 2.0f},
        {1 << 30, 3.0f},
        {0x7fffffff, std::fmaf(2.0f * 0x1p-31f, static_cast<float>(0x7fffffff), 2.0f)},
        {12345678, std::fmaf(2.0f * 0x1p-31f, 12345678.0f, 2.0f)},
    };
    for (const auto& c : cases) {
        gDrawCount = 0;
        gDrawValue = c.r;
        BuildingBlockList list;
        list.append(delay(2.0f, 4.0f));
        EXPECT_EQ(start(list), 0u);
        EXPECT_EQ(remaining(), c.expected) << c.r;
        // Both ends are inclusive, since the largest draw lands on the maximum itself.
        EXPECT_GE(remaining(), 2.0f);
        EXPECT_LE(remaining(), 4.0f);
        EXPECT_EQ(resume(list, 0.5f), 0u);
        EXPECT_EQ(remaining(), c.expected - 0.5f) << c.r;
        // Counted after a start and a resume, so a delay that drew again on resuming would show 2
        // here.
        EXPECT_EQ(gDrawCount, 1) << c.r;
        list.clear();
    }
}

TEST_F(DelayBlockTest, CancellingDiscardsTheTimeAndANewRunStartsAnew)
{
    BuildingBlockList list;
    list.append(delay(1.5f, 1.5f));
    EXPECT_EQ(start(list), 0u);
    EXPECT_EQ(resume(list, 0.5f), 0u);
    EXPECT_EQ(remaining(), 1.0f);
    // Cancel works through the saved frames from the beginning, so the context is rewound first,
    // just as before a resume.
    mpContext->rewind();
    BlockList::cancel(list, *mpContext);
    EXPECT_EQ(mpContext->mCursor, 0u);
    EXPECT_EQ(mpContext->mMark, 0u);
    // The new run begins with the full 1.5 seconds, not the 1.0 that was left when the first one
    // was cancelled.
    EXPECT_EQ(start(list), 0u);
    EXPECT_EQ(remaining(), 1.5f);
    list.clear();
}

// These record which of the two parameters received the context; a null pointer means that the
// kind passed nothing there.
LevelLogicRunContext* gFirst = nullptr;
LevelLogicRunContext* gSecond = nullptr;
uint8_t gAnswer = 0;
uint8_t conditionCallback(LevelLogicRunContext* first, LevelLogicRunContext* second)
{
    gFirst = first;
    gSecond = second;
    return gAnswer;
}

TEST_F(DelayBlockTest, DelayUntilByKind)
{
    LevelLogicRunContext* context = mpContext.get();
    struct Case {
        const char* name;
        uint8_t kind; // 1 constant, 2 to 5 callback, 0 or unknown
        uint8_t value; // the constant or the callback's answer
        uint32_t expected;
        LevelLogicRunContext* first;
        LevelLogicRunContext* second;
    };
    // Constants are reduced to 0 or 1, so 7 gives 1, while a callback's answer comes back
    // unchanged, so 2 stays 2. Kinds 0 and 9 give 0 and keep waiting, even though the row for 9
    // has a value of 1.
    const Case cases[] = {
        {"constant true", 1, 1, 1, nullptr, nullptr},
        {"constant 7 is true", 1, 7, 1, nullptr, nullptr},
        {"constant false", 1, 0, 0, nullptr, nullptr},
        {"no value", 0, 0, 0, nullptr, nullptr},
        {"unknown kind", 9, 1, 0, nullptr, nullptr},
        {"kind 2 takes nothing", 2, 1, 1, nullptr, nullptr},
        {"kind 3", 3, 0, 0, nullptr, context},
        {"kind 4", 4, 1, 1, context, context},
        {"kind 5 answers 2 as it is", 5, 2, 2, context, nullptr},
    };
    for (const Case& c : cases) {
        TypedValue8 condition;
        // Callback kinds 3 to 5 share one function and differ in the arguments they pass. The last
        // branch writes just the kind, which is how the empty and the unknown condition are made.
        if (c.kind == 1)
            condition.setConstant(c.value);
        else if (c.kind == 2)
            condition.setCallback(+[]() { return gAnswer; });
        else if (c.kind >= 3 && c.kind <= 5)
            setLevelLogicCallback(condition, c.kind, LevelLogicValueFn<uint8_t>(&conditionCallback));
        else
            condition.setKind(c.kind);
        gAnswer = c.value;
        gFirst = gSecond = nullptr;
        // Empties the error text so that the check below speaks for this case alone.
        Kiv::Base::setErrorText("");
        LevelLogicBlock* block = mFixture.build<LB_DelayUntil>(condition);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(condition.kind(), kValueNone) << c.name; // taken over
        // The block is executed without a list, so the test sees its raw answer, including the 2.
        EXPECT_EQ(block->execute(*mpContext), c.expected) << c.name;
        EXPECT_EQ(gFirst, c.first) << c.name;
        EXPECT_EQ(gSecond, c.second) << c.name;
        EXPECT_STREQ(Kiv::Base::getErrorText(), "") << c.name; // nothing reported
        // No list took this block, so its destructor is called by hand. This runs the destructor
        // without freeing the storage.
        block->~LevelLogicBlock();
    }
}

// Covers three stages: a variable that does not exist, one that exists but is zero, and one that
// is set. The first two both count as false and keep the list waiting.
TEST_F(DelayBlockTest, DelayUntilWaitsForAVariableThatAppearsLater)
{
    const uint32_t name = Kiv::Base::hashFnv1a("DoorOpen");
    TypedValue8 condition;
    condition.setVariable(name, 0); // the level logic's own variables
    BuildingBlockList list;
    list.append(mFixture.build<LB_DelayUntil>(condition));
    EXPECT_EQ(start(list), 0u);
    EXPECT_EQ(resume(list, 0.5f), 0u);
    // The condition's own lookups have not stopped the wait so far; here the test asks for the
    // entry with true and gets storage it can write to.
    auto* value = static_cast<uint8_t*>(mFixture.mpLogic->mVariables.find(name, true));
    ASSERT_NE(value, nullptr);
    // Gives the value a known zero state, so the next resume tests an existing but false variable.
    // Setting the first byte is then enough to end the wait.
    std::memset(value, 0, 16);
    EXPECT_EQ(resume(list, 0.5f), 0u);
    value[0] = 1;
    EXPECT_EQ(resume(list, 0.5f), 1u);
    list.clear();
}

} // namespace
