#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskPayload.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

using namespace Kiv::Base;

namespace {

std::atomic<int> gAlivePayloads{0};

struct Blob : TaskPayload {
    explicit Blob(int value) : mValue(value) { gAlivePayloads.fetch_add(1); }
    ~Blob() override { gAlivePayloads.fetch_sub(1); }
    int mValue;
};

struct Big : TaskPayload {
    char mBytes[200000];
};

class TasksConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(initDispatch(4, 128, nullptr));
        ASSERT_TRUE(TaskSystem::create(102400));
        ASSERT_TRUE(mQueue.create(kQueueConcurrent, "tasks"));
        ASSERT_TRUE(mQueue.attachToPool());
    }
    void TearDown() override
    {
        mQueue.destroy();
        EXPECT_EQ(TaskSystem::pooledTasksInUse(), 0u);
        EXPECT_EQ(TaskSystem::semaphoreMask(), 0xffff0000u);
        EXPECT_EQ(gAlivePayloads.load(), 0);
        TaskSystem::destroy();
        shutdownDispatch();
    }

    // A built task with the given step function and queue.
    static Task* make(TaskFunction function, DispatchQueue* queue, uintptr_t user0 = 0)
    {
        TaskHandle handle(Task::allocate());
        TaskCallable callable;
        callable.mUser0 = user0;
        callable.mpFunction = function;
        handle.setCallable(callable);
        handle.setQueue(queue);
        return handle.build();
    }

    DispatchQueue mQueue;
};

// ---- read -> decode -> finish ---------------------------------------------------

struct ChainProbe {
    std::atomic<int> sequence{0};
    int readStep = -1, decodeStep = -1, finishStep = -1;
    std::thread::id decodeThread, finishThread;
    int finishInput = 0;
    bool finishHadContext = false;
    bool decodeInputFromHeap = false;
};

ChainProbe* probeOf(Task* task) { return reinterpret_cast<ChainProbe*>(task->callable().mUser0); }

void readStep(Task* task)
{
    ChainProbe* probe = probeOf(task);
    probe->readStep = probe->sequence.fetch_add(1);
    getTaskContext()->setOutput(new Blob(41), 1);
}

void decodeStep(Task* task)
{
    ChainProbe* probe = probeOf(task);
    TaskContext* context = getTaskContext();
    auto* input = static_cast<Blob*>(context->getInput(1));
    probe->decodeInputFromHeap = TaskSystem::payloadHeapOwns(input);
    context->setOutput(new Blob(input ? input->mValue + 1 : -1), 2);
    probe->decodeThread = std::this_thread::get_id();
    probe->decodeStep = probe->sequence.fetch_add(1);
}

void finishStep(Task* task)
{
    ChainProbe* probe = probeOf(task);
    probe->finishStep = probe->sequence.fetch_add(1);
    probe->finishThread = std::this_thread::get_id();
    TaskContext* context = getTaskContext();
    probe->finishHadContext = context && context->mpTask == task && context->mUserValue == 7;
    auto* input = static_cast<Blob*>(context->getInput(2));
    probe->finishInput = input ? input->mValue : 0;
}

} // namespace

