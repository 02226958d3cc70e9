#include "KivBase/Dispatch/DispatchQueue.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/JobNodes.h"
#include "KivBase/Dispatch/QueueBindings.h"
#include "KivBase/Dispatch/ThreadPool.h"
#include "KivBase/Dispatch/ThreadSemaphore.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Threads/Semaphore.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace Kiv::Base {

namespace {

// A marker's user data is its ticket: the number of items pushed before it.
void markerFunction(void*) {}

void signalJob(void* semaphore) { static_cast<Semaphore*>(semaphore)->post(); }

void doneJob(void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true, std::memory_order_release); }

bool isMarker(const DispatchJob* node) { return node->mpFunction == markerFunction; }

uint32_t ticketOf(const DispatchJob* node) { return static_cast<uint32_t>(node->mUserData); }

void pauseMicroseconds(long microseconds)
{
    timespec pause{0, microseconds * 1000};
    nanosleep(&pause, nullptr);
}

} // namespace

DispatchQueue::DispatchQueue()
{
    mSubmitMutex.init();
    mJobs.init();
}

DispatchQueue::~DispatchQueue()
{
    if (isCreated())
        destroy();
    mJobs.destroy();
    mSubmitMutex.destroy();
}

bool DispatchQueue::create(int32_t kind, const char* name)
{
    return create(kind, name, kind == kQueueOwnerDrained ? nullptr : getDispatchPool());
}

bool DispatchQueue::create(int32_t kind, const char* name, ThreadPool* pool)
{
    const char* text = name ? name : "";
    if (isCreated()) {
        KIV_LOG(kLogError, "Dispatch: queue \"%s\" created twice", text);
        return false;
    }
    if (kind < kQueueSerial || kind > kQueueOwnerDrained) {
        KIV_LOG(kLogError, "Dispatch: queue \"%s\" of unknown kind %d", text, kind);
        return false;
    }
    if (kind != kQueueOwnerDrained && (!pool || !pool->isRunning())) {
        KIV_LOG(kLogError, "Dispatch: queue \"%s\" has no worker pool", text);
        return false;
    }
    {
        ScopedLock lock(mSubmitMutex);
        mKind.store(kind, std::memory_order_relaxed);
        strCopy(mName, sizeof(mName), text);
        mpPool = kind == kQueueOwnerDrained ? nullptr : pool;
        mPushed.store(0);
        mCompleted.store(0);
        mPending.store(0);
        mInFlight.store(0);
        mpBarrier = nullptr;
        mState = kQueueCreated;
    }
    recordWellKnownQueue(this, name);
    if (kind == kQueueOwnerDrained)
        QueueBindings::bind(this);
    return true;
}

bool DispatchQueue::attachToPool()
{
    if (mState != kQueueCreated || kind() == kQueueOwnerDrained || !mpPool) {
        KIV_LOG(kLogError, "Dispatch: queue \"%s\" cannot be attached", mName);
        return false;
    }
    ThreadPool* pool = mpPool;
    ScopedLock poolLock(pool->mMutex);
    ScopedLock lock(mSubmitMutex);
    pool->link(this);
    mState = kQueueAttached;
    if (!mJobs.isEmpty())
        pool->wake(2 * static_cast<int32_t>(pool->mThreadCount));
    return true;
}

void DispatchQueue::detachFromPool()
{
    if (mState != kQueueAttached)
        return;
    {
        ScopedLock poolLock(mpPool->mMutex);
        ScopedLock lock(mSubmitMutex);
        mpPool->unlink(this);
    }
    for (uint32_t check = 0; mInFlight.load() != 0; ++check)
        pauseMicroseconds(check < 100 ? 0 : check < 110 ? 1 : 10);
    // The worker that finished the last job may still be leaving the mutex.
    ScopedLock lock(mSubmitMutex);
    mState = kQueueCreated;
}

void DispatchQueue::bindToCurrentThread()
{
    if (!isCreated()) {
        KIV_LOG(kLogError, "Dispatch: binding a queue that was not created");
        return;
    }
    if (kind() == kQueueSerial) {
        detachFromPool();
        ScopedLock lock(mSubmitMutex);
        mKind.store(kQueueOwnerDrained, std::memory_order_relaxed);
        mpPool = nullptr;
    }
    QueueBindings::bind(this);
}

bool DispatchQueue::push(DispatchFunction function, uintptr_t userData)
{
    DispatchJob* node = takeJobNode();
    if (!node)
        return false;
    node->mpFunction = function;
    node->mUserData = userData;
    mPushed.fetch_add(1);
    mPending.fetch_add(1);
    mJobs.append(node);
    if (kind() != kQueueOwnerDrained && mState == kQueueAttached && !mJobs.isEmpty())
        mpPool->wake(1);
    return true;
}

bool DispatchQueue::pushMarker() { return push(markerFunction, mPushed.load()); }

bool DispatchQueue::async(DispatchFunction function, void* argument)
{
    if (!isCreated()) {
        KIV_LOG(kLogError, "Dispatch: job for a queue that was not created");
        return false;
    }
    ScopedLock lock(mSubmitMutex);
    if (kind() == kQueueSerial && !pushMarker())
        return false;
    return push(function, reinterpret_cast<uintptr_t>(argument));
}

