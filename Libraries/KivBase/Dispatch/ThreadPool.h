#pragma once
// A pool of worker threads that sleep on one named semaphore and serve the
// dispatch queues attached to it, visiting them in list order from the queue
// served last.
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Semaphore.h"
#include "KivBase/Threads/Thread.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Base {

class DispatchQueue;
struct DispatchJob;

// Runs once on each worker thread before it serves jobs.
using ThreadStartCallback = void (*)(uint32_t workerIndex);

// Worker states.
enum : int32_t {
    kWorkerNotStarted = 4096,
    kWorkerStarting = 8192,
    kWorkerRunning = 0x3000,
    kWorkerExited = 0x4000,
    kWorkerDestroyed = 0x5000,
};

// Posts stop once this many are outstanding.
constexpr int32_t kMaxOutstandingWakeUps = 128;

class ThreadPool {
public:
    ThreadPool() = default;
    // Shuts a running pool down.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts threadCount workers at the priority class, named "<name> #<n>"
    // with n from one process-wide counter shared by all pools (first 1).
    // False when the pool runs already or nothing could be started.
    bool create(uint32_t threadCount, ThreadStartCallback startCallback, const char* name, int32_t priorityClass);
    // Stops and joins the workers, then destroys the queues still attached,
    // dropping their jobs (no worker is left to run them).
    void shutdown();

    bool isRunning() const { return mpWorkers != nullptr; }
    uint32_t threadCount() const { return mThreadCount; }
    const char* name() const { return mName; }
    int32_t workerState(uint32_t index) const;
    uint32_t attachedQueueCount();

    // Worker numbers handed out so far in this process.
    static uint32_t workerNumbersIssued();

private:
    friend class DispatchQueue;

    struct Worker {
        ThreadStartCallback mpStartCallback;
        uint32_t mIndex;
        Thread mThread;
        ThreadPool* mpPool;
        std::atomic<int32_t> mState;
        bool mbStarted;
    };

    static void* workerMain(void* worker);
    void runJobs();
    DispatchJob* pickJob(DispatchQueue** from);
    // Posts count wake-ups unless too many are outstanding.
    void wake(int32_t count);
    void waitForWorkers();

    // Queue list, changed under mMutex.
    void link(DispatchQueue* queue);
    void unlink(DispatchQueue* queue);

    Worker* mpWorkers = nullptr;
    uint32_t mThreadCount = 0;
    Semaphore mSemaphore;
    std::atomic<int32_t> mWakeUps{0};
    Mutex mMutex;
    DispatchQueue* mpFirst = nullptr;
    DispatchQueue* mpLast = nullptr;
    uint32_t mQueueCount = 0;
    DispatchQueue* mpCursor = nullptr;
    char mName[16] = {};
    bool mbRunning = false;
};

} // namespace Kiv::Base