TEST_F(TasksConcurrency, ChainFinishWithoutQueueRunsRightAfterDecodeOnItsWorker)
{
    ChainProbe probe;
    auto user = reinterpret_cast<uintptr_t>(&probe);
    Task* read = make(readStep, &mQueue, user);
    Task* decode = make(decodeStep, &mQueue, user);

    TaskHandle finishHandle(Task::allocate());
    finishHandle.setCallable({user, 0, finishStep});
    finishHandle.setUserValue(7);
    finishHandle.dependOn(decode);
    finishHandle.makeWaitable(true);
    Task* finish = finishHandle.build();
    EXPECT_EQ(finishHandle.get(), nullptr);
    EXPECT_EQ(finish->state(), kTaskBuilt);

    TaskHandle(decode).dependOn(read);
    EXPECT_EQ(decode->counter(), 1);
    EXPECT_EQ(finish->counter(), 1);

    Task::submit(finish); // dependencies left: nothing happens
    Task::submit(decode);
    EXPECT_EQ(getTaskContext(), nullptr);
    Task::submit(read);
    ASSERT_TRUE(Task::wait(finish));

    EXPECT_EQ(probe.readStep, 0);
    EXPECT_EQ(probe.decodeStep, 1);
    EXPECT_EQ(probe.finishStep, 2);
    EXPECT_EQ(probe.finishThread, probe.decodeThread);
    EXPECT_NE(probe.finishThread, std::this_thread::get_id());
    EXPECT_TRUE(probe.finishHadContext);
    EXPECT_TRUE(probe.decodeInputFromHeap);
    EXPECT_EQ(probe.finishInput, 42);
    EXPECT_EQ(getTaskContext(), nullptr);
    mQueue.waitIdle();
}

// ---- two predecessors --------------------------------------------------------------

namespace {

struct JoinProbe {
    std::binary_semaphore gate{0};
    std::atomic<bool> joinRan{false};
    // Read inside the task: the payloads go with it.
    int slot1 = 0;
    int slot2 = 0;
    int byId10 = 0;
    int byId20 = 0;
};

int valueOf(TaskPayload* payload) { return payload ? static_cast<Blob*>(payload)->mValue : 0; }

JoinProbe* joinProbeOf(Task* task) { return reinterpret_cast<JoinProbe*>(task->callable().mUser0); }

void firstProducer(Task*) { getTaskContext()->setOutput(new Blob(10), 10); }

void heldProducer(Task* task)
{
    joinProbeOf(task)->gate.acquire();
    getTaskContext()->setOutput(new Blob(20), 20);
}

void joinStep(Task* task)
{
    JoinProbe* probe = joinProbeOf(task);
    TaskContext* context = getTaskContext();
    probe->slot1 = valueOf(context->mpSlots[1]);
    probe->slot2 = valueOf(context->mpSlots[2]);
    probe->byId10 = valueOf(context->getInput(10));
    probe->byId20 = valueOf(context->getInput(20));
    probe->joinRan.store(true);
}

} // namespace

TEST_F(TasksConcurrency, TwoPredecessorsFillTwoSlotsAndTheSecondStartsIt)
{
    JoinProbe probe;
    auto user = reinterpret_cast<uintptr_t>(&probe);
    Task* first = make(firstProducer, &mQueue, user);
    Task* held = make(heldProducer, &mQueue, user);
    TaskHandle joinHandle(Task::allocate());
    joinHandle.setCallable({user, 0, joinStep});
    joinHandle.setQueue(&mQueue);
    joinHandle.dependOn(first);
    joinHandle.dependOn(held);
    joinHandle.makeWaitable(true);
    Task* join = joinHandle.build();
    EXPECT_EQ(join->counter(), 2);

    Task::submit(held);
    Task::submit(first);
    // However far the first producer got, the join waits for the held one.
    EXPECT_FALSE(probe.joinRan.load());
    probe.gate.release();
    ASSERT_TRUE(Task::wait(join));

    EXPECT_TRUE(probe.joinRan.load());
    // The first to finish lands in slot 1, the other in slot 2.
    EXPECT_EQ(probe.slot1 + probe.slot2, 30);
    EXPECT_NE(probe.slot1, probe.slot2);
    EXPECT_NE(probe.slot1, 0);
    EXPECT_EQ(probe.byId10, 10);
    EXPECT_EQ(probe.byId20, 20);
    mQueue.waitIdle();
}

// ---- cancellation ------------------------------------------------------------------

namespace {

void countStep(Task* task) { reinterpret_cast<std::atomic<int>*>(task->callable().mUser0)->fetch_add(1); }

} // namespace

