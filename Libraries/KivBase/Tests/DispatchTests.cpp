/*
 * Drives the dispatch system end to end: starting and stopping the shared worker pool, pushing
 * plain function jobs through queues, and checking how they are ordered, waited for, drained and
 * dropped. The fixture starts eight workers and 128 job nodes before a test body and shuts them
 * down after it; the two tests without the fixture begin with the system off and have to leave it
 * off. Jobs get their state as a raw pointer to a counter or probe on the test's stack, so a test
 * has to wait, drain or destroy before reading results or letting that state go. Pool queues are
 * observed through waitIdle, sync and destroy, owner-drained ones by draining on the test thread.
 */
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Dispatch/JobNodes.h"
#include "KivBase/Dispatch/ThreadPool.h"
#include "KivBase/Threads/ThreadTable.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Base;

namespace {

// The argument has to be a std::atomic<int> that outlives the job. It is atomic because several
// workers may run this at once for the same counter.
void countJob(void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); }

// Reads the kernel's name for every thread of the process from Linux procfs. Equal names collapse
// in the set, and a thread that exits between the listing and the open adds only an empty string.
std::set<std::string> threadNames()
{
    std::set<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.insert(name);
    }
    return names;
}

// Counts started workers, so the naming test can wait for them before it reads thread names.
std::counting_semaphore<64> gWorkersStarted{0};
void workerStarted(uint32_t) { gWorkersStarted.release(); }

// When initDispatch fails, the fatal assertion in SetUp makes gtest skip the test body but still
// run TearDown. A body's local queues go out of scope before TearDown stops the pool.
class DispatchConcurrency : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initDispatch(8, 128, nullptr)); }
    void TearDown() override { shutdownDispatch(); }
};

} // namespace

// Worker numbers continue from one pool to the next instead of restarting. With base 0 the shared
// pool gets #1 to #8 and the single LongRunning worker gets #9.
TEST(DispatchConcurrencyNaming, WorkersAreNumberedAcrossPools)
{
    uint32_t base = ThreadPool::workerNumbersIssued(); // 0 in a fresh process
    ASSERT_TRUE(initDispatch(8, 128, workerStarted));
    // One acquire for each worker started above. Without this wait the name checks could run
    // before some threads have been named.
    for (int i = 0; i < 8; ++i)
        gWorkersStarted.acquire();
    EXPECT_TRUE(isDispatchEnabled());
    EXPECT_EQ(getDispatchThreadCount(), 8u);

    ThreadPool longRunning;
    ASSERT_TRUE(longRunning.create(1, workerStarted, "LongRunning", 1));
    gWorkersStarted.acquire();

    // Names keep their first 15 characters: worker 150 of a long-lived test
    // process shows as "LongRunning #15".
    std::set<std::string> names = threadNames();
    for (uint32_t i = 1; i <= 8; ++i) {
        // Not shortened like the long name below: the prefix is 10 characters, so numbers up to
        // five digits fit in 15.
        std::string name = "Dispatch #" + std::to_string(base + i);
        EXPECT_TRUE(names.count(name)) << name;
    }
    std::string longName = ("LongRunning #" + std::to_string(base + 9)).substr(0, 15);
    EXPECT_TRUE(names.count(longName)) << longName;

    bool found = false;
    for (uint32_t i = 0; i < threadTableCount(); ++i) {
        ThreadTableEntry entry;
        // The search uses the cut name, so the table is expected to hold the shortened form as
        // well once the number has three digits.
        if (threadTableEntryAt(i, &entry) && longName == entry.mName) {
            found = true;
            EXPECT_EQ(entry.mPriorityClass, 1);
            EXPECT_EQ(entry.mPriority, 22);
        }
    }
    EXPECT_TRUE(found);

    longRunning.shutdown();
    shutdownDispatch();
    EXPECT_FALSE(isDispatchEnabled());
    EXPECT_EQ(getDispatchThreadCount(), 0u);
    // Looks right after the shutdown, so shutdownDispatch must not return while a worker thread
    // still exists.
    for (const std::string& name : threadNames())
        EXPECT_EQ(name.find("Dispatch #"), std::string::npos) << name;
}

