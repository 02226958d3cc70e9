#pragma once
// A node of a task graph: a callable with an optional dispatch queue, three
// reference-counted payload slots, a list of successors and a counter of
// unmet dependencies. A task is submitted once its dependencies are met (or
// runs inline when it has no queue); when it finishes it hands its output to
// its successors and releases them. Tasks are built on one thread through a
// TaskHandle, then submitted.
#include <atomic>
#include <cstdint>

namespace Kiv::Base {

class DispatchQueue;
class Semaphore;
class Task;
class TaskPayload;

using TaskFunction = void (*)(Task* task);

// Two words of user data and the function, which is called with the task.
struct TaskCallable {
    uintptr_t mUser0 = 0;
    uintptr_t mUser1 = 0;
    TaskFunction mpFunction = nullptr;
};
static_assert(sizeof(TaskCallable) == 24);

struct TaskLink {
    Task* mpTask;
    TaskLink* mpNext;
};

enum : uint8_t {
    kTaskNew = 0,
    kTaskBuilt = 1,
    kTaskQueued = 2,
    kTaskCancelled = 3,
    kTaskRunning = 4,
    kTaskFinished = 5,
};

constexpr int kTaskPayloadSlots = 3;

class Task {
public:
    // Use allocate(); public only so the task pool can construct records.
    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // A cleared task from the task pool (or the general heap when the pool is
    // empty); null, with a log line, when there is no task system.
    static Task* allocate();
    // Starts a task whose dependencies are met: pushes it onto its queue, or
    // runs it here when it has none or is cancelled. With dependencies left,
    // does nothing: the last predecessor starts it.
    static void submit(Task* task);
    // Waits for a waitable task, draining the calling thread's owner-drained
    // queues meanwhile, then drops the waiter's reference. False, with an
    // Error line, for a task that is not waitable.
    static bool wait(Task* task);
    // Posts the task's semaphore and gives it back (pool or heap).
    static void releaseSemaphore(Task* task);
    // Marks every successor cancelled.
    static void cancelSuccessors(Task* task);
    // Every preceding task gets as successors the group's successors (other
    // than itself) whose tag equals tag (all when tag is 0); every waiter
    // becomes a successor of the group.
    static void wireGroup(Task* group, Task* const* waiters, uint32_t waiterCount, Task* const* preceding,
                          uint32_t precedingCount, uint32_t tag);

    const TaskCallable& callable() const { return mCallable; }
    DispatchQueue* queue() const { return mpQueue; }
    TaskPayload* payload(int slot) const { return mpPayloads[slot].load(); }
    uint32_t tag() const { return mTag; }
    int32_t userValue() const { return mUserValue; }
    uint8_t state() const { return mState.load(); }
    int32_t counter() const { return mCounter.load(); }
    uint32_t successorCount() const { return mSuccessorCount; }
    bool isWaitable() const { return mpSemaphore != nullptr; }

private:
    friend class TaskHandle;
    friend struct TaskRunner;

    TaskCallable mCallable;
    DispatchQueue* mpQueue = nullptr;
    std::atomic<TaskPayload*> mpPayloads[kTaskPayloadSlots] = {};
    Semaphore* mpSemaphore = nullptr;
    uint32_t mTag = 0;
    TaskLink* mpSuccessors = nullptr;
    TaskLink* mpLastSuccessor = nullptr;
    uint32_t mSuccessorCount = 0;
    int32_t mUserValue = 0;
    // Unmet dependencies until the task starts; from then on references
    // (the run's own and, for a waitable task, the waiter's).
    std::atomic<int32_t> mCounter{0};
    std::atomic<uint8_t> mState{kTaskNew};
};

// Builds one task. Every operation on an empty handle does nothing.
class TaskHandle {
public:
    explicit TaskHandle(Task* task) : mpTask(task) {}

    Task* get() const { return mpTask; }
    void setCallable(const TaskCallable& callable);
    void setQueue(DispatchQueue* queue);
    void setTag(uint32_t tag);
    void setUserValue(int32_t value);
    // Into slot 0 when that slot is empty, taking a reference.
    void setPayload(TaskPayload* payload);
    // true acquires a semaphore (one of 16 pooled ones, else a heap one);
    // false gives an acquired one back.
    void makeWaitable(bool waitable);
    // This task runs after other.
    void dependOn(Task* other);
    // other runs after this task.
    void precede(Task* other);
    // Marks the task built, clears the handle and answers the task.
    Task* build();

private:
    Task* mpTask;
};

} // namespace Kiv::Base
