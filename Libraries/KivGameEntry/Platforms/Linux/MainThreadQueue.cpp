/*
 * Collects jobs from any thread in a locked deque and runs them on the main thread, with an
 * eventfd to wake a host that polls. A post appends its job and signals the descriptor under
 * mMutex; drain empties both under that lock, then runs the jobs with the lock released. open has
 * to come first, on the thread that is to be the main one. The functions at the end lend the queue
 * to the engine as plain function pointers.
 */
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"

#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Kiv::GameEntry {

MainThreadQueue& MainThreadQueue::main()
{
    static MainThreadQueue queue;
    return queue;
}

MainThreadQueue::MainThreadQueue() = default;

MainThreadQueue::~MainThreadQueue()
{
    if (mWakeFd >= 0)
        ::close(mWakeFd);
}

bool MainThreadQueue::open()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // close leaves the descriptor in place for the destructor, so reopening reuses it and only
    // renews the main thread.
    if (mWakeFd < 0) {
        mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (mWakeFd < 0) {
            KIV_LOG(Kiv::Base::kLogError, "Main thread queue: no wake descriptor (errno %d)", errno);
            return false;
        }
    }
    mMainThread = pthread_self();
    mbOpen = true;
    return true;
}

void MainThreadQueue::close()
{
    // A job the queue accepted always runs: drain until the queue is empty
    // and close in the same locked step, so a job queued by a draining job
    // (or by another thread meanwhile) runs, and a later one is refused and
    // stays its poster's to free.
    while (true) {
        drain();
        std::lock_guard<std::mutex> lock(mMutex);
        if (mJobs.empty()) {
            mbOpen = false;
            mDoneSignal.notify_all();
            return;
        }
    }
}

bool MainThreadQueue::isOpen() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbOpen;
}

bool MainThreadQueue::isMainThread() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Before open, mMainThread names no real thread, so the comparison counts only while the queue
    // is open.
    return mbOpen && pthread_equal(mMainThread, pthread_self());
}

void MainThreadQueue::wake()
{
    uint64_t one = 1;
    // A full counter already wakes the host; nothing else can fail here.
    if (write(mWakeFd, &one, sizeof(one)) < 0 && errno != EAGAIN)
        KIV_LOG(Kiv::Base::kLogError, "Main thread queue: wake failed (errno %d)", errno);
}

bool MainThreadQueue::async(MainThreadJob job, void* argument)
{
    if (!job)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mbOpen) {
        KIV_LOG(Kiv::Base::kLogError, "Main thread queue: closed, a job is dropped");
        return false;
    }
    mJobs.push_back({job, argument, nullptr});
    wake();
    return true;
}

bool MainThreadQueue::sync(MainThreadJob job, void* argument)
{
    if (!job)
        return false;
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mbOpen) {
        KIV_LOG(Kiv::Base::kLogError, "Main thread queue: closed, a synchronous job is refused");
        return false;
    }
    // Queueing here would wait forever, because this is the thread that drains. The lock goes
    // first since the mutex is not recursive and the job may post to the queue itself.
    if (pthread_equal(mMainThread, pthread_self())) {
        lock.unlock();
        job(argument);
        return true;
    }
    // Lives on the waiting caller's stack. The pointer in the job stays valid because the caller
    // cannot return before drain sets the value to 1.
    int state = 0;
    mJobs.push_back({job, argument, &state});
    wake();
    mDoneSignal.wait(lock, [&] { return state != 0; });
    if (state != 1)
        KIV_LOG(Kiv::Base::kLogError, "Main thread queue: closed before a synchronous job ran");
    return state == 1;
}

uint32_t MainThreadQueue::drain()
{
    std::deque<Job> jobs;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mWakeFd >= 0) {
            // A read takes the whole count and resets it to zero; the next one fails at once on
            // the non-blocking descriptor and ends the loop. Doing this under the lock keeps a
            // later post's wake from being swallowed.
            uint64_t count = 0;
            while (read(mWakeFd, &count, sizeof(count)) > 0) {
            }
        }
        // Jobs posted while these run land in the emptied mJobs and wait for the next drain, so a
        // job that requeues itself cannot hold this call.
        jobs.swap(mJobs);
    }
    for (Job& job : jobs) {
        job.mpJob(job.mpArgument);
        if (job.mpState) {
            // The waiter tests its state under this mutex, so it can neither miss the signal nor
            // leave before the notify. Once the lock is released, mpState may point to a dead
            // variable.
            std::lock_guard<std::mutex> lock(mMutex);
            *job.mpState = 1;
            mDoneSignal.notify_all();
        }
    }
    return uint32_t(jobs.size());
}

void MainThreadQueue::drainUntil(bool (*done)(void* context), void* context)
{
    if (!done || !isMainThread())
        return;
    while (true) {
        drain();
        if (done(context))
            return;
        // The one-millisecond limit matters because done can turn true without a job being posted
        // to wake the poll.
        pollfd wakeFd{mWakeFd, POLLIN, 0};
        poll(&wakeFd, 1, 1);
    }
}

void serveMainThreadUntil(bool (*done)(void* context), void* context)
{
    MainThreadQueue::main().drainUntil(done, context);
}

namespace {

bool platformIsMainThread() { return MainThreadQueue::main().isMainThread(); }
bool platformPostAsync(PlatformMainJob job, void* argument) { return MainThreadQueue::main().async(job, argument); }
bool platformPostSync(PlatformMainJob job, void* argument) { return MainThreadQueue::main().sync(job, argument); }

} // namespace

void installPlatformMainQueue()
{
    PlatformMainQueue queue;
    queue.mpIsMainThread = &platformIsMainThread;
    queue.mpPostAsync = &platformPostAsync;
    queue.mpPostSync = &platformPostSync;
    setPlatformMainQueue(queue);
}

void removePlatformMainQueue() { clearPlatformMainQueue(); }

} // namespace Kiv::GameEntry