// Without workers a concurrent queue cannot even be created. An owner-drained queue can, but its
// async refuses the job, so drain and destroy find nothing to run and the counter stays 0.
TEST(Dispatch, OffUntilStartedWithThreads)
{
    EXPECT_FALSE(isDispatchEnabled());
    EXPECT_EQ(getDispatchThreadCount(), 0u);
    EXPECT_FALSE(initDispatch(0, 128, nullptr));
    EXPECT_FALSE(isDispatchEnabled());

    Kiv::Testing::LogCapture capture;
    DispatchQueue pooled;
    EXPECT_FALSE(pooled.create(kQueueConcurrent, "pooled"));
    EXPECT_FALSE(pooled.isCreated());
    EXPECT_TRUE(capture.contains("no worker pool"));

    std::atomic<int> ran{0};
    DispatchQueue owned;
    ASSERT_TRUE(owned.create(kQueueOwnerDrained, "owned"));
    EXPECT_FALSE(owned.async(countJob, &ran));
    EXPECT_TRUE(capture.contains("dispatch system is off"));
    EXPECT_FALSE(owned.drain(false));
    owned.destroy();
    EXPECT_EQ(ran.load(), 0);
}

TEST_F(DispatchConcurrency, RestartsAfterShutdown)
{
    {
        Kiv::Testing::LogCapture capture;
        // The fixture's pool is already up, so a second start must be refused rather than replace
        // it.
        EXPECT_FALSE(initDispatch(2, 16, nullptr));
        EXPECT_TRUE(capture.contains("already running"));
    }
    // Stops the fixture's pool by hand. TearDown then shuts down the three-worker one started
    // next.
    shutdownDispatch();
    ASSERT_TRUE(initDispatch(3, 16, nullptr));
    EXPECT_EQ(getDispatchThreadCount(), 3u);
    EXPECT_EQ(getDispatchNodeCount(), 16u);
    std::atomic<int> ran{0};
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueConcurrent, "again"));
    ASSERT_TRUE(queue.attachToPool());
    // 100 jobs against 16 initial nodes: nodes have to be reused or added while the loop is still
    // pushing.
    for (int i = 0; i < 100; ++i)
        queue.async(countJob, &ran);
    EXPECT_TRUE(queue.waitIdle());
    EXPECT_EQ(ran.load(), 100);
}

namespace {

// The order vector has no lock. It relies on the serial queue running one job at a time, which is
// the very thing busy and overlaps check.
struct SerialProbe {
    std::atomic<bool> busy{false};
    std::atomic<int> overlaps{0};
    std::vector<int> order;
};

struct SerialItem {
    SerialProbe* probe;
    int index;
};

void serialJob(void* argument)
{
    auto* item = static_cast<SerialItem*>(argument);
    // exchange returns the previous value. If job B enters before job A has stored false, B reads
    // true and counts one overlap.
    if (item->probe->busy.exchange(true))
        item->probe->overlaps.fetch_add(1);
    item->probe->order.push_back(item->index);
    std::atomic<int> spin{0};
    // Burns a little time with busy still set, so that a second job running alongside would have a
    // real chance to be noticed.
    while (spin.fetch_add(1, std::memory_order_relaxed) < 2000) {
    }
    item->probe->busy.store(false);
}

} // namespace

TEST_F(DispatchConcurrency, SerialJobsNeverOverlapAndKeepPushOrder)
{
    SerialProbe probe;
    std::vector<SerialItem> items;
    // The vector is filled completely before any element's address is handed to a job, since
    // growing it later would move the items.
    for (int i = 0; i < 200; ++i)
        items.push_back({&probe, i});
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueSerial, "serial"));
    ASSERT_TRUE(queue.attachToPool());
    for (auto& item : items)
        ASSERT_TRUE(queue.async(serialJob, &item));
    // The order vector may be read only after this returns, when no job can still be appending to
    // it.
    ASSERT_TRUE(queue.waitIdle());
    EXPECT_EQ(probe.overlaps.load(), 0);
    ASSERT_EQ(probe.order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(probe.order[i], i);
}

