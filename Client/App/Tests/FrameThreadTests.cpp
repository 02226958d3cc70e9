/*
 * These tests drive a FrameThread through start, post, waitForFrames and stop, with a FrameGate
 * passed as the context of its frame callback. The callback runs on the frame thread, counts its
 * entry and its end under the gate's mutex, and sleeps between the two while the gate is held. The
 * test thread waits on those counts, which fixes the order of the two threads. Once stop() has
 * returned, the gate's fields are read without the lock.
 */
#include "Client/App/FrameThread.h"
#include "Client/App/HostHooks.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <glob.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

using Kiv::Solvane::FrameThread;

namespace {

// A frame that reports itself and can be held until released.
struct FrameGate {
    std::mutex mMutex;
    std::condition_variable mChanged;
    // While a frame is held, mEntered is one ahead of mFinished.
    int mEntered = 0;
    int mFinished = 0;
    bool mbHold = false;
    std::string mThreadName;
    pthread_t mThread{};
    // Set before the thread starts; null skips the ownership check in the frame.
    Kiv::Base::DispatchQueue* mpQueue = nullptr;
    bool mbOwnedQueue = false;

    static void frame(void* context)
    {
        auto* gate = static_cast<FrameGate*>(context);
        std::unique_lock<std::mutex> lock(gate->mMutex);
        ++gate->mEntered;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        gate->mThreadName = name;
        gate->mThread = pthread_self();
        // Ownership is sampled from inside the frame, because by the time the test looks, after
        // stop(), the queue has another owner.
        if (gate->mpQueue) {
            Kiv::Base::Thread self;
            Kiv::Base::Thread::current(&self);
            gate->mbOwnedQueue = gate->mpQueue->hasOwner() && Kiv::Base::Thread::equal(gate->mpQueue->owner(), self);
        }
        gate->mChanged.notify_all();
        // Waiting gives up the mutex, so waitEntered() can return and release() can get in while
        // the frame is held. With mbHold false the frame passes straight through.
        gate->mChanged.wait(lock, [gate] { return !gate->mbHold; });
        ++gate->mFinished;
        gate->mChanged.notify_all();
    }

    void waitFinished(int count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The count may already have passed the wanted value when the waiter wakes, hence >= and
        // not ==. The callback may also still be returning at that point.
        mChanged.wait(lock, [&] { return mFinished >= count; });
    }
    void waitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&] { return mEntered >= count; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbHold = false;
        // Frames and tests sleep on the same condition variable, so waking just one sleeper could
        // pick the wrong one.
        mChanged.notify_all();
    }

    FrameThread::Callbacks callbacks()
    {
        FrameThread::Callbacks result;
        result.mpFrame = &FrameGate::frame;
        // A raw pointer: the gate must stay alive and in place until the thread has stopped.
        result.mpContext = this;
        return result;
    }
};

bool threadNamedInProcess(const std::string& name)
{
    // Zeroed so that globfree() is valid even when glob() fails.
    glob_t found{};
    bool seen = false;
    if (glob("/proc/self/task/*/comm", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc && !seen; ++i) {
            std::ifstream comm(found.gl_pathv[i]);
            std::string line;
            // A thread that ends between the glob and the open makes getline fail, which counts as
            // not seen.
            seen = std::getline(comm, line) && line == name;
        }
    }
    globfree(&found);
    return seen;
}

// A joined thread's task entry can outlive the join for a moment (the kernel
// clears the thread id before it reaps the task), so its absence is awaited.
bool threadNameGoneWithin(const std::string& name, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (threadNamedInProcess(name)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Starts the thread with the gate held and posts one frame; answers once
// that frame has entered (where it waits until released).
::testing::AssertionResult startHeld(FrameThread& thread, FrameGate& gate)
{
    // Set before the start, so no lock is needed and the first frame cannot slip through. The
    // caller must release the gate, or that frame never ends.
    gate.mbHold = true;
    if (!thread.start(gate.callbacks()))
        return ::testing::AssertionFailure() << "the thread did not start";
    if (!thread.post())
        return ::testing::AssertionFailure() << "the first post was refused";
    gate.waitEntered(1);
    return ::testing::AssertionSuccess();
}

TEST(FrameThreadConcurrency, OneFramePerPostOnGameSolvane)
{
    FrameGate gate;
    FrameThread thread;
    ASSERT_TRUE(thread.start(gate.callbacks()));
    EXPECT_TRUE(thread.isRunning());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(thread.post());
        // Posts made during a frame merge, so three in a row could give fewer than three frames;
        // waiting here gives each post its own.
        gate.waitFinished(i);
    }
    // Named before its first frame.
    EXPECT_TRUE(threadNamedInProcess("GameSolvane"));
    thread.stop();
    EXPECT_TRUE(threadNameGoneWithin("GameSolvane", std::chrono::seconds(5)));
    EXPECT_EQ(gate.mFinished, 3);
    EXPECT_EQ(thread.framesRun(), 3u);
    EXPECT_EQ(gate.mThreadName, "GameSolvane");
    EXPECT_FALSE(pthread_equal(gate.mThread, pthread_self()));
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.post());
}

