#pragma once
// Dispatch queues: serial and concurrent queues served by a worker pool, and
// owner-drained queues whose jobs run only when their owner thread drains
// them. Order, synchronous submission and waiting are all built from barrier
// markers in the job list: a marker taken from the list blocks its queue until
// everything pushed before it has finished.
#include "KivBase/Dispatch/DispatchJob.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Thread.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Base {

class ThreadPool;

enum : int32_t {
    kQueueSerial = 0,
    kQueueConcurrent = 1,
    kQueueOwnerDrained = 2,
    kQueueDestroyed = -1,
};

enum : int32_t {
    kQueueNotCreated = 0,
    kQueueCreated = 1,
    kQueueAttached = 2,
};

class DispatchQueue {
public:
    DispatchQueue();
    // Destroys a created queue first.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Kind 2 binds the queue to the calling thread; kinds 0 and 1 use the
    // "Dispatch" pool (or the given one) and are not served until attached.
    // A pool queue without a pool is refused. A name that is one of the
    // well-known name objects (Dispatch.h) records the queue as that queue.
    bool create(int32_t kind, const char* name);
    bool create(int32_t kind, const char* name, ThreadPool* pool);

    bool attachToPool();
    // Unlinks the queue from its pool and waits until none of its jobs runs.
    void detachFromPool();
    // The calling thread becomes the owner; a serial queue becomes
    // owner-drained and leaves its pool.
    void bindToCurrentThread();
    bool isCreated() const { return mState.load() != kQueueNotCreated; }

    // False (with a log line) only when no job node can be had.
    bool async(DispatchFunction function, void* argument);
    // Orders later jobs behind earlier ones, running function (when given)
    // alone in between. The caller does not wait.
    bool barrier(DispatchFunction function, void* argument);
    // Runs function (when given) after everything pushed before and before
    // anything pushed later, and returns when it has finished; without one,
    // returns when everything pushed before has finished. False, with an
    // Error line, when the wait fails or when the caller owns this
    // owner-drained queue (it would wait for itself).
    bool sync(DispatchFunction function, void* argument);
    bool flush() { return sync(nullptr, nullptr); }
    // Returns once nothing is in flight and the list is empty.
    bool waitIdle();
    // Owner thread only: runs the jobs pushed before this call. Answers
    // whether jobs are still in flight afterwards.
    bool drain(bool final);
    void destroy();

    int32_t kind() const { return mKind.load(std::memory_order_relaxed); }
    int32_t state() const { return mState.load(); }
    const char* name() const { return mName; }
    ThreadPool* pool() const { return mpPool; }
    bool hasOwner() const { return mbHasOwner; }
    const Thread& owner() const { return mOwner; }
    uint32_t pushedCount() const { return mPushed.load(); }
    uint32_t completedCount() const { return mCompleted.load(); }
    int32_t pendingCount() const { return mPending.load(); }
    int32_t inFlightCount() const { return mInFlight.load(); }

private:
    friend class ThreadPool;
    friend struct QueueBindings;

    // Submit mutex held for all of these.
    bool push(DispatchFunction function, uintptr_t userData);
    bool pushMarker();
    DispatchJob* takeRunnable();
    void retireBarrier();

    // Completion accounting after a job ran; takes the submit mutex.
    void finishJob(DispatchJob* node);
    void dropJobs();
    void forgetPool();

    std::atomic<int32_t> mKind{0};
    std::atomic<int32_t> mState{kQueueNotCreated};
    char mName[64] = {};
    ThreadPool* mpPool = nullptr;
    Thread mOwner;
    bool mbHasOwner = false;
    DispatchJobList mJobs;
    std::atomic<int32_t> mInFlight{0};
    std::atomic<uint32_t> mPushed{0};
    std::atomic<uint32_t> mCompleted{0};
    std::atomic<int32_t> mPending{0};
    DispatchJob* mpBarrier = nullptr;
    Mutex mSubmitMutex;
    DispatchQueue* mpPoolPrevious = nullptr;
    DispatchQueue* mpPoolNext = nullptr;
};

} // namespace Kiv::Base
