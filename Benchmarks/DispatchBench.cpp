// 100,000 trivial jobs plus a wait for the queue to go idle: the "Dispatch"
// pool of 8 workers against a plain mutex + condition-variable queue served by
// 8 std::threads.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace Kiv::Base;

namespace {

constexpr int kJobs = 100000;
constexpr int kThreads = 8;

// Both benchmarks bump this one counter from all their workers. Relaxed order is enough because no
// other data is published through it.
std::atomic<int> gRan{0};
void trivialJob(void*) { gRan.fetch_add(1, std::memory_order_relaxed); }

void BM_DispatchPoolAsyncThenWaitIdle(benchmark::State& state)
{
    // The pool is started before the queue is attached to it, and below the queue is destroyed
    // before the pool shuts down.
    initDispatch(kThreads, 128, nullptr);
    DispatchQueue queue;
    queue.create(kQueueConcurrent, "bench");
    queue.attachToPool();
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i)
            queue.async(trivialJob, nullptr);
        // Waiting inside the timed loop makes an iteration cover the running of all 100,000 jobs,
        // not just their queueing.
        queue.waitIdle();
    }
    queue.destroy();
    shutdownDispatch();
    state.SetItemsProcessed(state.iterations() * kJobs);
}
// Wall-clock time is used because the jobs run on other threads, whose work the calling thread's
// CPU time would not show.
BENCHMARK(BM_DispatchPoolAsyncThenWaitIdle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: one locked deque, workers woken by a condition variable.
class CondVarQueue {
public:
    // Workers start using the mutex and the queue at once. The thread vector is declared last, so
    // every other member is initialised before the first thread starts.
    CondVarQueue()
    {
        for (int i = 0; i < kThreads; ++i)
            mThreads.emplace_back([this] { serve(); });
    }
    // Sets the flag under the mutex, so a worker can't miss it between testing it and going to
    // sleep. Workers leave only once the deque is empty, so jobs still queued are run before the
    // joins return.
    ~CondVarQueue()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mWork.notify_all();
        for (auto& thread : mThreads)
            thread.join();
    }
    void async(void (*function)(void*), void* argument)
    {
        bool someoneWaits;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mJobs.push_back({function, argument});
            // Counts jobs queued or running. It rises under the same lock as the push, so waitIdle
            // can't see zero while a job is in the deque.
            ++mOutstanding;
            someoneWaits = mWaiting > 0;
        }
        // Only a sleeping worker needs a signal; busy ones come back for more.
        if (someoneWaits)
            mWork.notify_one();
    }
    void waitIdle()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Returns at once when nothing is outstanding. The predicate is tested again after each
        // wake, so a spurious one does no harm.
        mIdle.wait(lock, [this] { return mOutstanding == 0; });
    }

private:
    struct Job {
        void (*function)(void*);
        void* argument;
    };

    void serve()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            // Tested again after each wake, because another worker may have taken the job first or
            // the wake may be spurious.
            while (!mStopping && mJobs.empty()) {
                ++mWaiting;
                mWork.wait(lock);
                --mWaiting;
            }
            // The loop above ends with an empty deque only when stopping, so this is the one way
            // out of the thread.
            if (mJobs.empty())
                return;
            Job job = mJobs.front();
            mJobs.pop_front();
            // The lock is dropped while the job runs; holding it would let only one worker run at
            // a time.
            lock.unlock();
            job.function(job.argument);
            lock.lock();
            // Lowered after the job has run, not when it is taken, so idle means finished. Only
            // the worker that reaches zero wakes the waiters.
            if (--mOutstanding == 0)
                mIdle.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWork;
    std::condition_variable mIdle;
    std::deque<Job> mJobs;
    int mOutstanding = 0;
    int mWaiting = 0;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

void BM_CondVarQueueAsyncThenWaitIdle(benchmark::State& state)
{
    CondVarQueue queue;
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i)
            queue.async(trivialJob, nullptr);
        queue.waitIdle();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_CondVarQueueAsyncThenWaitIdle)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