TEST_F(TasksConcurrency, CancelledTaskSkipsItsWorkCancelsSuccessorsAndWakesItsWaiter)
{
    std::atomic<int> calls{0};
    auto user = reinterpret_cast<uintptr_t>(&calls);
    Task* head = make(countStep, nullptr, user);

    TaskHandle middleHandle(Task::allocate());
    middleHandle.setCallable({user, 0, countStep});
    middleHandle.setQueue(&mQueue);
    middleHandle.dependOn(head);
    middleHandle.makeWaitable(true);
    Task* middle = middleHandle.build();

    TaskHandle tailHandle(Task::allocate());
    tailHandle.setCallable({user, 0, countStep});
    tailHandle.setQueue(&mQueue);
    tailHandle.dependOn(middle);
    Task* tail = tailHandle.build();
    EXPECT_EQ(tail->counter(), 1);

    Task::cancelSuccessors(head);
    EXPECT_EQ(middle->state(), kTaskCancelled);
    Task::submit(head);
    ASSERT_TRUE(Task::wait(middle));
    mQueue.waitIdle();
    EXPECT_EQ(calls.load(), 1); // the head only
}

TEST_F(TasksConcurrency, WaitingOnATaskThatIsNotWaitableFails)
{
    Task* task = make(nullptr, nullptr);
    Kiv::Testing::LogCapture capture;
    EXPECT_FALSE(Task::wait(task));
    EXPECT_TRUE(capture.contains("not waitable"));
    Task::submit(task);
}

// ---- pools -------------------------------------------------------------------------

