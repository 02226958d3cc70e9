/*
 * Checks how block lists suspend, resume, abort and cancel. BlockList::run answers 1 when the list
 * is done, 0 when a block suspended and 2 when one aborted; in the last two cases it leaves frames
 * in the context that say where it stopped. The owner then rewinds the context and either runs the
 * list again, which continues at the saved block, or cancels it. Scripted blocks answer from their
 * queue and then 1, and write each call to a shared trace that the tests compare. The final tests
 * cover ShotBlockCursor, which remembers the current block itself.
 */
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Tests/BlockTestSupport.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

using namespace Kiv::Gameplay;
using Kiv::Testing::BlockKeeper;
using Kiv::Testing::CountingBlock;
using Kiv::Testing::NestedBlock;
using Kiv::Testing::ScriptedBlock;
using Kiv::Testing::ScriptedShotBlock;
using Kiv::Testing::Trace;

namespace {

class BlockListTest : public ::testing::Test {
protected:
    void SetUp() override { mpContext->prepareFresh(); }

    BuildingBlockList listOf(std::initializer_list<BuildingBlock*> blocks)
    {
        BuildingBlockList list;
        for (BuildingBlock* block : blocks)
            list.append(block);
        return list;
    }
    // Copied out with memcpy because the frames are raw bytes, which should not be read through a
    // pointer of another type.
    const void* blockAt(uint32_t offset) const
    {
        const void* block;
        std::memcpy(&block, mpContext->mFrames + offset, sizeof(block));
        return block;
    }
    uint8_t byteAt(uint32_t offset) const { return mpContext->mFrames[offset]; }
    // Owner's handling of a result 2 or of dropping a suspended run.
    void cancelRun(const BuildingBlockList& list)
    {
        // A stopped run leaves the cursor behind its saved frames, at 16 after one suspended list.
        // It has to return to the first frame before cancel can read them.
        mpContext->rewind();
        BlockList::cancel(list, *mpContext);
    }
    uint32_t resume(const BuildingBlockList& list)
    {
        mpContext->rewind();
        return BlockList::run(list, *mpContext);
    }
    void expectPosition(uint16_t cursor, uint16_t mark)
    {
        EXPECT_EQ(mpContext->mCursor, cursor);
        EXPECT_EQ(mpContext->mMark, mark);
    }

    // Declared before the blocks, so it is destroyed after the blocks that write to it.
    Trace mTrace;
    BlockKeeper mBlocks;
    std::unique_ptr<LevelLogicRunContext> mpContext = std::make_unique<LevelLogicRunContext>();
};

} // namespace

TEST_F(BlockListTest, EmptyListIsDoneAtOnceWithoutAFrame)
{
    BuildingBlockList empty;
    // Nothing can suspend in an empty list, so no frame is left and both positions stay at 0.
    EXPECT_EQ(BlockList::run(empty, *mpContext), 1u);
    expectPosition(0, 0);
}

TEST_F(BlockListTest, SuspendedBlockRunsAgainOnResumeAndTheListFinishes)
{
    auto* a = mBlocks.make<ScriptedBlock>("A", mTrace);
    auto* b = mBlocks.make<ScriptedBlock>("B", mTrace, std::deque<uint32_t>{0});
    auto* c = mBlocks.make<ScriptedBlock>("C", mTrace);
    const BuildingBlockList list = listOf({a, b, c});

    EXPECT_EQ(BlockList::run(list, *mpContext), 0u);
    // A list frame holds the block pointer in bytes 0 to 7 and its own size, the step, in byte 8.
    // These 9 bytes are rounded up to 16 to keep the next pointer aligned.
    expectPosition(16, 16);
    EXPECT_EQ(blockAt(0), b);
    EXPECT_EQ(byteAt(8), 16);
    EXPECT_EQ(mTrace, (Trace{"A run", "B run"}));

    // The frame names B, so A is not repeated. B is called a second time, now answers 1, and C
    // follows in the same call.
    EXPECT_EQ(resume(list), 1u);
    expectPosition(0, 0);
    EXPECT_EQ(mTrace, (Trace{"A run", "B run", "B run", "C run"}));
}

