/*
 * Exercises a render frame from recording to execution, along with the listeners, arenas and
 * result cache it uses. Commands are cloned into the arenas when they are added to a list, then
 * submit evaluates, prepares and executes them and leaves the frame empty for the next round.
 * Tasks and listeners write into a shared CallLog, which the tests compare with the expected
 * order. The parameterised tests run both with the dispatch pool, where listener evaluation
 * happens in jobs, and without it. Where a pool is used, it has to start before the render thread
 * state and stop after it.
 */
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/FrameListener.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/RenderSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

// What the recording task and listener did, in order.
struct CallLog {
    // Guards mLines in add, because listeners can log from several dispatch jobs at once. The
    // starting method and the tests read mLines without it, so read only after submit has
    // returned.
    std::mutex mMutex;
    std::vector<std::string> mLines;

    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    // Only the lines starting with the prefix.
    std::vector<std::string> starting(const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& line : mLines) {
            // Searching backwards from position 0 can match only at the very start of the line.
            // With the prefix "execute ", the line "execute a" is kept as "a" and "end a" is
            // dropped.
            if (line.rfind(prefix, 0) == 0)
                kept.push_back(line.substr(prefix.size()));
        }
        return kept;
    }
};

// A command that logs its slots. The name is held inline and not as a pointer, so an arena copy
// does not depend on the string the caller passed.
class RecordTask : public RenderCommand {
public:
    // The array starts zeroed and at most 15 characters are copied, so the last byte stays a
    // terminator and longer names are cut.
    RecordTask(CallLog* log, const char* name) : mpLog(log) { std::strncpy(mName, name, sizeof mName - 1); }

    // The copy shares the log pointer with the original, so the log must outlive the frame's
    // execution.
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void evaluate(RenderFrame& frame, FrameListener* listener) override
    {
        // With a listener, the task passes itself as the item and the listener writes the line.
        // Without one, it logs the line itself with a trailing dash, which lets the tests tell the
        // two paths apart.
        if (listener)
            listener->addDraw(&frame, nullptr, nullptr, this, nullptr);
        else
            mpLog->add(std::string("evaluate ") + mName + " -");
    }
    void prepare() override { mpLog->add(std::string("prepare ") + mName); }
    void begin() override { mpLog->add(std::string("begin ") + mName); }
    void execute() override { mpLog->add(std::string("execute ") + mName); }
    void end() override { mpLog->add(std::string("end ") + mName); }

    const char* name() const { return mName; }
    void rename(const char* name) { std::strncpy(mName, name, sizeof mName - 1); }

private:
    CallLog* mpLog;
    char mName[16] = {};
};

// Constructing a listener is enough to register it, as the tests hand it to no one, and destroying
// it takes it out of the listener chain again. It must therefore not be destroyed while a frame is
// being submitted.
class RecordListener : public FrameListener {
public:
    explicit RecordListener(CallLog* log) : mpLog(log) {}

    void addDraw(RenderFrame*, RenderPass*, RenderTask*, void* item, DrawList*) override
    {
        // The cast is valid only while the frame holds nothing but RecordTask objects, which pass
        // their own address as the item.
        mpLog->add(std::string("evaluate ") + static_cast<RecordTask*>(item)->name());
    }
    void beginFrame() override { mpLog->add("beginFrame"); }
    void endFrame() override { mpLog->add("endFrame"); }
    void beforeExecute() override { mpLog->add("beforeExecute"); }
    void afterExecute() override { mpLog->add("afterExecute"); }
    void beginEvaluation() override { mpLog->add("beginEvaluation"); }
    void endEvaluation() override { mpLog->add("endEvaluation"); }

private:
    CallLog* mpLog;
};

