/*
 * Exercises the scheduler, its waiter list and the decode slots from several threads at once. Each
 * scheduler test brings up dispatch with a default queue and keeps its Scheduler in an inner
 * block, so the scheduler is gone before the queue and dispatch go down. The requesting thread
 * decides a job's path: on the owner thread it completes within enqueue, from elsewhere its
 * completion goes to a worker of that queue. Counted permits in the gated store hold a finish at a
 * known point, which makes the orderings repeatable. The decode slot test needs no scheduler and
 * uses a barrier instead.
 */
#include "KivBase/DataMgr/DecodeSlots.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/JobQueue.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/DataMgr/Waiters.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <semaphore>
#include <thread>
#include <vector>

using namespace Kiv::DataMgr;

namespace {

// A store whose finish tells when it starts and then waits for the gate.
class GatedStore : public Store {
public:
    const char* name() const override { return "gated"; }
    void start(Job& job) override { mStarted.push_back(&job); }
    int64_t load(Job&) override { return 0; }
    // The thread id is written before any semaphore is released, so a test that has acquired one
    // released later reads it without a race. A gate permit may be given before finish arrives; it
    // is kept until then.
    void finish(Job&) override
    {
        mFinishThread = std::this_thread::get_id();
        mEntered.release();
        mGate.acquire();
    }