TEST(FrameThreadConcurrency, PostsDuringAFrameAreSwallowed)
{
    FrameGate gate;
    FrameThread thread;
    ASSERT_TRUE(startHeld(thread, gate));
    // Three ticks while the first frame runs make one more frame.
    thread.post();
    thread.post();
    thread.post();
    gate.release();
    gate.waitFinished(2);
    thread.stop();
    // One held frame plus one for the three merged posts gives 2, not 4.
    EXPECT_EQ(gate.mFinished, 2);
}

TEST(FrameThreadConcurrency, WaitForFramesReturnsOnceTheyRan)
{
    FrameGate gate;
    FrameThread thread;
    thread.waitForFrames(100); // not running: at once
    ASSERT_TRUE(startHeld(thread, gate));
    // waitForFrames() blocks this thread, so another one has to open the gate.
    std::thread releaser([&gate] { gate.release(); });
    thread.waitForFrames(1);
    EXPECT_EQ(thread.framesRun(), 1u);
    {
        std::lock_guard<std::mutex> lock(gate.mMutex);
        EXPECT_EQ(gate.mFinished, 1);
    }
    releaser.join();

    // With a host, the waiting thread serves it until the frames ran.
    static std::atomic<int> sServed;
    sServed = 0;
    Kiv::Solvane::HostHooks hooks;
    hooks.mpServeMainThreadUntil = [](bool (*done)(void*), void* context) {
        ++sServed;
        while (!done(context))
            std::this_thread::yield();
    };
    Kiv::Solvane::setHostHooks(hooks);
    ASSERT_TRUE(thread.post());
    // The argument is a total, not a number of further frames: the released frame and this post
    // make 2.
    thread.waitForFrames(2);
    EXPECT_EQ(thread.framesRun(), 2u);
    EXPECT_EQ(sServed.load(), 1);
    // The hooks are global, so they are cleared before later tests can meet this one.
    Kiv::Solvane::setHostHooks({});
    thread.stop();
}

TEST(FrameThreadConcurrency, StopLetsTheRunningFrameFinish)
{
    FrameGate gate;
    FrameThread thread;
    ASSERT_TRUE(startHeld(thread, gate));
    // stop() waits for the held frame, so the release comes from a second thread, whichever of the
    // two gets there first.
    std::thread releaser([&] { gate.release(); });
    thread.stop();
    releaser.join();
    EXPECT_EQ(gate.mFinished, 1);
}

TEST(FrameThreadConcurrency, RestartsAfterStop)
{
    FrameGate gate;
    FrameThread thread;
    ASSERT_TRUE(thread.start(gate.callbacks()));
    thread.stop();
    EXPECT_EQ(gate.mFinished, 0);
    ASSERT_TRUE(thread.start(gate.callbacks()));
    ASSERT_TRUE(thread.post());
    gate.waitFinished(1);
    thread.stop();
}

TEST(FrameThreadConcurrency, FrameQueuesFollowTheFrameThread)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(1, 64, nullptr));
    {
        Kiv::Base::DispatchQueue queue;
        ASSERT_TRUE(queue.create(Kiv::Base::kQueueOwnerDrained, "FrameTestQueue"));
        FrameGate gate;
        gate.mpQueue = &queue;
        FrameThread thread;
        thread.addFrameQueue(&queue);
        // The queue is added twice but removed once, which covers a duplicate add.
        thread.addFrameQueue(&queue);
        ASSERT_TRUE(thread.start(gate.callbacks()));
        ASSERT_TRUE(thread.post());
        gate.waitFinished(1);
        thread.stop();
        EXPECT_TRUE(gate.mbOwnedQueue);
        Kiv::Base::Thread self;
        Kiv::Base::Thread::current(&self);
        // After stop() the queue belongs to the thread that called it.
        EXPECT_TRUE(Kiv::Base::Thread::equal(queue.owner(), self));
        thread.removeFrameQueue(&queue);
        queue.destroy();
    }
    // Comes after the inner scope, so the queue and the frame thread are gone before dispatch
    // shuts down.
    Kiv::Base::shutdownDispatch();
}

TEST(FrameThreadConcurrency, RefusesBadStarts)
{
    FrameThread thread;
    EXPECT_FALSE(thread.start({}));
    FrameGate gate;
    // The refused start above leaves the thread able to start normally.
    ASSERT_TRUE(thread.start(gate.callbacks()));
    EXPECT_FALSE(thread.start(gate.callbacks()));
    // The gate is declared after the thread and so is destroyed first; the thread has to be
    // stopped before that.
    thread.stop();
}

} // namespace
