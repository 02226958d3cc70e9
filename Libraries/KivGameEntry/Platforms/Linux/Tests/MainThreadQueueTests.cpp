/*
 * Exercises the handover of jobs from other threads to the main thread: queued, synchronous, while
 * closing, and while another thread is being stopped. The fixture's tests use a private queue
 * opened on the test's thread, which then counts as the main thread; the last test uses the
 * process-wide queue with a FrameThread. Jobs are plain functions with one pointer argument, so
 * their state lives in statics or in a record passed by address. A synchronous call from another
 * thread finishes only if the main thread serves the queue meanwhile.
 */
#include "Client/App/FrameThread.h"
#include "Client/App/HostHooks.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace Kiv::GameEntry;

namespace {

// Gives each test an open queue owned by the test's thread. Tests that close it open it again
// before they end, so TearDown meets the same state that SetUp left.
class MainThreadQueueConcurrency : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mQueue.open()); }
    void TearDown() override { mQueue.close(); }
    MainThreadQueue mQueue;
};

// What the jobs leave behind. mbDone is atomic because the main thread polls it while the calling
// thread sets it; the other fields are written by jobs on the main thread and read there.
struct Record {
    std::vector<int> mOrder;
    pthread_t mRanOn{};
    std::atomic<bool> mbDone{false};
};