    std::vector<Job*> mStarted; // requesting thread only
    std::thread::id mFinishThread;
    std::counting_semaphore<> mEntered{0};
    std::counting_semaphore<> mGate{0};
};

// Dispatch with one queue standing for "__Default_Concurrent_Queue".
class DefaultQueue {
public:
    // The checks are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    DefaultQueue(uint32_t threads, int32_t kind)
    {
        EXPECT_TRUE(Kiv::Base::initDispatch(threads, 4096, nullptr));
        EXPECT_TRUE(mQueue.create(kind, Kiv::Base::kDefaultQueueName));
        EXPECT_TRUE(mQueue.attachToPool());
        EXPECT_EQ(Kiv::Base::getDefaultQueue(), &mQueue);
    }
    ~DefaultQueue()
    {
        mQueue.destroy();
        Kiv::Base::shutdownDispatch();
    }
    Kiv::Base::DispatchQueue mQueue;
};

// The join completes the binding before the caller goes on. The caller was alive beside that
// thread, so it cannot be taken for the owner.
void makeOtherThreadTheOwner(Scheduler& scheduler)
{
    std::thread([&scheduler] { scheduler.bindToCurrentThread(); }).join();
}

TEST(SchedulerConcurrency, The1025thJobIsRefusedAndAFreedRecordIsReused)
{
    DefaultQueue dispatch(1, Kiv::Base::kQueueSerial);
    {
        Scheduler scheduler;
        auto* store = new GatedStore();
        scheduler.addStore(store);
        // Requests from a thread that is not the owner hand their completion
        // to the queue; its one worker stops in the first finish.
        makeOtherThreadTheOwner(scheduler);
        for (uint32_t i = 0; i < JobQueue::kJobCount; ++i)
            ASSERT_TRUE(scheduler.enqueue("gated", "build://a.txt", i, 0)) << i;
        // The single worker sits in the first finish, so no record can come back during the loop
        // and the count reaches exactly 1024.
        EXPECT_EQ(scheduler.jobQueue().inUse(), JobQueue::kJobCount);
        {
            Kiv::Testing::LogCapture log;
            EXPECT_FALSE(scheduler.enqueue("gated", "build://a.txt", 0, 0));
            EXPECT_TRUE(log.contains("all 1024 jobs are in use"));
        }
        EXPECT_EQ(store->mStarted.size(), JobQueue::kJobCount);

        // Let exactly the first completion through; the second one entering
        // its finish means the first record is back.
        store->mEntered.acquire();
        store->mGate.release();
        // On a serial queue the second finish starts only after the first completion has ended.
        // Without this wait the count below could be read too early; with it, 1024 - 1 = 1023 is
        // certain.
        store->mEntered.acquire();
        EXPECT_EQ(scheduler.jobQueue().inUse(), JobQueue::kJobCount - 1);

        ASSERT_TRUE(scheduler.enqueue("gated", "build://b.txt", 0, 0));
        ASSERT_EQ(store->mStarted.size(), JobQueue::kJobCount + 1);
        // Only one record is free at this point, so the new job has to get the first job's, at
        // index 0.
        EXPECT_EQ(store->mStarted.back(), store->mStarted.front());
        EXPECT_EQ(scheduler.jobQueue().indexOf(store->mStarted.back()), 0u);

        // Of 1025 accepted jobs one has passed the gate, so 1024 finishes still need a permit.
        // With fewer, waitIdle would not return.
        store->mGate.release(JobQueue::kJobCount);
        dispatch.mQueue.waitIdle();
        EXPECT_EQ(scheduler.jobQueue().inUse(), 0u);
    }
}

struct CompletionProbe {
    std::thread::id waiterThread;
    std::binary_semaphore done{0};
};

void noteCompletion(void* userData)
{
    auto* probe = static_cast<CompletionProbe*>(userData);
    probe->waiterThread = std::this_thread::get_id();
    probe->done.release();
}

TEST(SchedulerConcurrency, ACompletionOffTheOwnerThreadRunsOnTheDefaultQueue)
{
    DefaultQueue dispatch(2, Kiv::Base::kQueueConcurrent);
    {
        Scheduler scheduler; // owned by this thread
        auto* store = new GatedStore();
        scheduler.addStore(store);
        CompletionProbe probe;
        uint32_t holder = 0;
        registerWaiter(&holder, noteCompletion, &probe, 0);

        // On the owner thread the job completes within enqueue.
        store->mGate.release();
        // The permit above has to be there first: finish runs on this very thread, which could not
        // open the gate while blocked in it.
        ASSERT_TRUE(scheduler.enqueue("gated", "build://a.txt", 0, holder));
        probe.done.acquire();
        store->mEntered.acquire();
        EXPECT_EQ(store->mFinishThread, std::this_thread::get_id());
        EXPECT_EQ(probe.waiterThread, std::this_thread::get_id());

        // From another thread, enqueue returns before finish has run: finish
        // waits for the gate, which opens only after enqueue has returned.
        bool accepted = false;
        // Both variables are plain locals written by the request thread; the join orders those
        // writes before the checks.
        std::thread::id requester;
        std::thread request([&] {
            requester = std::this_thread::get_id();
            accepted = scheduler.enqueue("gated", "build://b.txt", 0, holder);
            store->mGate.release();
        });
        request.join();
        probe.done.acquire();
        EXPECT_TRUE(accepted);
        EXPECT_NE(store->mFinishThread, requester);
        EXPECT_NE(store->mFinishThread, std::this_thread::get_id());
        EXPECT_EQ(probe.waiterThread, store->mFinishThread);
        // The waiter releases done from inside the completion, which may still be running then.
        // Waiting lets it end before the records are counted.
        dispatch.mQueue.waitIdle();
        EXPECT_EQ(scheduler.jobQueue().inUse(), 0u);
        removeWaiter(&holder);
    }
}

class CountingStore : public Store {
public:
    const char* name() const override { return "counting"; }
    int64_t load(Job&) override { return 0; }
};

// Up to four workers may run this at once, hence the atomic counter.
void countCompletion(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }

TEST(SchedulerConcurrency, WaitersChangeWhileHandedOverCompletionsFire)
{
    DefaultQueue dispatch(4, Kiv::Base::kQueueConcurrent);
    {
        Scheduler scheduler;
        scheduler.addStore(new CountingStore());
        makeOtherThreadTheOwner(scheduler);
        std::atomic<int> fired{0};
        uint32_t holder = 0;
        registerWaiter(&holder, countCompletion, &fired, 0);

        constexpr int kJobs = 300;
        // Each round adds and removes an entry of its own while workers look up holder's waiter in
        // the same list. No job carries the id of these entries, and only holder's entry may be
        // left at the end.
        std::thread churn([] {
            std::atomic<int> unused{0};
            for (int i = 0; i < 500; ++i) {
                uint32_t other = 0;
                registerWaiter(&other, countCompletion, &unused, 0);
                removeWaiter(&other);
            }
        });
        for (int i = 0; i < kJobs; ++i)
            ASSERT_TRUE(scheduler.enqueue("counting", "build://a.txt", 0, holder));
        churn.join();
        dispatch.mQueue.waitIdle();
        EXPECT_EQ(fired.load(), kJobs);
        EXPECT_EQ(waiterCount(), 1u);
        EXPECT_EQ(scheduler.jobQueue().inUse(), 0u);
    }
}

TEST(DecodeSlotsConcurrency, EveryDecoderGetsASlot)
{
    constexpr int kThreads = 8;
    std::barrier sync(kThreads);
    std::atomic<int> tableSlots{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // All at once: three get the table's slots, the rest heap records.
            DecodeSlots::Ticket ticket = DecodeSlots::take();
            EXPECT_NE(ticket.mpSlot, nullptr);
            if (ticket.mIndex != DecodeSlots::kNone)
                tableSlots.fetch_add(1);
            ticket.mpSlot->payload.size = 1;
            // Keeps all eight tickets out together, so three come from the table and five from the
            // heap. Without it an early thread could give its slot back for another to take, and
            // tableSlots would pass 3.
            sync.arrive_and_wait();
            DecodeSlots::give(ticket);
            sync.arrive_and_wait();
            for (int i = 0; i < 200; ++i) {
                DecodeSlots::Ticket again = DecodeSlots::take();
                ASSERT_NE(again.mpSlot, nullptr);
                EXPECT_EQ(again.mpSlot->payload.size, 0u); // cleared, and nobody else's
                // Leaves a mark that a later taker would see if the record were handed out
                // uncleared.
                again.mpSlot->payload.size = 1;
                DecodeSlots::give(again);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tableSlots.load(), 3);
    EXPECT_EQ(DecodeSlots::inUse(), 0u);
    EXPECT_EQ(DecodeSlots::heapInUse(), 0u);
}

} // namespace
