/*
 * Checks the scheduler and the waiter list on a single thread, where a job runs through its phases
 * and fires its waiters before enqueue returns. A RecordingStore notes what it is called with, so
 * a test can enqueue and compare at once. Waiters are entries known by id: a job carries the id of
 * the first, and each entry names the next, with 0 ending the chain. The list they live in is
 * shared by all schedulers and lasts as long as the one that made it, so registering needs a live
 * scheduler.
 */
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/JobQueue.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/DataMgr/Stores/BundleStore.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivBase/DataMgr/Waiters.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::DataMgr;
using Kiv::DataMgr::Tests::RecordingStore;

namespace {

TEST(Scheduler, RunsTheThreePhasesBeforeEnqueueReturns)
{
    Scheduler scheduler;
    auto* store = new RecordingStore("recorder");
    scheduler.addStore(store);
    ASSERT_TRUE(scheduler.enqueue("recorder", "build://a.txt", 0x1234, 0));

    ASSERT_EQ(store->mCalls.size(), 3u);
    const char* const phases[] = {"start", "load", "finish"};
    // The use count is 0 in start, 1 during load and 0 again by finish, so it covers the load
    // alone.
    const int32_t uses[] = {0, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(phases[i]);
        const RecordingStore::Call& call = store->mCalls[i];
        EXPECT_EQ(call.phase, phases[i]);
        EXPECT_EQ(call.url, "build://a.txt");
        // The third argument of enqueue arrives in the first slot; the other three must read zero.
        EXPECT_EQ(call.slots[0], 0x1234u);
        EXPECT_EQ(call.slots[1], 0u);
        EXPECT_EQ(call.slots[2], 0u);
        EXPECT_EQ(call.slots[3], 0u);
        EXPECT_EQ(call.useCount, uses[i]);
    }
    EXPECT_EQ(scheduler.jobQueue().inUse(), 0u);
}

TEST(Scheduler, StoresAreFoundByTheirExactName)
{
    Kiv::Testing::LogCapture log;
    Scheduler scheduler;
    auto* first = new RecordingStore("recorder");
    auto* second = new RecordingStore("recorder");
    scheduler.addStore(first);
    scheduler.addStore(second);
    scheduler.addStore(nullptr);
    EXPECT_EQ(scheduler.storeCount(), 2u);

    // Wrong case, a trailing space, a prefix, the empty name and null are all refused. The cast
    // gives null the same type as the literals, without which the braced list has no single
    // element type.
    for (const char* name : {"Recorder", "recorder ", "record", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(scheduler.enqueue(name, "build://a.txt", 0, 0)) << (name ? name : "(null)");
    EXPECT_TRUE(first->mCalls.empty());
    EXPECT_EQ(scheduler.jobQueue().inUse(), 0u);

    // The first store of the name takes the job.
    EXPECT_TRUE(scheduler.enqueue("recorder", "build://a.txt", 0, 0));
    EXPECT_EQ(first->mCalls.size(), 3u);
    EXPECT_TRUE(second->mCalls.empty());
    EXPECT_EQ(scheduler.findStore("recorder"), first);
}

TEST(Scheduler, TexturesBeforePresentationConnectsAreRefused)
{
    Kiv::Testing::LogCapture log;
    Scheduler scheduler;
    scheduler.addStore(new BundleStore(nullptr));
    EXPECT_FALSE(scheduler.enqueue(kTextureStoreName, "build://t.png", 0, 0));
    // The refusal keeps no record, so the request is not held back for a store that is added
    // later.
    EXPECT_EQ(scheduler.jobQueue().inUse(), 0u);
    EXPECT_TRUE(log.contains("no store \"texData\""));
}

TEST(Scheduler, DeleteStoresEmptiesTheList)
{
    Kiv::Testing::LogCapture log;
    Scheduler scheduler;
    scheduler.addStore(new RecordingStore("a"));
    scheduler.addStore(new RecordingStore("b"));
    EXPECT_STREQ(scheduler.store(1)->name(), "b");
    // With two stores the valid indexes are 0 and 1; the one past the end gives null.
    EXPECT_EQ(scheduler.store(2), nullptr);
    scheduler.deleteStores();
    EXPECT_EQ(scheduler.storeCount(), 0u);
    EXPECT_FALSE(scheduler.enqueue("a", "build://a.txt", 0, 0));
}

TEST(Scheduler, FlushAndStopLeaveTheNamedQueueAlone)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(1, 64, nullptr));
    {
        Scheduler scheduler;
        // The scheduler makes this queue when dispatch is up, but leaves it unattached. Neither
        // flush nor stop may attach it or push to it, so its state and push count stay as they
        // began.
        Kiv::Base::DispatchQueue& queue = scheduler.jobQueue().dispatchQueue();
        EXPECT_TRUE(queue.isCreated());
        EXPECT_STREQ(queue.name(), "Kiv::DataMgr::Scheduler::JobQueue");
        EXPECT_EQ(queue.kind(), Kiv::Base::kQueueSerial);
        EXPECT_EQ(queue.state(), Kiv::Base::kQueueCreated); // never attached
        scheduler.flush();
        scheduler.stop();
        EXPECT_EQ(queue.state(), Kiv::Base::kQueueCreated);
        EXPECT_EQ(queue.pushedCount(), 0u);
    }
    Kiv::Base::shutdownDispatch();

    // Without dispatch there is no queue to make.
    Scheduler scheduler;
    // This scheduler was built after the shutdown, so its queue stays uncreated, and flush and
    // stop still have to return.
    EXPECT_FALSE(scheduler.jobQueue().dispatchQueue().isCreated());
    scheduler.flush();
    scheduler.stop();
}

// ---- Waiters ----------------------------------------------------------------

struct Fired {
    std::vector<std::string> names;
};

// Its address is the userData of its own entry, so it has to stay in place for as long as it may
// fire.
struct NamedWaiter {
    Fired* fired;
    const char* name;
    uint32_t holder = 0;
};

void recordFiring(void* userData)
{
    auto* waiter = static_cast<NamedWaiter*>(userData);
    waiter->fired->names.push_back(waiter->name);
}

class WaiterTest : public testing::Test {
protected:
    void SetUp() override { mScheduler.addStore(new RecordingStore("recorder")); }

