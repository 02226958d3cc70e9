#include "KivBase/Dispatch/ThreadPool.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/BoundedCopy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace Kiv::Base {

namespace {

std::atomic<uint32_t> gWorkerNumber{0};

void pauseMicroseconds(long microseconds)
{
    timespec pause{0, microseconds * 1000};
    nanosleep(&pause, nullptr);
}

} // namespace

uint32_t ThreadPool::workerNumbersIssued() { return gWorkerNumber.load(); }

ThreadPool::~ThreadPool()
{
    if (isRunning())
        shutdown();
}

bool ThreadPool::create(uint32_t threadCount, ThreadStartCallback startCallback, const char* name, int32_t priorityClass)
{
    if (isRunning()) {
        KIV_LOG(kLogError, "Worker pool \"%s\" created twice", mName);
        return false;
    }
    if (threadCount == 0) {
        KIV_LOG(kLogError, "Worker pool \"%s\" needs at least one thread", name ? name : "");
        return false;
    }
    if (!mSemaphore.open())
        return false;
    mThreadCount = threadCount;
    mMutex.init();
    mWakeUps.store(0);
    mpFirst = mpLast = mpCursor = nullptr;
    mQueueCount = 0;
    mbRunning = true;
    strCopy(mName, sizeof(mName), name ? name : "");

    mpWorkers = static_cast<Worker*>(memAlloc(threadCount * sizeof(Worker)));
    for (uint32_t i = 0; i < threadCount; ++i) {
        Worker* worker = new (&mpWorkers[i]) Worker{startCallback, i, Thread{}, this, {kWorkerNotStarted}, false};
        worker->mState.store(kWorkerStarting);
    }
    uint32_t started = 0;
    for (uint32_t i = 0; i < threadCount; ++i) {
        Worker* worker = &mpWorkers[i];
        worker->mbStarted = Thread::create(&worker->mThread, workerMain, worker, priorityClass, 0) == 0;
        if (worker->mbStarted) {
            ++started;
        } else {
            KIV_LOG(kLogError, "Worker pool \"%s\": worker %u did not start", mName, i);
            worker->mState.store(kWorkerNotStarted);
        }
    }
    if (started == 0) {
        shutdown();
        return false;
    }
    return true;
}

void* ThreadPool::workerMain(void* argument)
{
    auto* worker = static_cast<Worker*>(argument);
    ThreadPool* pool = worker->mpPool;
    // Formatted in full; naming keeps the first 15 characters.
    char name[48];
    snprintf(name, sizeof(name), "%s #%u", pool->mName, gWorkerNumber.fetch_add(1) + 1);
    setCurrentThreadName(name);
    if (worker->mpStartCallback)
        worker->mpStartCallback(worker->mIndex);
    worker->mState.store(kWorkerRunning);
    pool->runJobs();
    worker->mState.store(kWorkerExited);
    return nullptr;
}

void ThreadPool::runJobs()
{
    mMutex.lock();
    while (mbRunning) {
        DispatchQueue* queue = nullptr;
        DispatchJob* job = pickJob(&queue);
        if (!job) {
            mMutex.unlock();
            mWakeUps.fetch_sub(1);
            for (;;) {
                int result = mSemaphore.wait();
                if (result == 0)
                    break;
                if (result != EINTR) {
                    KIV_LOG(kLogError, "Worker pool \"%s\": wait failed (%s)", mName, strerror(result));
                    break;
                }
            }
            mMutex.lock();
            continue;
        }
        mMutex.unlock();
        job->mpFunction(reinterpret_cast<void*>(job->mUserData));
        queue->finishJob(job);
        mMutex.lock();
    }
    mMutex.unlock();
}

DispatchJob* ThreadPool::pickJob(DispatchQueue** from)
{
    if (!mpFirst)
        return nullptr;
    DispatchQueue* start = mpCursor ? mpCursor : mpFirst;
    DispatchQueue* queue = start;
    do {
        DispatchJob* job = nullptr;
        {
            ScopedLock lock(queue->mSubmitMutex);
            job = queue->takeRunnable();
        }
        if (job) {
            mpCursor = queue;
            *from = queue;
            return job;
        }
        queue = queue->mpPoolNext ? queue->mpPoolNext : mpFirst;
    } while (queue != start);
    return nullptr;
}

void ThreadPool::wake(int32_t count)
{
    if (mWakeUps.load() > kMaxOutstandingWakeUps)
        return;
    mWakeUps.fetch_add(count);
    for (int32_t i = 0; i < count; ++i)
        mSemaphore.post();
}

void ThreadPool::link(DispatchQueue* queue)
{
    queue->mpPoolPrevious = mpLast;
    queue->mpPoolNext = nullptr;
    if (mpLast)
        mpLast->mpPoolNext = queue;
    else
        mpFirst = queue;
    mpLast = queue;
    ++mQueueCount;
}

void ThreadPool::unlink(DispatchQueue* queue)
{
    DispatchQueue* next = queue->mpPoolNext;
    if (queue->mpPoolPrevious)
        queue->mpPoolPrevious->mpPoolNext = next;
    else
        mpFirst = next;
    if (next)
        next->mpPoolPrevious = queue->mpPoolPrevious;
    else
        mpLast = queue->mpPoolPrevious;
    queue->mpPoolPrevious = queue->mpPoolNext = nullptr;
    --mQueueCount;
    if (mpCursor == queue)
        mpCursor = next ? next : mpFirst;
}

uint32_t ThreadPool::attachedQueueCount()
{
    if (!isRunning())
        return 0;
    ScopedLock lock(mMutex);
    return mQueueCount;
}

int32_t ThreadPool::workerState(uint32_t index) const
{
    if (!mpWorkers || index >= mThreadCount)
        return kWorkerDestroyed;
    return mpWorkers[index].mState.load();
}

void ThreadPool::waitForWorkers()
{
    for (;;) {
        bool allExited = true;
        for (uint32_t i = 0; i < mThreadCount; ++i) {
            if (mpWorkers[i].mbStarted && mpWorkers[i].mState.load() != kWorkerExited)
                allExited = false;
        }
        if (allExited)
            return;
        wake(1);
        pauseMicroseconds(5);
    }
}

void ThreadPool::shutdown()
{
    if (!isRunning())
        return;
    {
        ScopedLock lock(mMutex);
        mbRunning = false;
    }
    wake(2 * static_cast<int32_t>(mThreadCount));
    waitForWorkers();
    for (uint32_t i = 0; i < mThreadCount; ++i) {
        Worker* worker = &mpWorkers[i];
        if (worker->mbStarted)
            Thread::join(worker->mThread);
        worker->mState.store(kWorkerDestroyed);
        worker->~Worker();
    }
    memFree(mpWorkers);
    mpWorkers = nullptr;

    // No worker is left to run what the remaining queues hold: they are
    // unlinked and destroyed without a flush, dropping their jobs.
    for (;;) {
        DispatchQueue* queue = nullptr;
        {
            ScopedLock lock(mMutex);
            queue = mpFirst;
            if (queue)
                unlink(queue);
        }
        if (!queue)
            break;
        queue->forgetPool();
        queue->destroy();
    }
    mpCursor = nullptr;
    mMutex.destroy();
    mSemaphore.close();
    mThreadCount = 0;
    mWakeUps.store(0);
}

} // namespace Kiv::Base