TEST_F(TasksConcurrency, TaskRecordsPastThePoolComeFromTheHeap)
{
    std::vector<Task*> tasks;
    for (int i = 0; i < 257; ++i)
        tasks.push_back(make(nullptr, nullptr));
    EXPECT_EQ(TaskSystem::pooledTasksInUse(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(TaskSystem::isPooledTask(tasks[i]));
    EXPECT_FALSE(TaskSystem::isPooledTask(tasks[256]));
    for (Task* task : tasks)
        Task::submit(task); // runs inline and releases the record
    EXPECT_EQ(TaskSystem::pooledTasksInUse(), 0u);
    // Records are reusable afterwards.
    Task* again = make(nullptr, nullptr);
    EXPECT_TRUE(TaskSystem::isPooledTask(again));
    Task::submit(again);
}

TEST_F(TasksConcurrency, SeventeenthWaitableTaskGetsAHeapSemaphore)
{
    std::vector<Task*> tasks;
    for (int i = 0; i < 17; ++i) {
        TaskHandle handle(Task::allocate());
        handle.setQueue(&mQueue);
        handle.makeWaitable(true);
        tasks.push_back(handle.build());
        EXPECT_TRUE(tasks.back()->isWaitable());
        EXPECT_EQ(TaskSystem::semaphoreMask(), i < 16 ? 0xffff0000u | ((2u << i) - 1) : 0xffffffffu);
    }
    for (Task* task : tasks)
        Task::submit(task);
    for (Task* task : tasks)
        ASSERT_TRUE(Task::wait(task));
    mQueue.waitIdle();
}

namespace {

void markRan(Task* task) { reinterpret_cast<std::atomic<bool>*>(task->callable().mUser0)->store(true); }

} // namespace

TEST_F(TasksConcurrency, WaiterDrainsItsOwnQueueAndReusedSemaphoresStartAtZero)
{
    // A first waitable task leaves its pooled semaphore posted on release.
    TaskHandle firstHandle(Task::allocate());
    firstHandle.makeWaitable(true);
    Task* first = firstHandle.build();
    Task::submit(first);
    ASSERT_TRUE(Task::wait(first));

    // The next one gets that semaphore back, on a queue only this thread
    // drains: the wait must run it here rather than return at once.
    DispatchQueue own;
    ASSERT_TRUE(own.create(kQueueOwnerDrained, "own"));
    std::atomic<bool> ran{false};
    TaskHandle handle(Task::allocate());
    handle.setCallable({reinterpret_cast<uintptr_t>(&ran), 0, markRan});
    handle.setQueue(&own);
    handle.makeWaitable(true);
    EXPECT_EQ(TaskSystem::semaphoreMask(), 0xffff0001u);
    Task* task = handle.build();
    Task::submit(task);
    EXPECT_FALSE(ran.load());
    ASSERT_TRUE(Task::wait(task));
    EXPECT_TRUE(ran.load());
}

TEST_F(TasksConcurrency, LinkBlocksGrowAndAllButOneGoBack)
{
    Task* root = make(nullptr, nullptr);
    std::atomic<int> calls{0};
    std::vector<Task*> successors;
    for (int i = 0; i < 300; ++i) {
        TaskHandle handle(Task::allocate());
        handle.setCallable({reinterpret_cast<uintptr_t>(&calls), 0, countStep});
        handle.dependOn(root);
        successors.push_back(handle.build());
    }
    EXPECT_EQ(root->successorCount(), 300u);
    EXPECT_EQ(TaskSystem::linkBlockCount(), 2u);
    Task::submit(root);
    EXPECT_EQ(calls.load(), 300);
    EXPECT_EQ(TaskSystem::linkBlockCount(), 1u);
}

TEST_F(TasksConcurrency, WireGroupCopiesTaggedSuccessorsAndAddsWaiters)
{
    for (uint32_t tag : {1u, 0u}) {
        SCOPED_TRACE(tag);
        Task* group = make(nullptr, nullptr);
        TaskHandle tagged(Task::allocate());
        tagged.setTag(1);
        tagged.dependOn(group);
        Task* one = tagged.build();
        TaskHandle other(Task::allocate());
        other.setTag(2);
        other.dependOn(group);
        Task* two = other.build();
        Task* before = make(nullptr, nullptr);
        Task* waiter = make(nullptr, nullptr);

        Task::wireGroup(group, &waiter, 1, &before, 1, tag);
        EXPECT_EQ(before->successorCount(), tag ? 1u : 2u);
        EXPECT_EQ(one->counter(), 2);
        EXPECT_EQ(two->counter(), tag ? 1 : 2);
        EXPECT_EQ(group->successorCount(), 3u);
        EXPECT_EQ(waiter->counter(), 1);

        Task::submit(group);
        EXPECT_EQ(one->counter(), 1);
        Task::submit(before);
    }
}

// ---- payloads ------------------------------------------------------------------------

TEST_F(TasksConcurrency, PayloadsLiveInTheHeapWhileItHasRoom)
{
    auto* small = new Blob(1);
    EXPECT_TRUE(TaskSystem::payloadHeapOwns(small));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 16, 0u);
    auto* big = new Big;
    EXPECT_FALSE(TaskSystem::payloadHeapOwns(big));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    big->addRef();
    big->release();

    // The builder's slot-0 payload is held until the task's record goes.
    TaskHandle handle(Task::allocate());
    handle.setPayload(small);
    auto* ignored = new Blob(2);
    handle.setPayload(ignored); // slot taken: ignored
    EXPECT_EQ(small->refCount(), 1);
    Task* task = handle.build();
    EXPECT_EQ(task->payload(0), small);
    EXPECT_EQ(gAlivePayloads.load(), 2);
    Task::submit(task);
    EXPECT_EQ(gAlivePayloads.load(), 1); // the ignored one was never referenced
    EXPECT_EQ(ignored->refCount(), 0);
    ignored->addRef();
    ignored->release();
}

TEST(Tasks, NothingWithoutATaskSystem)
{
    Kiv::Testing::LogCapture capture;
    EXPECT_FALSE(TaskSystem::exists());
    EXPECT_EQ(Task::allocate(), nullptr);
    EXPECT_TRUE(capture.contains("without a task system"));
    TaskHandle empty(nullptr);
    empty.setQueue(nullptr);
    empty.makeWaitable(true);
    EXPECT_EQ(empty.build(), nullptr);
    Task::submit(nullptr);

    ASSERT_TRUE(TaskSystem::create(1024));
    EXPECT_FALSE(TaskSystem::create(1024));
    TaskSystem::destroy();
    EXPECT_FALSE(TaskSystem::exists());
}