    // The fixture's thread owns the scheduler, so the waiters have fired by the time enqueue
    // returns. Clearing first leaves only this job's names in the result.
    std::vector<std::string> complete(uint32_t completionId)
    {
        mFired.names.clear();
        EXPECT_TRUE(mScheduler.enqueue("recorder", "build://a.txt", 0, completionId));
        return mFired.names;
    }

    // Each test gets a new fixture and with it a new scheduler and waiter list. Tests that state
    // ids outright count on the numbering starting over.
    Scheduler mScheduler;
    Fired mFired;
};

TEST_F(WaiterTest, ChainFiresInOrder)
{
    NamedWaiter b{&mFired, "B"};
    NamedWaiter a{&mFired, "A"};
    // A chain is registered from its end: A needs B's id as its next id, and that is known only
    // once B is registered. The result is 2 -> 1 -> 0.
    registerWaiter(&b.holder, recordFiring, &b, 0);
    registerWaiter(&a.holder, recordFiring, &a, b.holder);
    EXPECT_EQ(b.holder, 1u); // the counter starts at 0
    EXPECT_EQ(a.holder, 2u);

    EXPECT_EQ(complete(a.holder), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(complete(b.holder), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(complete(0).empty());
    // An id that no entry has fires nothing, and the job completes all the same.
    EXPECT_TRUE(complete(77).empty());
    EXPECT_EQ(waiterCount(), 2u); // firing keeps the entries

    // Removing B makes A's next id 0: A fires alone.
    removeWaiter(&b.holder);
    EXPECT_EQ(waiterCount(), 1u);
    EXPECT_EQ(complete(a.holder), (std::vector<std::string>{"A"}));
}

TEST_F(WaiterTest, RemovalSkipsTheEntryAndMovesTheLastIntoItsPlace)
{
    NamedWaiter c{&mFired, "C"};
    NamedWaiter b{&mFired, "B"};
    NamedWaiter a{&mFired, "A"};
    NamedWaiter z{&mFired, "Z"};
    registerWaiter(&c.holder, recordFiring, &c, 0);
    registerWaiter(&b.holder, recordFiring, &b, c.holder);
    registerWaiter(&a.holder, recordFiring, &a, b.holder);
    registerWaiter(&z.holder, recordFiring, &z, 0);

    // The entries stand as C, B, A, Z with ids 1 to 4, and A 3 leads to B 2 and then C 1. Removal
    // gives A the next id 1. Since entries are found by id and not by position, Z still fires
    // under 4 after its move.
    removeWaiter(&b.holder); // A -> C now; Z moves into B's place
    EXPECT_EQ(complete(a.holder), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(complete(z.holder), (std::vector<std::string>{"Z"}));

    uint32_t none = 0;
    // Id 0, a null pointer and an id not in the list are ignored, so the count stays at 4 - 1 = 3.
    removeWaiter(&none);
    removeWaiter(nullptr);
    uint32_t unknown = 999;
    removeWaiter(&unknown);
    EXPECT_EQ(waiterCount(), 3u);
}

struct SelfRemoving {
    Fired* fired;
    uint32_t holder = 0;
};

void removeSelf(void* userData)
{
    auto* waiter = static_cast<SelfRemoving*>(userData);
    waiter->fired->names.push_back("self");
    removeWaiter(&waiter->holder); // callbacks run without the list's lock
}

TEST_F(WaiterTest, CallbacksMayChangeTheList)
{
    SelfRemoving waiter{&mFired};
    registerWaiter(&waiter.holder, removeSelf, &waiter, 0);
    // The entry leaves the list while its own callback runs. The job still completes, and a second
    // one with whatever holder now contains fires nothing.
    EXPECT_EQ(complete(waiter.holder), (std::vector<std::string>{"self"}));
    EXPECT_EQ(waiterCount(), 0u);
    EXPECT_TRUE(complete(waiter.holder).empty());
}

TEST_F(WaiterTest, ALoopedChainStops)
{
    NamedWaiter a{&mFired, "A"};
    NamedWaiter b{&mFired, "B"};
    // A takes id 1 and names 2 before that entry exists, so registering does not require a known
    // next id. B then points back, giving 1 -> 2 -> 1; each fires once and the walk ends instead
    // of circling.
    registerWaiter(&a.holder, recordFiring, &a, 2); // B will get id 2
    registerWaiter(&b.holder, recordFiring, &b, a.holder);
    EXPECT_EQ(complete(a.holder), (std::vector<std::string>{"A", "B"}));
}

TEST(SchedulerWaiterList, GoesWithTheFirstScheduler)
{
    // Needs a moment with no scheduler alive, which is why this test does not use the WaiterTest
    // fixture.
    EXPECT_FALSE(waitersExist());
    {
        Kiv::Testing::LogCapture log;
        // Starts non-zero so that the 0 below proves the failed registration wrote to it.
        uint32_t holder = 5;
        registerWaiter(&holder, recordFiring, nullptr, 0);
        EXPECT_EQ(holder, 0u);
        EXPECT_TRUE(log.contains("no waiter list"));
    }
    // On the heap so that the test can choose its end: the first scheduler has to outlive the
    // second.
    auto* first = new Scheduler();
    EXPECT_TRUE(waitersExist());
    {
        Scheduler second;
    }
    EXPECT_TRUE(waitersExist()); // the second did not make it, so it keeps it
    delete first;
    EXPECT_FALSE(waitersExist());
}

} // namespace
