/*
 * Runs task graphs: a task starts when its counter of unmet dependencies reaches zero, on its
 * queue or on the thread that released it. submit starts a task with no dependencies left; from
 * then on each run hands its output to its successors, lowers their counters and starts those that
 * reach zero. Once a run begins, the same counter holds references, shared by the run and a
 * waiter, and the last one dropped frees the record. Links must be in place before the predecessor
 * runs, because the run detaches its successor list.
 */
#include "KivBase/Tasks/Task.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskPayload.h"
#include "KivBase/Tasks/TaskPools.h"
#include "KivBase/Tasks/TaskRunObserver.h"
#include "KivBase/Threads/Semaphore.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Kiv::Base {

namespace {
std::atomic<TaskRunObserver*> gRunObserver{nullptr};
}

void setTaskRunObserver(TaskRunObserver* observer) { gRunObserver.store(observer, std::memory_order_release); }

struct TaskRunner {
    static void runJob(void* task) { run(static_cast<Task*>(task)); }

    // Pushes a task whose dependencies are met onto its queue, or runs it here.
    static void schedule(Task* task)
    {
        if (task->mpQueue && task->mState.load() != kTaskCancelled) {
            // Set before the push: the queue may start the task on another thread at once, and a
            // later store would overwrite its running or finished state.
            task->mState.store(kTaskQueued);
            if (task->mpQueue->async(runJob, task))
                return;
        }
        // Also reached when the queue refuses the job, so the successors are still released. A
        // chain of tasks without queues nests here, one run inside the other.
        run(task);
    }

    static void run(Task* task)
    {
        task->mCounter.store(1); // the run's own reference
        TaskPayload* output = nullptr;
        // A cancelled task skips its function but still posts its semaphore and lowers its
        // successors' counters, so a waiter wakes and the cancellation travels down the graph.
        if (task->mState.load() == kTaskCancelled) {
            Task::cancelSuccessors(task);
        } else {
            task->mState.store(kTaskRunning);
            if (task->mCallable.mpFunction) {
                TaskContext context{task->mUserValue,
                                    {task->mpPayloads[0].load(), task->mpPayloads[1].load(), task->mpPayloads[2].load()},
                                    nullptr,
                                    task};
                // The earlier context is kept because a task function can itself run tasks on this
                // thread, through submit or while wait drains queues.
                TaskContext* previous = exchangeTaskContext(&context);
                if (TaskRunObserver* observer = gRunObserver.load(std::memory_order_acquire))
                    observer->onTaskRun(*task);
                task->mCallable.mpFunction(task);
                exchangeTaskContext(previous);
                output = context.mpOutput;
            }
        }
        if (task->mpSemaphore) {
            // Taken before the post, since a woken waiter drops its reference at once: 1 to 2
            // here, 1 after the waiter, 0 at the end of the run.
            task->mCounter.fetch_add(1); // the waiter's reference
            task->mpSemaphore->post();
        }

        TaskLink* links = task->mpSuccessors;
        task->mpSuccessors = nullptr;
        task->mpLastSuccessor = nullptr;
        task->mSuccessorCount = 0;
        // Every hand-over comes before the counters drop: a successor that reaches zero may start
        // on another thread at once and read its slots.
        if (output) {
            for (TaskLink* link = links; link; link = link->mpNext)
                handOver(output, link->mpTask);
            output->release();
        }
        for (TaskLink* link = links; link; link = link->mpNext) {
            Task* successor = link->mpTask;
            // fetch_sub answers the old value, so with two predecessors the first sees 2 and the
            // second sees 1 and starts the successor.
            if (successor->mCounter.fetch_sub(1, std::memory_order_acq_rel) == 1)
                schedule(successor);
        }
        while (links) {
            TaskLink* next = links->mpNext;
            giveTaskLink(links);
            links = next;
        }
        task->mState.store(kTaskFinished);
        release(task);
    }

    // Into slot 1, or slot 2 when slot 1 is taken; dropped when both are.
    static void handOver(TaskPayload* output, Task* successor)
    {
        output->addRef();
        for (int slot = 1; slot <= 2; ++slot) {
            // A failed exchange writes the slot's content here, so it is reset for each slot.
            TaskPayload* expected = nullptr;
            if (successor->mpPayloads[slot].compare_exchange_strong(expected, output))
                return;
        }
        output->release();
    }