TEST_F(MainThreadQueueConcurrency, AsyncJobsRunInOrderOnTheMainThread)
{
    // Static so that the lambda can name it without a capture, which a plain function pointer does
    // not allow. It outlives one run of the test, hence the clear.
    static Record gRecord;
    gRecord.mOrder.clear();
    // One slot per job: the queue is given an address, so each value must stay unchanged until its
    // job runs. The address of the loop variable would not do.
    static int gValues[100];
    std::thread poster([this] {
        for (int i = 0; i < 100; ++i) {
            gValues[i] = i;
            EXPECT_TRUE(mQueue.async([](void* value) { gRecord.mOrder.push_back(*static_cast<int*>(value)); },
                                     &gValues[i]));
        }
    });
    // Joining before the drain means all 100 jobs are queued by then, which makes the count exact.
    poster.join();
    EXPECT_EQ(mQueue.drain(), 100u);
    ASSERT_EQ(gRecord.mOrder.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(gRecord.mOrder[size_t(i)], i);
    EXPECT_EQ(mQueue.drain(), 0u);
}

TEST_F(MainThreadQueueConcurrency, SyncFromAnotherThreadWaitsForTheMainThread)
{
    Record record;
    std::atomic<bool> syncResult{false};
    std::thread caller([&] {
        syncResult = mQueue.sync(
            [](void* argument) {
                auto* target = static_cast<Record*>(argument);
                target->mRanOn = pthread_self();
            },
            &record);
        // Set after sync has returned, so drainUntil goes on serving until the caller has its
        // result.
        record.mbDone = true;
    });
    // Must come before the join. Joining first would block both threads: the caller waits for its
    // job, and this thread waits for the caller.
    mQueue.drainUntil([](void* argument) { return static_cast<Record*>(argument)->mbDone.load(); }, &record);
    caller.join();
    EXPECT_TRUE(syncResult);
    EXPECT_TRUE(pthread_equal(record.mRanOn, pthread_self()));
}

TEST_F(MainThreadQueueConcurrency, SyncOnTheMainThreadRunsInline)
{
    Record record;
    EXPECT_TRUE(mQueue.isMainThread());
    EXPECT_TRUE(mQueue.sync([](void* argument) { static_cast<Record*>(argument)->mOrder.push_back(1); }, &record));
    EXPECT_EQ(record.mOrder.size(), 1u);
    // Nothing was queued. Waiting here for a queue that only this thread drains would never end.
    EXPECT_EQ(mQueue.drain(), 0u);
}

TEST_F(MainThreadQueueConcurrency, ClosedQueueRefusesJobs)
{
    static int gRuns = 0;
    gRuns = 0;
    ASSERT_TRUE(mQueue.async([](void*) { ++gRuns; }, nullptr));
    mQueue.close();
    // Closing ran what was queued.
    EXPECT_EQ(gRuns, 1);
    EXPECT_FALSE(mQueue.isOpen());
    EXPECT_FALSE(mQueue.async([](void*) { ++gRuns; }, nullptr));
    // Starts as true so that only a real refusal can turn it false.
    bool syncResult = true;
    // Called from another thread so that the job has to go through the queue instead of running
    // inline.
    std::thread caller([&] { syncResult = mQueue.sync([](void*) { ++gRuns; }, nullptr); });
    caller.join();
    EXPECT_FALSE(syncResult);
    EXPECT_EQ(gRuns, 1);
    ASSERT_TRUE(mQueue.open());
}

TEST_F(MainThreadQueueConcurrency, AJobQueuedWhileClosingRunsOrIsRefusedNeverLost)
{
    // A job run by the closing drain queues a follow-up: it was accepted, so
    // closing runs it too instead of throwing it away with its argument.
    struct Chain {
        MainThreadQueue* mpQueue;
        int mRuns = 0;
        bool mbFollowUpAccepted = false;
    };
    static Chain gChain;
    gChain = Chain{&mQueue};
    ASSERT_TRUE(mQueue.async(
        [](void*) {
            ++gChain.mRuns;
            gChain.mbFollowUpAccepted = gChain.mpQueue->async([](void*) { ++gChain.mRuns; }, nullptr);
        },
        nullptr));
    mQueue.close();
    // Acceptance is a promise to run: the first job and its follow-up make two runs.
    ASSERT_TRUE(gChain.mbFollowUpAccepted);
    EXPECT_EQ(gChain.mRuns, 2);
    ASSERT_TRUE(mQueue.open());
}

TEST_F(MainThreadQueueConcurrency, DrainUntilOffTheMainThreadReturns)
{
    // The condition is never true, so only the check of the calling thread can end the call;
    // otherwise the join would hang.
    std::thread other([this] { mQueue.drainUntil([](void*) { return false; }, nullptr); });
    other.join();
}

// The frame thread hands a job to the main thread synchronously while the
// main thread stops (joins) it: the main thread keeps serving its queue, so
// neither waits for ever.
TEST(HostConcurrency, FrameThreadSyncWhileTheMainThreadJoinsIt)
{
    MainThreadQueue& queue = MainThreadQueue::main();
    ASSERT_TRUE(queue.open());
    Kiv::Solvane::HostHooks hooks;
    // Lets the frame thread's owner serve the main queue while it waits for the thread to finish.
    hooks.mpServeMainThreadUntil = &serveMainThreadUntil;
    Kiv::Solvane::setHostHooks(hooks);

    struct Shared {
        std::mutex mMutex;
        std::condition_variable mEntered;
        bool mbEntered = false;
        std::atomic<bool> mbSynced{false};
        pthread_t mJobThread{};
    } shared;

    Kiv::Solvane::FrameThread frameThread;
    Kiv::Solvane::FrameThread::Callbacks callbacks;
    callbacks.mpContext = &shared;
    callbacks.mpFrame = [](void* context) {
        auto* state = static_cast<Shared*>(context);
        {
            std::lock_guard<std::mutex> lock(state->mMutex);
            state->mbEntered = true;
        }
        state->mEntered.notify_all();
        bool ran = MainThreadQueue::main().sync(
            [](void* argument) { static_cast<Shared*>(argument)->mJobThread = pthread_self(); }, state);
        state->mbSynced = ran;
    };
    ASSERT_TRUE(frameThread.start(callbacks));
    ASSERT_TRUE(frameThread.post());
    {
        std::unique_lock<std::mutex> lock(shared.mMutex);
        // Waits until a frame is under way, so that stop meets a running callback. Nothing drains
        // the queue during this wait, so the frame's synchronous job can only be served from
        // within stop. The condition also covers a notification sent before the wait began.
        shared.mEntered.wait(lock, [&] { return shared.mbEntered; });
    }
    frameThread.stop();
    EXPECT_FALSE(frameThread.isRunning());
    EXPECT_TRUE(shared.mbSynced);
    EXPECT_TRUE(pthread_equal(shared.mJobThread, pthread_self()));

    // The hooks are process-wide and would otherwise stay set for later tests.
    Kiv::Solvane::setHostHooks({});
    queue.close();
}

} // namespace