// A render frame over its own arenas, with the render queues when the
// dispatch pool is on.
class RenderFrameTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The pool has to be running before initRenderThread, which returns 1 when it finds one
        // and 0 otherwise; the expectation below checks that the parameter took effect.
        if (GetParam()) {
            ASSERT_TRUE(Kiv::Base::initDispatch(4, 512, nullptr));
        }
        EXPECT_EQ(initRenderThread(&mArenas), GetParam() ? 1 : 0);
        mpFrame = getRenderFrame();
        ASSERT_NE(mpFrame, nullptr);
    }
    void TearDown() override
    {
        // The render thread state goes first because its queues belong to the pool that is shut
        // down after it.
        shutdownRenderThread();
        EXPECT_EQ(getRenderFrame(), nullptr);
        if (GetParam())
            Kiv::Base::shutdownDispatch();
    }

    std::vector<std::string> executed() { return mLog.starting("execute "); }

    // Handed to initRenderThread by address, so these arenas must live until TearDown has shut the
    // render thread state down.
    FrameArenas mArenas;
    CallLog mLog;
    RenderFrame* mpFrame = nullptr;
};

TEST_P(RenderFrameTest, SubmitCallsListenerAndTaskSlotsInOrder)
{
    RecordListener listener(&mLog);
    CommandList* list = mpFrame->newCommandList(false);
    RenderFrame::addTask(*list, RecordTask(&mLog, "a"), false);
    RenderFrame::addTask(*list, RecordTask(&mLog, "b"), false);
    mpFrame->submit();

    // With the pool, the listener evaluates in its own job; without it each
    // task hands its items on itself.
    const std::vector<std::string> evaluation =
        GetParam() ? std::vector<std::string>{"beginEvaluation", "evaluate a", "evaluate b", "endEvaluation"}
                   : std::vector<std::string>{"evaluate a -", "evaluate b -"};
    std::vector<std::string> expected{"beginFrame"};
    expected.insert(expected.end(), evaluation.begin(), evaluation.end());
    // All tasks are prepared before beforeExecute is called. After that, begin, execute and end
    // run together for one task before the next task starts.
    for (const char* line : {"endFrame", "prepare a", "prepare b", "beforeExecute", "begin a", "execute a", "end a",
                             "begin b", "execute b", "end b", "afterExecute"})
        expected.emplace_back(line);
    EXPECT_EQ(mLog.mLines, expected);
    // The count survives the submit, while the chain and the lists are emptied so that the next
    // frame starts from nothing.
    EXPECT_EQ(mpFrame->lastExecutedCount(), 2u);
    EXPECT_TRUE(mpFrame->executionChain().empty());
    EXPECT_TRUE(mpFrame->commandLists().empty());
}

TEST_P(RenderFrameTest, EmptyFrameStillCallsEveryListenerAndResetsBothHalves)
{
    // Two listeners make the grouping visible: both get beginFrame before either gets endFrame,
    // and the same holds for the execution calls.
    RecordListener first(&mLog);
    RecordListener second(&mLog);
    Kiv::Base::DispatchQueue* evaluation = getRenderEvalQueue();
    EXPECT_EQ(evaluation != nullptr, GetParam());
    // The queue's counter is not reset, so the test compares the difference and not the absolute
    // value.
    const uint32_t pushedBefore = evaluation ? evaluation->pushedCount() : 0;
    // One allocation goes through the wrapper and one straight into the second half, so that there
    // are blocks to give back when the submit resets the halves.
    ASSERT_NE(mArenas.allocate(100, 8), nullptr);
    ASSERT_NE(mArenas.mArenas[1].allocate(100, 8), nullptr);

    mpFrame->submit();
    EXPECT_EQ(mLog.mLines, (std::vector<std::string>{"beginFrame", "beginFrame", "endFrame", "endFrame",
                                                     "beforeExecute", "beforeExecute", "afterExecute",
                                                     "afterExecute"}));
    // Nothing was posted; the frame only waited for the queue to be idle.
    if (evaluation) {
        EXPECT_EQ(evaluation->pushedCount() - pushedBefore, 0u);
    }
    for (Kiv::Base::LinearArena& half : mArenas.mArenas) {
        EXPECT_EQ(half.currentBlock(), nullptr);
        EXPECT_NE(half.firstFreeBlock(), nullptr); // kept for the next frame
    }
}

// One recording script and the task names expected from its "execute " lines, in order.
struct OrderCase {
    const char* mName;
    std::function<void(RenderFrame&, CallLog&)> mRecord;
    std::vector<std::string> mExecuted;
};