TEST_F(DispatchConcurrency, ConcurrentJobsRunSideBySide)
{
    // Each job waits for all eight: this only ends if eight workers run at once.
    std::latch together(8);
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueConcurrent, "concurrent"));
    ASSERT_TRUE(queue.attachToPool());
    // The lambda captures nothing, so it converts to a plain function pointer and gets the latch
    // through its argument. The latch count must not exceed the worker count given in SetUp, or
    // the test hangs instead of failing.
    for (int i = 0; i < 8; ++i)
        queue.async([](void* latch) { static_cast<std::latch*>(latch)->arrive_and_wait(); }, &together);
    EXPECT_TRUE(queue.waitIdle());
}

namespace {

// Shared by the barrier and sync tests. The two SeenByBarrier fields start at -1 so that a barrier
// job that never ran cannot be mistaken for one that read 0.
struct BarrierProbe {
    std::binary_semaphore gate{0};
    std::atomic<int> before{0};
    std::atomic<int> after{0};
    std::atomic<bool> barrierDone{false};
    std::atomic<int> beforeSeenByBarrier{-1};
    std::atomic<int> afterSeenByBarrier{-1};
    std::atomic<int> violations{0};
};

void gatedBefore(void* argument)
{
    auto* probe = static_cast<BarrierProbe*>(argument);
    // Occupies one worker until the test opens the gate, so before cannot reach 10 any earlier.
    probe->gate.acquire();
    probe->before.fetch_add(1);
}

void plainBefore(void* argument) { static_cast<BarrierProbe*>(argument)->before.fetch_add(1); }

void barrierJob(void* argument)
{
    auto* probe = static_cast<BarrierProbe*>(argument);
    probe->beforeSeenByBarrier.store(probe->before.load());
    probe->afterSeenByBarrier.store(probe->after.load());
    // Set last, after both snapshots, so a job that sees true knows the barrier job has done its
    // reading.
    probe->barrierDone.store(true);
}

void afterWithJob(void* argument)
{
    auto* probe = static_cast<BarrierProbe*>(argument);
    if (!probe->barrierDone.load())
        probe->violations.fetch_add(1);
    probe->after.fetch_add(1);
}

// A barrier without a job has nothing to set barrierDone, so this checks the count itself: one
// gated job plus nine plain ones makes 10.
void afterBareBarrier(void* argument)
{
    auto* probe = static_cast<BarrierProbe*>(argument);
    if (probe->before.load() != 10)
        probe->violations.fetch_add(1);
    probe->after.fetch_add(1);
}

} // namespace

TEST_F(DispatchConcurrency, BarrierOrdersConcurrentJobsWithoutWaiting)
{
    // Covers both forms of barrier: one that runs a job of its own and one that only separates the
    // jobs around it.
    for (bool withJob : {true, false}) {
        SCOPED_TRACE(withJob);
        BarrierProbe probe;
        DispatchQueue queue;
        ASSERT_TRUE(queue.create(kQueueConcurrent, "concurrent"));
        ASSERT_TRUE(queue.attachToPool());
        queue.async(gatedBefore, &probe);
        for (int i = 1; i < 10; ++i)
            queue.async(plainBefore, &probe);
        // Returns while the first job is still held at its gate.
        ASSERT_TRUE(queue.barrier(withJob ? barrierJob : nullptr, &probe));
        // Pushed while the gate is still shut and seven of the eight workers are free. If the
        // barrier held nothing back, these could run at once and be counted as violations.
        for (int i = 0; i < 10; ++i)
            queue.async(withJob ? afterWithJob : afterBareBarrier, &probe);
        // Has to come before waitIdle, which would otherwise wait forever for the gated job.
        probe.gate.release();
        ASSERT_TRUE(queue.waitIdle());
        EXPECT_EQ(probe.violations.load(), 0);
        EXPECT_EQ(probe.after.load(), 10);
        if (withJob) {
            EXPECT_EQ(probe.beforeSeenByBarrier.load(), 10);
            EXPECT_EQ(probe.afterSeenByBarrier.load(), 0);
        }
    }
}

