#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivGameEntry/Application/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Kiv::GameEntry;

namespace {

struct Recorder {
    std::vector<int> mOrder;
    std::vector<std::thread::id> mThreads;
};

struct Job {
    Recorder* mpRecorder;
    int mNumber;
};

void recordJob(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    job->mpRecorder->mOrder.push_back(job->mNumber);
    job->mpRecorder->mThreads.push_back(std::this_thread::get_id());
}

TEST(MainQueue, NothingWithoutDispatch)
{
    ASSERT_FALSE(Kiv::Base::isDispatchEnabled());
    drainMainQueue();
    createMainQueue();
    EXPECT_EQ(getMainQueue(), nullptr);
    EXPECT_EQ(Kiv::Base::getRenderQueue(), nullptr);
    drainMainQueue();
    destroyMainQueue();
}

class MainQueueTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Kiv::Base::initDispatch(2, 64, nullptr)); }
    void TearDown() override
    {
        destroyMainQueue();
        Kiv::Base::shutdownDispatch();
    }
};

TEST_F(MainQueueTest, DrainRunsPendingJobsInOrderOnTheCaller)
{
    createMainQueue();
    Kiv::Base::DispatchQueue* queue = getMainQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_STREQ(queue->name(), "__Main_OS_Serial_Queue");
    EXPECT_EQ(queue->kind(), Kiv::Base::kQueueOwnerDrained);
    // The well-known queues fall back to it.
    EXPECT_EQ(Kiv::Base::getRenderQueue(), queue);

    Recorder recorder;
    Job jobs[3] = {{&recorder, 1}, {&recorder, 2}, {&recorder, 3}};
    for (Job& job : jobs)
        ASSERT_TRUE(queue->async(recordJob, &job));
    EXPECT_TRUE(recorder.mOrder.empty());
    drainMainQueue();
    EXPECT_EQ(recorder.mOrder, (std::vector<int>{1, 2, 3}));
    for (std::thread::id id : recorder.mThreads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // A second create keeps the queue and its jobs.
    Job late{&recorder, 4};
    ASSERT_TRUE(queue->async(recordJob, &late));
    createMainQueue();
    EXPECT_EQ(getMainQueue(), queue);
    drainMainQueue();
    EXPECT_EQ(recorder.mOrder.back(), 4);
}

TEST_F(MainQueueTest, DestroyRunsWhatIsLeft)
{
    createMainQueue();
    Recorder recorder;
    Job job{&recorder, 7};
    ASSERT_TRUE(getMainQueue()->async(recordJob, &job));
    destroyMainQueue();
    EXPECT_EQ(recorder.mOrder, (std::vector<int>{7}));
    EXPECT_EQ(getMainQueue(), nullptr);
    EXPECT_EQ(Kiv::Base::getRenderQueue(), nullptr);
    drainMainQueue();
}

// Posting from other threads.
class MainQueueConcurrency : public MainQueueTest {};

TEST_F(MainQueueConcurrency, JobsFromOtherThreadsRunOnTheOwner)
{
    createMainQueue();
    Recorder recorder;
    std::vector<Job> jobs;
    for (int i = 0; i < 50; ++i)
        jobs.push_back(Job{&recorder, i});
    std::thread poster([&jobs] {
        for (Job& job : jobs)
            getMainQueue()->async(recordJob, &job);
    });
    poster.join();
    drainMainQueue();
    ASSERT_EQ(recorder.mOrder.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(recorder.mOrder[i], i);
    for (std::thread::id id : recorder.mThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainQueueConcurrency, SyncFromAnotherThreadWaitsForTheDrain)
{
    createMainQueue();
    Recorder recorder;
    Job job{&recorder, 1};
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        EXPECT_TRUE(getMainQueue()->sync(recordJob, &job));
        returned.store(true);
    });
    while (!returned.load())
        drainMainQueue();
    caller.join();
    ASSERT_EQ(recorder.mThreads.size(), 1u);
    EXPECT_EQ(recorder.mThreads[0], std::this_thread::get_id());
}

} // namespace