bool DispatchQueue::barrier(DispatchFunction function, void* argument)
{
    if (!isCreated()) {
        KIV_LOG(kLogError, "Dispatch: barrier for a queue that was not created");
        return false;
    }
    ScopedLock lock(mSubmitMutex);
    if (!pushMarker())
        return false;
    if (!function)
        return true;
    return push(function, reinterpret_cast<uintptr_t>(argument)) && pushMarker();
}

bool DispatchQueue::sync(DispatchFunction function, void* argument)
{
    if (!isCreated()) {
        KIV_LOG(kLogError, "Dispatch: sync on a queue that was not created");
        return false;
    }
    if (kind() == kQueueOwnerDrained && mbHasOwner) {
        Thread self;
        Thread::current(&self);
        if (Thread::equal(self, mOwner)) {
            KIV_LOG(kLogError, "Dispatch: sync on \"%s\" from its own owner thread", mName);
            return false;
        }
    }
    Semaphore* semaphore = ThreadSemaphore::current();
    if (!semaphore)
        return false;
    {
        ScopedLock lock(mSubmitMutex);
        bool pushed;
        if (function) {
            pushed = pushMarker() && push(function, reinterpret_cast<uintptr_t>(argument)) && pushMarker()
                     && push(signalJob, reinterpret_cast<uintptr_t>(semaphore));
        } else {
            if (mInFlight.load() == 0 && mJobs.isEmpty())
                return true;
            pushed = pushMarker() && push(signalJob, reinterpret_cast<uintptr_t>(semaphore));
        }
        if (!pushed)
            return false;
    }
    for (;;) {
        int result = semaphore->wait();
        if (result == 0)
            return true;
        if (result != EINTR) {
            KIV_LOG(kLogError, "Dispatch: waiting on \"%s\" failed (%s)", mName, strerror(result));
            return false;
        }
    }
}

bool DispatchQueue::waitIdle()
{
    for (;;) {
        if (!sync(nullptr, nullptr))
            return false;
        ScopedLock lock(mSubmitMutex);
        if (mInFlight.load() == 0 && mJobs.isEmpty())
            return true;
    }
}

bool DispatchQueue::drain(bool final)
{
    if (mPending.load() == 0)
        return false;
    std::atomic<bool> done{false};
    {
        ScopedLock lock(mSubmitMutex);
        uintptr_t flag = reinterpret_cast<uintptr_t>(&done);
        bool pushed;
        if (final)
            pushed = pushMarker() && push(doneJob, flag) && pushMarker();
        else
            pushed = (kind() != kQueueSerial || pushMarker()) && push(doneJob, flag);
        if (!pushed)
            return mInFlight.load() != 0;
    }
    while (!done.load(std::memory_order_acquire)) {
        DispatchJob* job = nullptr;
        {
            ScopedLock lock(mSubmitMutex);
            job = takeRunnable();
        }
        if (!job) {
            pauseMicroseconds(1);
            continue;
        }
        job->mpFunction(reinterpret_cast<void*>(job->mUserData));
        finishJob(job);
    }
    return mInFlight.load() != 0;
}

DispatchJob* DispatchQueue::takeRunnable()
{
    for (;;) {
        if (mpBarrier) {
            if (mCompleted.load() != ticketOf(mpBarrier))
                return nullptr;
            retireBarrier();
        }
        DispatchJob* node = mJobs.pop();
        if (!node)
            return nullptr;
        mInFlight.fetch_add(1);
        if (!isMarker(node))
            return node;
        mpBarrier = node;
    }
}

void DispatchQueue::retireBarrier()
{
    DispatchJob* marker = mpBarrier;
    mpBarrier = nullptr;
    mCompleted.fetch_add(1);
    mPending.fetch_sub(1);
    returnJobNode(marker);
    mInFlight.fetch_sub(1);
    if (mState == kQueueAttached && !mJobs.isEmpty())
        mpPool->wake(2 * static_cast<int32_t>(mpPool->mThreadCount));
}

void DispatchQueue::finishJob(DispatchJob* node)
{
    ScopedLock lock(mSubmitMutex);
    mCompleted.fetch_add(1);
    mPending.fetch_sub(1);
    returnJobNode(node);
    if (mpBarrier && ticketOf(mpBarrier) == mCompleted.load())
        retireBarrier();
    mInFlight.fetch_sub(1);
}

void DispatchQueue::dropJobs()
{
    ScopedLock lock(mSubmitMutex);
    if (!jobNodesExist()) {
        // The nodes went with the dispatch system; only forget them.
        mJobs.destroy();
        mJobs.init();
        mpBarrier = nullptr;
        return;
    }
    if (mpBarrier) {
        returnJobNode(mpBarrier);
        mpBarrier = nullptr;
    }
    while (DispatchJob* node = mJobs.pop())
        returnJobNode(node);
}

void DispatchQueue::forgetPool()
{
    ScopedLock lock(mSubmitMutex);
    mState = kQueueCreated;
}

void DispatchQueue::destroy()
{
    if (!isCreated())
        return;
    forgetWellKnownQueue(this);
    QueueBindings::unbind(this);
    if (mState == kQueueAttached) {
        flush();
        detachFromPool();
    }
    dropJobs();
    ScopedLock lock(mSubmitMutex);
    mName[0] = '\0';
    mpPool = nullptr;
    mPushed.store(0);
    mCompleted.store(0);
    mPending.store(0);
    mInFlight.store(0);
    mKind.store(kQueueDestroyed, std::memory_order_relaxed);
    mState = kQueueNotCreated;
}

} // namespace Kiv::Base