TEST_F(DispatchConcurrency, SyncRunsAfterEarlierJobsAndReturnsAfterIt)
{
    for (int32_t kind : {kQueueSerial, kQueueConcurrent}) {
        SCOPED_TRACE(kind);
        BarrierProbe probe;
        DispatchQueue queue;
        ASSERT_TRUE(queue.create(kind, "sync"));
        ASSERT_TRUE(queue.attachToPool());
        for (int i = 0; i < 10; ++i)
            queue.async(plainBefore, &probe);
        // Reuses barrierJob as the synchronous job. Its snapshot of 10 shows that, even on a
        // concurrent queue, it started only after all the earlier jobs had finished.
        ASSERT_TRUE(queue.sync(barrierJob, &probe));
        EXPECT_TRUE(probe.barrierDone.load());
        EXPECT_EQ(probe.beforeSeenByBarrier.load(), 10);

        std::atomic<int> ran{0};
        for (int i = 0; i < 50; ++i)
            queue.async(countJob, &ran);
        // Waits like sync but without a job of its own: all 50 increments must be visible once it
        // returns.
        ASSERT_TRUE(queue.flush());
        EXPECT_EQ(ran.load(), 50);
    }
}

// With nothing queued or running, the waiting calls must return without pushing markers or signal
// jobs, which is why pushedCount stays 0.
TEST_F(DispatchConcurrency, SyncOnIdleEmptyQueuePushesNothing)
{
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueConcurrent, "idle"));
    ASSERT_TRUE(queue.attachToPool());
    EXPECT_TRUE(queue.sync(nullptr, nullptr));
    EXPECT_TRUE(queue.flush());
    EXPECT_TRUE(queue.waitIdle());
    EXPECT_EQ(queue.pushedCount(), 0u);
}

TEST_F(DispatchConcurrency, WaitIdleAfterPushesFromManyThreads)
{
    std::atomic<int> ran{0};
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueConcurrent, "busy"));
    ASSERT_TRUE(queue.attachToPool());
    std::vector<std::thread> pushers;
    // Four threads pushing 5000 jobs each give 20000, far more than the 128 initial nodes, so
    // nodes are taken and returned by many threads at once.
    for (int t = 0; t < 4; ++t) {
        pushers.emplace_back([&] {
            for (int i = 0; i < 5000; ++i)
                queue.async(countJob, &ran);
        });
    }
    for (auto& pusher : pushers)
        pusher.join();
    ASSERT_TRUE(queue.waitIdle());
    EXPECT_EQ(ran.load(), 20000);
    // waitIdle's own marker and signal job count too.
    EXPECT_GE(queue.pushedCount(), 20000u);
    // Once idle, the two totals must agree exactly, whatever number of internal jobs the wait
    // added.
    EXPECT_EQ(queue.completedCount(), queue.pushedCount());
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_EQ(queue.inFlightCount(), 0);
}

TEST_F(DispatchConcurrency, UnattachedQueueKeepsJobsUntilAttached)
{
    std::atomic<int> ran{0};
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueConcurrent, "later"));
    for (int i = 0; i < 10; ++i)
        queue.async(countJob, &ran);
    // The count is exact because no worker can take jobs from a queue that is not attached.
    EXPECT_EQ(queue.pendingCount(), 10);
    EXPECT_EQ(ran.load(), 0);
    ASSERT_TRUE(queue.attachToPool());
    ASSERT_TRUE(queue.waitIdle());
    EXPECT_EQ(ran.load(), 10);
}

TEST_F(DispatchConcurrency, EmptyFreeListGrowsByHalfTheInitialCount)
{
    std::atomic<int> ran{0};
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueConcurrent, "stored")); // never attached
    EXPECT_EQ(getDispatchNodeCount(), 128u);
    // Nothing runs these jobs, so no node is returned and the 128 pushes use up the free list
    // exactly.
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(queue.async(countJob, &ran));
    EXPECT_EQ(getDispatchNodeCount(), 128u);
    // The 129th job finds the list empty and adds half of 128: 128 + 64 = 192.
    ASSERT_TRUE(queue.async(countJob, &ran));
    EXPECT_EQ(getDispatchNodeCount(), 192u);
    queue.destroy();
    EXPECT_EQ(ran.load(), 0);
}