TEST_F(BlockListTest, NestedSuspensionSavesAFramePerListAndResumesInside)
{
    auto* nested = mBlocks.make<NestedBlock>("N", mTrace);
    auto* x = mBlocks.make<ScriptedBlock>("X", mTrace);
    auto* y = mBlocks.make<ScriptedBlock>("Y", mTrace, std::deque<uint32_t>{0});
    nested->mInner.append(x);
    nested->mInner.append(y);
    auto* a = mBlocks.make<ScriptedBlock>("A", mTrace);
    auto* c = mBlocks.make<ScriptedBlock>("C", mTrace);
    const BuildingBlockList list = listOf({a, nested, c});

    // The outer list saves N at 0 and the inner list saves Y at 16, which makes 32 bytes. On
    // resume the outer list calls N again, and N's own list continues at Y, so neither A nor X is
    // repeated.
    EXPECT_EQ(BlockList::run(list, *mpContext), 0u);
    expectPosition(32, 32);
    EXPECT_EQ(blockAt(0), nested);
    EXPECT_EQ(byteAt(8), 16);
    EXPECT_EQ(blockAt(16), y);
    EXPECT_EQ(byteAt(24), 16);

    mTrace.clear();
    EXPECT_EQ(resume(list), 1u);
    EXPECT_EQ(mTrace, (Trace{"N run", "Y run", "C run"}));
    expectPosition(0, 0);
}

TEST_F(BlockListTest, AbortLeavesTheFramesAndCancelReachesThatBlockAndEveryLaterOne)
{
    auto* a = mBlocks.make<ScriptedBlock>("A", mTrace);
    auto* nested = mBlocks.make<NestedBlock>("N", mTrace);
    auto* x = mBlocks.make<ScriptedBlock>("X", mTrace);
    // Y answers 2 in the middle of the inner list, so Z, L and D are never run.
    auto* y = mBlocks.make<ScriptedBlock>("Y", mTrace, std::deque<uint32_t>{2});
    auto* z = mBlocks.make<ScriptedBlock>("Z", mTrace);
    nested->mInner.append(x);
    nested->mInner.append(y);
    nested->mInner.append(z);
    auto* later = mBlocks.make<NestedBlock>("L", mTrace);
    later->mInner.append(mBlocks.make<ScriptedBlock>("L1", mTrace));
    auto* d = mBlocks.make<ScriptedBlock>("D", mTrace);
    const BuildingBlockList list = listOf({a, nested, later, d});

    EXPECT_EQ(BlockList::run(list, *mpContext), 2u);
    // An abort keeps its frames just as a suspension does; without them cancel could not tell
    // where the run stopped.
    expectPosition(32, 32);
    EXPECT_EQ(mTrace, (Trace{"A run", "N run", "X run", "Y run"}));

    mTrace.clear();
    // A and X had finished and hear nothing. N and Y were stopped, and Z, L and D had not begun,
    // yet all five are cancelled.
    cancelRun(list);
    // The later nested block never ran: its list finds nothing saved.
    EXPECT_EQ(mTrace, (Trace{"N cancel", "Y cancel", "Z cancel", "L cancel", "D cancel"}));
    expectPosition(0, 0);
}

TEST_F(BlockListTest, CancelWithoutSavedFramesCancelsNothing)
{
    auto* a = mBlocks.make<ScriptedBlock>("A", mTrace);
    const BuildingBlockList list = listOf({a});
    // Without a saved frame the list counts as not started, so even its first block is not told.
    // This differs from the blocks behind a stopped one, which are.
    cancelRun(list);
    EXPECT_TRUE(mTrace.empty());
    expectPosition(0, 0);
}