TEST_P(RenderFrameTest, RecordedCommandsExecuteInFlattenedOrder)
{
    const std::vector<OrderCase> cases = {
        {"two at the back, then one at the front",
         [](RenderFrame& frame, CallLog& log) {
             CommandList* list = frame.newCommandList(false);
             RenderFrame::addTask(*list, RecordTask(&log, "first"), false);
             RenderFrame::addTask(*list, RecordTask(&log, "second"), false);
             // Added last but placed at the front, so it runs ahead of the two tasks already in
             // the list.
             RenderFrame::addTask(*list, RecordTask(&log, "front"), true);
         },
         {"front", "first", "second"}},
        {"a list at the front holding a nested list runs before the parent's earlier tasks",
         [](RenderFrame& frame, CallLog& log) {
             CommandList* parent = frame.newCommandList(false);
             RenderFrame::addTask(*parent, RecordTask(&log, "a"), false);
             RenderFrame::addTask(*parent, RecordTask(&log, "b"), false);
             // The front position is settled when the list is added, not when it is filled. The
             // tasks c to f recorded into it later still run before a and b, while g goes to the
             // back of the parent.
             CommandList* front = RenderFrame::addCommandList(*parent, true);
             RenderFrame::addTask(*front, RecordTask(&log, "c"), false);
             CommandList* nested = RenderFrame::addCommandList(*front, false);
             RenderFrame::addTask(*nested, RecordTask(&log, "d"), false);
             RenderFrame::addTask(*nested, RecordTask(&log, "e"), false);
             // Lands behind the nested list, so the front list flattens to c, d, e, f.
             RenderFrame::addTask(*front, RecordTask(&log, "f"), false);
             RenderFrame::addTask(*parent, RecordTask(&log, "g"), false);
         },
         {"c", "d", "e", "f", "a", "b", "g"}},
        {"lists of the frame in chain order, a front list first",
         [](RenderFrame& frame, CallLog& log) {
             RenderFrame::addTask(*frame.newCommandList(false), RecordTask(&log, "back"), false);
             RenderFrame::addTask(*frame.newCommandList(true), RecordTask(&log, "front"), false);
             // An empty list holding another empty list adds nothing to the chain and does not
             // disturb the lists around it.
             CommandList* empty = frame.newCommandList(false);
             RenderFrame::addCommandList(*empty, false);
             RenderFrame::addTask(*frame.newCommandList(false), RecordTask(&log, "last"), false);
         },
         {"front", "back", "last"}},
        {"tasks built on the stack run after the caller's object is gone",
         [](RenderFrame& frame, CallLog& log) {
             CommandList* list = frame.newCommandList(false);
             for (const char* name : {"one", "two"}) {
                 RecordTask task(&log, name);
                 RenderFrame::addTask(*list, task, false);
                 // Changes only the stack object. The list already holds a clone, so the executed
                 // names remain "one" and "two".
                 task.rename("changed");
             }
         },
         {"one", "two"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // The cases share one frame and one log. The submit empties the frame between them, but
        // the log has to be cleared by hand.
        mLog.mLines.clear();
        c.mRecord(*mpFrame, mLog);
        mpFrame->submit();
        EXPECT_EQ(executed(), c.mExecuted);
    }
}

// The parameter true runs a test with the dispatch pool and is named Dispatch; false runs the same
// test without it and is named Inline.
INSTANTIATE_TEST_SUITE_P(Pool, RenderFrameTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dispatch" : "Inline"; });

TEST(FrameResultCache, KeepsAThousandAndTwentyFourKeysPerFrame)
{
    auto cache = std::make_unique<FrameResultCache>();
    // Only the addresses of the elements serve as keys. The one extra element gives a key that
    // finds the cache full, and the vector is not resized later, so the addresses stay valid.
    std::vector<int> keys(FrameResultCache::kCapacity + 1);
    uint64_t value = 7;
    for (uint32_t i = 0; i < FrameResultCache::kCapacity; ++i) {
        EXPECT_FALSE(cache->find(&keys[i], value));
        // Entry i holds 1000 + i, so looking up key 5 must give 1005.
        cache->store(&keys[i], 1000 + i);
    }
    ASSERT_TRUE(cache->find(&keys[5], value));
    EXPECT_EQ(value, 1005u);
    // The 1,025th key: never computed, never stored.
    for (int ask = 0; ask < 3; ++ask) {
        // A store into a full cache is dropped without an error and evicts nothing, so the same
        // key misses again on the next ask and the count stays at capacity.
        EXPECT_FALSE(cache->find(&keys.back(), value));
        cache->store(&keys.back(), 99);
    }
    EXPECT_EQ(cache->count(), FrameResultCache::kCapacity);
    cache->clear();
    EXPECT_FALSE(cache->find(&keys[5], value));
}

TEST(FrameResultCache, PrepareEmptiesIt)
{
    FrameArenas arenas;
    // No pool is running in this test, hence the return value 0.
    ASSERT_EQ(initRenderThread(&arenas), 0);
    int key = 0;
    uint64_t value = 0;
    getFrameResultCache()->store(&key, 5);
    ASSERT_TRUE(getFrameResultCache()->find(&key, value));
    // An empty frame is enough to clear the cache, so a result stored for one frame cannot be
    // found in the next.
    getRenderFrame()->submit();
    EXPECT_FALSE(getFrameResultCache()->find(&key, value));
    shutdownRenderThread();
    EXPECT_EQ(getFrameResultCache(), nullptr);
}

// A task with a payload, so a frame of them spans several blocks.
class PayloadTask : public RenderCommand {
public:
    RenderCommand* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(*this); }
    void execute() override { ++mPayload[0]; }

private:
    // Sets the size of the copies: 300 tasks take at least 300 * 600 = 180,000 bytes in a frame,
    // which the test below expects to need more than one block.
    uint8_t mPayload[600] = {};
};

// Collects the blocks of both halves, from the chain in use and the free chain alike. The result
// is a set, so two frames compare equal even if the blocks have changed order or moved between
// chains.
std::set<Kiv::Base::ArenaBlock*> blocksOf(const FrameArenas& arenas)
{
    std::set<Kiv::Base::ArenaBlock*> blocks;
    for (const Kiv::Base::LinearArena& half : arenas.mArenas) {
        for (Kiv::Base::ArenaBlock* block = half.currentBlock(); block; block = block->mpNext)
            blocks.insert(block);
        for (Kiv::Base::ArenaBlock* block = half.firstFreeBlock(); block; block = block->mpNext)
            blocks.insert(block);
    }
    return blocks;
}

TEST(FrameArenas, SteadyFramesReuseTheirBlocks)
{
    FrameArenas arenas;
    ASSERT_EQ(initRenderThread(&arenas), 0);
    RenderFrame* frame = getRenderFrame();
    std::set<Kiv::Base::ArenaBlock*> steady;
    for (int index = 0; index < 100; ++index) {
        CommandList* list = frame->newCommandList(false);
        for (int task = 0; task < 300; ++task)
            RenderFrame::addTask(*list, PayloadTask(), false);
        frame->submit();
        ASSERT_EQ(frame->lastExecutedCount(), 300u);
        // The blocks held after the first frame are the reference. The other 99 frames must end
        // with exactly the same set, so a block that was added, lost or replaced would fail the
        // comparison.
        if (index == 0)
            steady = blocksOf(arenas);
        else
            ASSERT_EQ(blocksOf(arenas), steady) << "frame " << index + 1;
    }
    EXPECT_GT(steady.size(), 1u);
    shutdownRenderThread();
}

TEST(FrameArenas, AllocationsKeepTheirAlignment)
{
    FrameArenas arenas;
    for (size_t alignment : {FrameArenas::kObjectAlignment, FrameArenas::kFloatAlignment, FrameArenas::kByteAlignment}) {
        // Three bytes at alignment 1 push the arena off any larger boundary, so the next
        // allocation has to be rounded up and cannot be aligned by luck.
        ASSERT_NE(arenas.allocate(3, 1), nullptr);
        void* p = arenas.allocate(12, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
    }
}

// Each listener draws every task into the shared arenas, all at once.
class ArenaListener : public FrameListener {
public:
    // Runs for several listeners at the same time. The record list belongs to this listener alone;
    // the arenas and the result cache are shared by all of them.
    void addDraw(RenderFrame* frame, RenderPass*, RenderTask*, void* item, DrawList*) override
    {
        auto* record = static_cast<uint64_t*>(frame->arenas()->allocate(8 * sizeof(uint64_t), 8));
        for (int i = 0; i < 8; ++i)
            record[i] = reinterpret_cast<uintptr_t>(this) + i;
        mRecords.push_back(record);
        uint64_t value = 0;
        // Find and store are separate calls, so two listeners may both miss the same item and both
        // store it. The test's count of 200 requires that the second store adds no further entry.
        if (!frame->resultCache()->find(item, value))
            frame->resultCache()->store(item, 1);
    }
    // Drops the pointers from the previous round, so the list holds exactly one record per task
    // when the test checks it.
    void beginEvaluation() override { mRecords.clear(); }

    std::vector<uint64_t*> mRecords;
};

TEST(RenderFrameConcurrency, EightListenersAllocateUnderTheLock)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(8, 512, nullptr));
    FrameArenas arenas;
    ASSERT_EQ(initRenderThread(&arenas), 1);
    RenderFrame* frame = getRenderFrame();
    CallLog log;
    {
        // The inner scope destroys the listeners before the render thread state and the pool are
        // shut down.
        std::vector<std::unique_ptr<ArenaListener>> listeners;
        for (int i = 0; i < 8; ++i)
            listeners.push_back(std::make_unique<ArenaListener>());
        for (int round = 0; round < 5; ++round) {
            CommandList* list = frame->newCommandList(false);
            for (int task = 0; task < 200; ++task)
                RenderFrame::addTask(*list, RecordTask(&log, "t"), false);
            // Prepare and execute are called separately here so that the records and the cache can
            // be inspected after evaluation, while the arenas still hold this round.
            frame->prepare();
            for (const auto& listener : listeners) {
                ASSERT_EQ(listener->mRecords.size(), 200u);
                // Checks the last word of a record, which must be the listener's address plus 7.
                for (uint64_t* record : listener->mRecords)
                    ASSERT_EQ(record[7], reinterpret_cast<uintptr_t>(listener.get()) + 7);
            }
            // Eight listeners ask about 200 tasks, 1,600 lookups in all, but the tasks are the
            // keys, so 200 entries remain.
            EXPECT_EQ(frame->resultCache()->count(), 200u);
            frame->execute();
        }
    }
    shutdownRenderThread();
    Kiv::Base::shutdownDispatch();
}

TEST(RenderFrame, SeventeenthListenerStillGetsItsJob)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(2, 512, nullptr));
    FrameArenas arenas;
    ASSERT_EQ(initRenderThread(&arenas), 1);
    CallLog log;
    {
        std::vector<std::unique_ptr<RecordListener>> listeners;
        for (int i = 0; i < 17; ++i)
            listeners.push_back(std::make_unique<RecordListener>(&log));
        // A single task means one evaluate line per listener, so the 17 lines counted below show
        // that no listener was skipped.
        RenderFrame::addTask(*getRenderFrame()->newCommandList(false), RecordTask(&log, "a"), false);
        getRenderFrame()->submit();
        EXPECT_EQ(log.starting("evaluate ").size(), 17u);
    }
    shutdownRenderThread();
    Kiv::Base::shutdownDispatch();
}

TEST(FrameListener, DestroyingOneLeavesTheOthersInOrder)
{
    CallLog log;
    auto first = std::make_unique<RecordListener>(&log);
    auto middle = std::make_unique<RecordListener>(&log);
    auto last = std::make_unique<RecordListener>(&log);
    // New listeners are put at the head, so the chain reads last, middle, first.
    EXPECT_EQ(FrameListener::first(), last.get());
    middle.reset();
    EXPECT_EQ(FrameListener::first(), last.get());
    // Removing the middle one must join its two neighbours: last now points directly to first.
    EXPECT_EQ(last->nextListener(), first.get());
    last.reset();
    EXPECT_EQ(FrameListener::first(), first.get());
    first.reset();
    EXPECT_EQ(FrameListener::first(), nullptr);
}

} // namespace