// For a queue attached to the pool, destroy returns only after all 60 pushed jobs have run. For an
// owner-drained queue it discards what is waiting.
TEST_F(DispatchConcurrency, DestroyRunsAttachedJobsAndDropsOwnedOnes)
{
    for (int32_t kind : {kQueueSerial, kQueueConcurrent}) {
        SCOPED_TRACE(kind);
        std::atomic<int> ran{0};
        DispatchQueue queue;
        ASSERT_TRUE(queue.create(kind, "attached"));
        ASSERT_TRUE(queue.attachToPool());
        EXPECT_EQ(getDispatchPool()->attachedQueueCount(), 1u);
        for (int i = 0; i < 60; ++i)
            queue.async(countJob, &ran);
        queue.destroy();
        EXPECT_EQ(ran.load(), 60);
        EXPECT_FALSE(queue.isCreated());
        EXPECT_EQ(queue.kind(), kQueueDestroyed);
        EXPECT_EQ(getDispatchPool()->attachedQueueCount(), 0u);
    }

    std::atomic<int> ran{0};
    DispatchQueue owned;
    ASSERT_TRUE(owned.create(kQueueOwnerDrained, "owned"));
    for (int i = 0; i < 100; ++i)
        owned.async(countJob, &ran);
    owned.destroy();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(owned.hasOwner());
    // The dropped jobs' nodes came back: 128 more fit without growth.
    DispatchQueue stored;
    ASSERT_TRUE(stored.create(kQueueConcurrent, "stored"));
    // Had the 100 dropped nodes been lost, only 28 would be free here and the count would have
    // grown past 128.
    for (int i = 0; i < 128; ++i)
        stored.async(countJob, &ran);
    EXPECT_EQ(getDispatchNodeCount(), 128u);
}

namespace {

// Holds plain vectors without a lock, because jobs of an owner-drained queue run only on the
// draining thread. The queue pointer lets a job push to the queue it is running from.
struct OwnedProbe {
    DispatchQueue* queue;
    std::vector<std::thread::id> threads;
    std::vector<int> order;
};

void recordThread(void* argument)
{
    auto* probe = static_cast<OwnedProbe*>(argument);
    probe->threads.push_back(std::this_thread::get_id());
}

void pushAnother(void* argument)
{
    auto* probe = static_cast<OwnedProbe*>(argument);
    recordThread(argument);
    probe->queue->async(recordThread, probe);
}

} // namespace

TEST_F(DispatchConcurrency, OwnerDrainedQueueRunsOnlyWhenItsOwnerDrains)
{
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueOwnerDrained, "owned"));
    EXPECT_TRUE(queue.hasOwner());
    OwnedProbe probe{&queue, {}, {}};

    // Draining an empty queue must not push a marker either, hence the count of 0 below.
    EXPECT_FALSE(queue.drain(false));
    EXPECT_EQ(queue.pushedCount(), 0u);

    std::thread pusher([&] {
        for (int i = 0; i < 3; ++i)
            queue.async(recordThread, &probe);
    });
    // After the join all three jobs are queued, yet none has run: pushing from another thread
    // never runs an owner-drained job.
    pusher.join();
    EXPECT_TRUE(probe.threads.empty());
    EXPECT_FALSE(queue.drain(false));
    ASSERT_EQ(probe.threads.size(), 3u);
    for (auto id : probe.threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // A job pushed by a job during a drain waits for the next drain.
    probe.threads.clear();
    queue.async(pushAnother, &probe);
    EXPECT_FALSE(queue.drain(false));
    EXPECT_EQ(probe.threads.size(), 1u);
    EXPECT_EQ(queue.pendingCount(), 1);
    EXPECT_FALSE(queue.drain(false));
    EXPECT_EQ(probe.threads.size(), 2u);
    EXPECT_EQ(queue.pendingCount(), 0);

    // The final drain leaves nothing in flight either.
    queue.async(recordThread, &probe);
    EXPECT_FALSE(queue.drain(true));
    EXPECT_EQ(probe.threads.size(), 3u);
}