// The step byte follows the state directly, and the frame is rounded up to the state's alignment.
// A 4-byte state at 16 has its step at 20 and takes 8 bytes, ending at 24; a 1-byte state has its
// step at 17 and takes 2, ending at 18.
TEST_F(BlockListTest, StateFramesTakeTheirAlignedSizePlusTheStep)
{
    struct Case {
        const char* name;
        BuildingBlock* block;
        uint16_t cursor;
        uint32_t stepOffset;
        uint8_t step;
    };
    // The list frame takes bytes 0 to 15; the state frame follows.
    const Case cases[] = {
        {"4-byte state", mBlocks.make<CountingBlock<int32_t>>("S", mTrace, -1, 2), 24, 20, 8},
        {"1-byte state", mBlocks.make<CountingBlock<uint8_t>>("S", mTrace, uint8_t(0xff), 2), 18, 17, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one context, so the positions left by the previous case are cleared
        // first.
        mpContext->prepareFresh();
        mTrace.clear();
        const BuildingBlockList list = listOf({c.block});
        EXPECT_EQ(BlockList::run(list, *mpContext), 0u);
        expectPosition(c.cursor, c.cursor);
        EXPECT_EQ(byteAt(c.stepOffset), c.step);
        // Reads only the first byte of the state, which for the 4-byte case is the low byte on a
        // little-endian machine.
        EXPECT_EQ(byteAt(16), 1); // the count after the first pass
        EXPECT_EQ(resume(list), 1u);
        expectPosition(0, 0);
        EXPECT_EQ(mTrace, (Trace{"S pass 1", "S pass 2"}));
    }
}

// W needs three passes and gets two, so it is cancelled with the count 2 from its frame. V stands
// behind it and never ran, so it has no state frame to be given.
TEST_F(BlockListTest, StatefulBlockCancelsWithItsStateOrWithNoneWhenItNeverStarted)
{
    auto* waiting = mBlocks.make<CountingBlock<int32_t>>("W", mTrace, -1, 3);
    auto* after = mBlocks.make<CountingBlock<int32_t>>("V", mTrace, -1, 3);
    const BuildingBlockList list = listOf({waiting, after});
    EXPECT_EQ(BlockList::run(list, *mpContext), 0u);
    EXPECT_EQ(resume(list), 0u);
    mTrace.clear();
    cancelRun(list);
    EXPECT_EQ(mTrace, (Trace{"W cancel at 2", "V cancel unstarted"}));
    expectPosition(0, 0);
}

TEST_F(BlockListTest, ContextCopiedUpToTheMarkResumesIdentically)
{
    auto* nested = mBlocks.make<NestedBlock>("N", mTrace);
    nested->mInner.append(mBlocks.make<ScriptedBlock>("X", mTrace));
    nested->mInner.append(mBlocks.make<CountingBlock<uint8_t>>("S", mTrace, uint8_t(0xff), 3));
    const BuildingBlockList list = listOf({mBlocks.make<ScriptedBlock>("A", mTrace), nested});
    ASSERT_EQ(BlockList::run(list, *mpContext), 0u);
    const uint16_t mark = mpContext->mMark;
    // 16 bytes for the outer list, 16 for the inner one and 2 for the 1-byte state with its step.
    EXPECT_EQ(mark, 34);

    auto copy = std::make_unique<LevelLogicRunContext>();
    // Fills the copy with a pattern so that a resume relying on bytes beyond the mark would not
    // find what the original context has there.
    std::memset(copy->mFrames, 0xab, sizeof(copy->mFrames));
    copy->mpOwner = mpContext->mpOwner;
    copy->mCursor = mpContext->mCursor;
    copy->mMark = mark;
    std::memcpy(copy->mFrames, mpContext->mFrames, mark);

    mTrace.clear();
    copy->rewind();
    // The blocks are the same objects, so the count has to come from the copied frames. Pass 2
    // suspends again with the same mark and pass 3 finishes.
    EXPECT_EQ(BlockList::run(list, *copy), 0u);
    EXPECT_EQ(copy->mMark, mark);
    copy->rewind();
    EXPECT_EQ(BlockList::run(list, *copy), 1u);
    EXPECT_EQ(mTrace, (Trace{"N run", "S pass 2", "N run", "S pass 3"}));
    EXPECT_EQ(copy->mCursor, 0);
    EXPECT_EQ(copy->mMark, 0);
}

TEST_F(BlockListTest, NestingPastTheFrameStackAbortsAndReportsOnce)
{
    // 17 lists of 16 bytes need 272 of the 260 bytes.
    BuildingBlockList* inner = nullptr;
    BuildingBlockList outer;
    NestedBlock* deepest = nullptr;
    for (int depth = 0; depth < 16; ++depth) {
        auto* nested = mBlocks.make<NestedBlock>("N" + std::to_string(depth), mTrace);
        (inner ? *inner : outer).append(nested);
        // Each new block goes into the list of the one before, which gives the outer list and 16
        // inner ones. The first 16 lists fill 256 bytes, and the one holding the leaf no longer
        // fits.
        inner = &nested->mInner;
        deepest = nested;
    }
    auto* leaf = mBlocks.make<ScriptedBlock>("leaf", mTrace);
    deepest->mInner.append(leaf);

    // Clears any earlier text, so the comparison below can only match a message set by this run.
    Kiv::Base::setErrorText("");
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(BlockList::run(outer, *mpContext), 2u);
    EXPECT_EQ(std::string(Kiv::Base::getErrorText()), "level-logic frame stack overflow");
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_TRUE(log.contains("0x00000000"));
    EXPECT_EQ(std::count(mTrace.begin(), mTrace.end(), "leaf run"), 0);
    EXPECT_LE(mpContext->mCursor, LevelLogicRunContext::kFrameStackSize);

    mTrace.clear();
    cancelRun(outer);
    // One cancel for each nested block. The leaf gets none because its list never had a frame.
    EXPECT_EQ(mTrace.size(), 16u);
    expectPosition(0, 0);
    EXPECT_EQ(log.count(), 1u);
}

// The state and its step byte take 256 bytes, one more than a one-byte step can express. Behind
// the 16-byte list frame they would also end at 272, past the 260 bytes of the stack.
TEST_F(BlockListTest, StateTooLargeForOneFrameAbortsWithoutRunning)
{
    using Big = std::array<uint8_t, 255>;
    class BigStateBlock : public LevelLogicStateBlock<Big> {
    public:
        int mRuns = 0;

    protected:
        uint32_t executeWithState(LevelLogicRunContext&, Big&) override
        {
            ++mRuns;
            return 1;
        }
    };
    auto* big = mBlocks.make<BigStateBlock>();
    const BuildingBlockList list = listOf({big});
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(BlockList::run(list, *mpContext), 2u);
    // The block must not be called at all, since there is no frame to hold its state.
    EXPECT_EQ(big->mRuns, 0);
    EXPECT_EQ(log.count(), 1u);
    // The list frame was saved although the state frame was not, and cancelling still brings both
    // positions back to 0.
    cancelRun(list);
    expectPosition(0, 0);
}

// ---------------------------------------------------------------- shot cursor

namespace {

class ShotCursorTest : public ::testing::Test {
protected:
    Trace mTrace;
    BlockKeeper mBlocks;
    std::unique_ptr<ShotContext> mpContext = std::make_unique<ShotContext>();
    BuildingBlockList mList;
    ShotBlockCursor mCursor;
};

} // namespace

TEST_F(ShotCursorTest, SuspendingBlockStaysCurrentAndRunsFirstNextTime)
{
    auto* a = mBlocks.make<ScriptedShotBlock>("A", mTrace, std::deque<uint32_t>{0});
    mList.append(a);
    mList.append(mBlocks.make<ScriptedShotBlock>("B", mTrace));
    // Resets every block at once, before any of them runs, while the cursor itself does not yet
    // count as started.
    mCursor.begin(&mList);
    EXPECT_EQ(mTrace, (Trace{"A reset", "B reset"}));
    EXPECT_FALSE(mCursor.started());
    mTrace.clear();
    // A answers 0, which ends this call with A still current. The next call starts with A again
    // and goes on to B without a further call.
    mCursor.run(*mpContext);
    EXPECT_TRUE(mCursor.started());
    EXPECT_EQ(mCursor.current(), a);
    EXPECT_FALSE(mCursor.isDone());
    mCursor.run(*mpContext);
    EXPECT_TRUE(mCursor.isDone());
    EXPECT_EQ(mTrace, (Trace{"A run", "A run", "B run"}));
}

TEST_F(ShotCursorTest, AbortEndsTheListAndCancelReachesTheRest)
{
    mList.append(mBlocks.make<ScriptedShotBlock>("A", mTrace, std::deque<uint32_t>{2}));
    mList.append(mBlocks.make<ScriptedShotBlock>("B", mTrace));
    mCursor.begin(&mList);
    mTrace.clear();
    mCursor.run(*mpContext);
    // After an abort the cursor reports done just as after a full run, so isDone() alone does not
    // tell the two apart.
    EXPECT_TRUE(mCursor.isDone());
    EXPECT_EQ(mTrace, (Trace{"A run"}));

    mCursor.begin(&mList); // A now answers 1
    mTrace.clear();
    // Cancelling before the first run reaches every block, whereas a level-logic list without
    // frames cancels nothing.
    mCursor.cancel(*mpContext);
    EXPECT_EQ(mTrace, (Trace{"A cancel", "B cancel"}));
    EXPECT_TRUE(mCursor.isDone());

    BuildingBlockList empty;
    mCursor.begin(&empty);
    EXPECT_TRUE(mCursor.isDone());
    // A null list is treated like an empty one: it can be run and is done.
    mCursor.begin(nullptr);
    mCursor.run(*mpContext);
    EXPECT_TRUE(mCursor.isDone());
}
