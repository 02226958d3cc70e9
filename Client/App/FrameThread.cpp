/*
 * Runs frames on their own thread, driven by two semaphores: mWake carries requests to the thread,
 * and mProgress carries the news of a finished frame back to waitForFrames. start prepares the
 * state and creates the thread, post asks for a frame, and stop raises mbQuit, wakes the thread
 * and joins it. The frame queues change owner with the run: threadMain binds them to itself, and
 * stop binds them back after the join.
 */
#include "Client/App/FrameThread.h"

#include "Client/App/HostHooks.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"

#include <algorithm>
#include <cerrno>

namespace Kiv::Solvane {

FrameThread::~FrameThread() { stop(); }

bool FrameThread::start(const Callbacks& callbacks)
{
    if (mbRunning) {
        KIV_LOG(Kiv::Base::kLogError, "Frame thread: already running");
        return false;
    }
    if (!callbacks.mpFrame) {
        KIV_LOG(Kiv::Base::kLogError, "Frame thread: no frame to run");
        return false;
    }
    if ((!mWake.isOpen() && !mWake.open()) || (!mProgress.isOpen() && !mProgress.open())) {
        KIV_LOG(Kiv::Base::kLogError, "Frame thread: no semaphore");
        return false;
    }
    // Counts left from an earlier run must not start a frame.
    while (mWake.tryWait()) {
    }
    while (mProgress.tryWait()) {
    }
    mWaiters = 0;
    mCallbacks = callbacks;
    // mFramesRun is not reset, so the total that waitForFrames compares with goes on across
    // restarts: after 10 frames in one run, the first frame of the next is number 11.
    mbQuit = false;
    mbEnded = false;
    int result = Kiv::Base::Thread::create(&mThread, &FrameThread::threadMain, this, Kiv::Base::kThreadClassFrame, 0);
    if (result != 0) {
        KIV_LOG(Kiv::Base::kLogError, "Frame thread: cannot start (error %d)", result);
        return false;
    }
    mbRunning = true;
    return true;
}

bool FrameThread::post()
{
    if (!mbRunning)
        return false;
    return mWake.post() == 0;
}

void FrameThread::stop()
{
    if (!mbRunning)
        return;
    // The flag goes up before the post, so the thread finds it set when this post wakes it.
    mbQuit = true;
    mWake.post();
    const HostHooks& hooks = getHostHooks();
    if (hooks.mpServeMainThreadUntil)
        hooks.mpServeMainThreadUntil(&FrameThread::hasEnded, this);
    Kiv::Base::Thread::join(mThread);
    mbRunning = false;
    // The frame's queues come back to this thread while no frame runs.
    for (Kiv::Base::DispatchQueue* queue : mFrameQueues)
        queue->bindToCurrentThread();
}

bool FrameThread::hasEnded(void* self) { return static_cast<FrameThread*>(self)->mbEnded.load(); }

namespace {

struct FrameWait {
    const std::atomic<uint64_t>* mpFramesRun;
    const std::atomic<bool>* mpEnded;
    uint64_t mCount;
};

} // namespace

bool FrameThread::framesDone(void* target)
{
    const auto* wait = static_cast<const FrameWait*>(target);
    return wait->mpFramesRun->load() >= wait->mCount || wait->mpEnded->load();
}

void FrameThread::waitForFrames(uint64_t count)
{
    if (!mbRunning)
        return;
    FrameWait wait{&mFramesRun, &mbEnded, count};
    const HostHooks& hooks = getHostHooks();
    if (hooks.mpServeMainThreadUntil)
        hooks.mpServeMainThreadUntil(&FrameThread::framesDone, &wait);
    // Without a host (or off its main thread) nothing is served meanwhile.
    while (!framesDone(&wait)) {
        // Announce, then look again: a frame that ended in between either
        // shows here or sees the announcement and posts.
        ++mWaiters;
        if (framesDone(&wait)) {
            // When the withdrawal fails, the frame thread has already claimed the announcement,
            // and its post has to be consumed here, or it would end a later wait too early.
            if (!withdrawWaiter())
                while (mProgress.wait() == EINTR) {
                }
            break;
        }
        while (mProgress.wait() == EINTR) {
        }
    }
}

bool FrameThread::withdrawWaiter()
{
    int32_t waiters = mWaiters.load();
    while (waiters > 0) {
        // A failed exchange reloads waiters, so the loop ends either with one announcement taken
        // or with none left. The waiter and the frame thread both come through here, and an
        // announcement goes to just one of them.
        if (mWaiters.compare_exchange_weak(waiters, waiters - 1))
            return true;
    }
    return false;
}

void FrameThread::signalProgress()
{
    if (withdrawWaiter())
        mProgress.post();
}

void FrameThread::addFrameQueue(Kiv::Base::DispatchQueue* queue)
{
    if (queue && std::find(mFrameQueues.begin(), mFrameQueues.end(), queue) == mFrameQueues.end())
        mFrameQueues.push_back(queue);
}

void FrameThread::removeFrameQueue(Kiv::Base::DispatchQueue* queue)
{
    auto found = std::find(mFrameQueues.begin(), mFrameQueues.end(), queue);
    if (found != mFrameQueues.end())
        mFrameQueues.erase(found);
}

void* FrameThread::threadMain(void* argument)
{
    auto* self = static_cast<FrameThread*>(argument);
    Kiv::Base::setCurrentThreadName(kFrameThreadName);
    for (Kiv::Base::DispatchQueue* queue : self->mFrameQueues)
        queue->bindToCurrentThread();
    const Callbacks& callbacks = self->mCallbacks;
    if (callbacks.mpStarted)
        callbacks.mpStarted(callbacks.mpContext);
    while (true) {
        int result = self->mWake.wait();
        if (result == EINTR)
            continue;
        if (result != 0) {
            KIV_LOG(Kiv::Base::kLogError, "Frame thread: waiting failed (error %d)", result);
            break;
        }
        // Posts beyond the one being answered are swallowed.
        while (self->mWake.tryWait()) {
        }
        // Tested after the drain, since the post from stop may be among those swallowed. A frame
        // asked for but not begun by then is not run.
        if (self->mbQuit.load())
            break;
        callbacks.mpFrame(callbacks.mpContext);
        // Counted before the signal, so a woken waiter sees the new total.
        ++self->mFramesRun;
        self->signalProgress();
    }
    if (callbacks.mpEnding)
        callbacks.mpEnding(callbacks.mpContext);
    // Set after mpEnding, so stop can keep the main thread serving while the ending callback runs.
    self->mbEnded = true;
    self->signalProgress();
    return nullptr;
}

} // namespace Kiv::Solvane