    // Drops one reference; the last one frees the record.
    static void release(Task* task)
    {
        if (task->mCounter.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        for (auto& slot : task->mpPayloads) {
            if (TaskPayload* payload = slot.exchange(nullptr))
                payload->release();
        }
        if (task->mpSemaphore)
            Task::releaseSemaphore(task);
        giveTaskRecord(task);
    }

    // Appends at the tail and counts one dependency per link. The link is taken first, so when
    // none is to be had neither task changes.
    static void addSuccessor(Task* first, Task* then)
    {
        if (!first || !then)
            return;
        TaskLink* link = takeTaskLink();
        if (!link)
            return;
        link->mpTask = then;
        link->mpNext = nullptr;
        then->mCounter.fetch_add(1);
        if (first->mpLastSuccessor)
            first->mpLastSuccessor->mpNext = link;
        else
            first->mpSuccessors = link;
        first->mpLastSuccessor = link;
        ++first->mSuccessorCount;
    }
};

Task* Task::allocate() { return takeTaskRecord(); }

void Task::submit(Task* task)
{
    if (!task || task->mCounter.load() != 0)
        return;
    if (!task->mpQueue || task->mState.load() == kTaskCancelled) {
        TaskRunner::run(task);
        return;
    }
    task->mState.store(kTaskQueued);
    if (!task->mpQueue->async(TaskRunner::runJob, task))
        TaskRunner::run(task);
}

bool Task::wait(Task* task)
{
    if (!task || !task->mpSemaphore) {
        KIV_LOG(kLogError, "Task: waiting on a task that is not waitable");
        return false;
    }
    Semaphore* semaphore = task->mpSemaphore;
    while (!semaphore->tryWait()) {
        // Work that only this thread can run may be what the task waits for.
        drainThreadQueues();
        // A bounded wait, so that the loop comes back to drain work queued meanwhile.
        int result = semaphore->timedWait(1);
        if (result == 0)
            break;
        if (result != ETIMEDOUT && result != EINTR) {
            KIV_LOG(kLogError, "Task: wait failed (%s)", strerror(result));
            return false;
        }
    }
    // May free the record, so the caller must not use the task after a true result.
    TaskRunner::release(task);
    return true;
}

void Task::releaseSemaphore(Task* task)
{
    if (!task || !task->mpSemaphore)
        return;
    task->mpSemaphore->post();
    returnTaskSemaphore(task->mpSemaphore);
    task->mpSemaphore = nullptr;
}

void Task::cancelSuccessors(Task* task)
{
    if (!task)
        return;
    // One level only; deeper successors are cancelled when these run.
    for (TaskLink* link = task->mpSuccessors; link; link = link->mpNext)
        link->mpTask->mState.store(kTaskCancelled);
}

void Task::wireGroup(Task* group, Task* const* waiters, uint32_t waiterCount, Task* const* preceding,
                     uint32_t precedingCount, uint32_t tag)
{
    if (!group)
        return;
    // Done before the waiters are linked, so that the walk over the group's successors does not
    // meet the waiters added below.
    for (uint32_t i = 0; i < precedingCount; ++i) {
        Task* before = preceding[i];
        for (TaskLink* link = group->mpSuccessors; link; link = link->mpNext) {
            Task* successor = link->mpTask;
            if (successor == before || successor == group)
                continue;
            if (tag == 0 || successor->mTag == tag)
                TaskRunner::addSuccessor(before, successor);
        }
    }
    for (uint32_t i = 0; i < waiterCount; ++i)
        TaskRunner::addSuccessor(group, waiters[i]);
}

// ---- Builder ------------------------------------------------------------------

void TaskHandle::setCallable(const TaskCallable& callable)
{
    if (mpTask)
        mpTask->mCallable = callable;
}

void TaskHandle::setQueue(DispatchQueue* queue)
{
    if (mpTask)
        mpTask->mpQueue = queue;
}

void TaskHandle::setTag(uint32_t tag)
{
    if (mpTask)
        mpTask->mTag = tag;
}

void TaskHandle::setUserValue(int32_t value)
{
    if (mpTask)
        mpTask->mUserValue = value;
}

void TaskHandle::setPayload(TaskPayload* payload)
{
    if (!mpTask || !payload || mpTask->mpPayloads[0].load())
        return;
    payload->addRef();
    mpTask->mpPayloads[0].store(payload);
}

// Call before the task can start, as the run reads mpSemaphore to decide whether to count a
// waiter.
void TaskHandle::makeWaitable(bool waitable)
{
    if (!mpTask)
        return;
    if (waitable && !mpTask->mpSemaphore) {
        mpTask->mpSemaphore = acquireTaskSemaphore();
    } else if (!waitable && mpTask->mpSemaphore) {
        returnTaskSemaphore(mpTask->mpSemaphore);
        mpTask->mpSemaphore = nullptr;
    }
}

void TaskHandle::dependOn(Task* other)
{
    if (mpTask)
        TaskRunner::addSuccessor(other, mpTask);
}

void TaskHandle::precede(Task* other)
{
    if (mpTask)
        TaskRunner::addSuccessor(mpTask, other);
}

Task* TaskHandle::build()
{
    Task* task = mpTask;
    if (task)
        task->mState.store(kTaskBuilt);
    mpTask = nullptr;
    return task;
}

} // namespace Kiv::Base