namespace {

struct OrderItem {
    std::vector<int>* order;
    int value;
};

void recordOrder(void* argument)
{
    auto* item = static_cast<OrderItem*>(argument);
    item->order->push_back(item->value);
}

} // namespace

// The list of a thread's queues follows the order in which they were bound, and create already
// binds an owner-drained queue to the calling thread.
TEST_F(DispatchConcurrency, DrainThreadQueuesFollowsBindingOrder)
{
    std::vector<int> order;
    OrderItem one{&order, 1};
    OrderItem two{&order, 2};
    DispatchQueue first;
    DispatchQueue second;
    ASSERT_TRUE(first.create(kQueueOwnerDrained, "first"));
    ASSERT_TRUE(second.create(kQueueOwnerDrained, "second"));
    // Pushed to the second queue first, so the result {1, 2} can come only from binding order, not
    // push order.
    second.async(recordOrder, &two);
    first.async(recordOrder, &one);
    drainThreadQueues();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Binding again moves the queue to the end of the thread's list.
    order.clear();
    first.bindToCurrentThread();
    first.async(recordOrder, &one);
    second.async(recordOrder, &two);
    drainThreadQueues();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    // Another thread owns nothing here.
    first.async(recordOrder, &one);
    // The short-lived thread has no queues bound to it, so the waiting job stays put until the
    // owner drains below.
    std::thread([] { drainThreadQueues(); }).join();
    EXPECT_EQ(order.size(), 2u);
    drainThreadQueues();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(DispatchConcurrency, SyncFromAnotherThreadWaitsForTheOwnersDrain)
{
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueOwnerDrained, "owned"));
    OwnedProbe probe{&queue, {}, {}};
    std::atomic<bool> returned{false};
    std::atomic<bool> result{false};
    std::thread caller([&] {
        // The result is stored before returned, so the loop below cannot end before the result is
        // there to read.
        result.store(queue.sync(recordThread, &probe));
        returned.store(true);
    });
    // Drains repeatedly because a single drain might run before the other thread has pushed its
    // job, leaving that thread blocked in sync.
    while (!returned.load())
        queue.drain(false);
    caller.join();
    EXPECT_TRUE(result.load());
    ASSERT_EQ(probe.threads.size(), 1u);
    EXPECT_EQ(probe.threads[0], std::this_thread::get_id());
}

// The owner would be waiting for a drain that only it can perform, so all three waiting calls must
// refuse. Each logs one message and pushes nothing.
TEST_F(DispatchConcurrency, OwnerMayNotSyncItsOwnQueue)
{
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueOwnerDrained, "owned"));
    std::atomic<int> ran{0};
    Kiv::Testing::LogCapture capture;
    EXPECT_FALSE(queue.sync(countJob, &ran));
    EXPECT_FALSE(queue.flush());
    EXPECT_FALSE(queue.waitIdle());
    EXPECT_EQ(capture.count(), 3u);
    EXPECT_TRUE(capture.contains("own owner thread"));
    EXPECT_EQ(queue.pushedCount(), 0u);
}

TEST_F(DispatchConcurrency, BindingASerialQueueTakesItOffThePool)
{
    std::atomic<int> ran{0};
    DispatchQueue queue;
    ASSERT_TRUE(queue.create(kQueueSerial, "moved"));
    ASSERT_TRUE(queue.attachToPool());
    queue.async(countJob, &ran);
    // The first job may have run on a worker or may still be queued at this point. Either way the
    // move must leave nothing in flight, and the final total is 2.
    queue.bindToCurrentThread();
    EXPECT_EQ(queue.kind(), kQueueOwnerDrained);
    EXPECT_EQ(queue.state(), kQueueCreated);
    EXPECT_EQ(queue.pool(), nullptr);
    EXPECT_EQ(getDispatchPool()->attachedQueueCount(), 0u);
    EXPECT_EQ(queue.inFlightCount(), 0);
    // Whatever the pool did not run before the move, the owner runs now.
    queue.async(countJob, &ran);
    EXPECT_FALSE(queue.drain(false));
    EXPECT_EQ(ran.load(), 2);
}

// A queue created under a well-known name object is found by the matching getter. Without one the
// getter returns the main queue, and without a main queue it returns null.
TEST_F(DispatchConcurrency, WellKnownQueuesFallBackToTheMainQueue)
{
    EXPECT_EQ(getDefaultQueue(), nullptr);
    DispatchQueue main;
    ASSERT_TRUE(main.create(kQueueOwnerDrained, kMainQueueName));
    EXPECT_EQ(getRenderQueue(), &main);
    EXPECT_EQ(getUpdateQueue(), &main);
    EXPECT_EQ(getDefaultQueue(), &main);
    EXPECT_EQ(getLongRunningQueue(), &main);

    DispatchQueue concurrent;
    ASSERT_TRUE(concurrent.create(kQueueConcurrent, kDefaultQueueName));
    EXPECT_EQ(getDefaultQueue(), &concurrent);

    // Only the name object itself counts, not an equal text.
    std::string copy = kUpdateQueueName;
    DispatchQueue update;
    ASSERT_TRUE(update.create(kQueueOwnerDrained, copy.c_str()));
    EXPECT_STREQ(update.name(), kUpdateQueueName);
    EXPECT_EQ(getUpdateQueue(), &main);

    // Destroying the named queue must also remove it from the lookup, so the getter falls back
    // instead of returning a dead queue.
    concurrent.destroy();
    EXPECT_EQ(getDefaultQueue(), &main);
    main.destroy();
    EXPECT_EQ(getDefaultQueue(), nullptr);
    EXPECT_EQ(getRenderQueue(), nullptr);
}

namespace {

// A two-way handshake: started tells the test that a worker is inside the job, and gate keeps that
// worker there.
struct HeldJob {
    std::binary_semaphore started{0};
    std::binary_semaphore gate{0};
};

void heldJob(void* argument)
{
    auto* held = static_cast<HeldJob*>(argument);
    // Must precede the acquire, because the test opens the gate only after it has seen this
    // signal.
    held->started.release();
    held->gate.acquire();
}

} // namespace

TEST_F(DispatchConcurrency, PoolShutdownDropsJobsNoWorkerIsLeftToRun)
{
    ThreadPool pool;
    // A pool of its own with two workers, separate from the fixture's, so it can be shut down
    // while a job is running.
    ASSERT_TRUE(pool.create(2, nullptr, "Closing", 2));
    DispatchQueue queue;
    // The queue is serial so that the idle second worker cannot pick up the counting job while the
    // held one is still running.
    ASSERT_TRUE(queue.create(kQueueSerial, "left over", &pool));
    ASSERT_TRUE(queue.attachToPool());
    HeldJob held;
    std::atomic<int> ran{0};
    queue.async(heldJob, &held);
    queue.async(countJob, &ran);
    held.started.acquire();

    // Runs on its own thread because shutdown has to wait for the busy worker, and that worker is
    // freed only by this thread.
    std::thread stopper([&] { pool.shutdown(); });
    // The idle worker leaves once the running flag is cleared; the busy one
    // leaves after its job, with the second job still queued behind it.
    auto exited = [&] {
        int count = 0;
        for (uint32_t i = 0; i < 2; ++i)
            count += pool.workerState(i) == kWorkerExited;
        return count;
    };
    // One exited worker shows that the running flag is already cleared. Opening the gate earlier
    // could let the busy worker finish and take the second job, making ran 1.
    while (exited() < 1)
        std::this_thread::yield();
    held.gate.release();
    stopper.join();

    EXPECT_FALSE(pool.isRunning());
    // Shutting down the pool also destroys the queue still attached to it, along with the job left
    // inside.
    EXPECT_FALSE(queue.isCreated());
    EXPECT_EQ(ran.load(), 0);
}
