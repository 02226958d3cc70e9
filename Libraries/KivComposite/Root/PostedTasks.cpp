#include "KivComposite/Root/PostedTasks.h"

#include "KivBase/Containers/Array.h"
#include "KivComposite/Root/RootServices.h"

#include <atomic>

namespace Kiv::Composite {

namespace {

struct TaskList {
    Kiv::Base::Array<PostedTask*> mTasks;
};

TaskList* gpTasks = nullptr;
std::atomic<uint32_t> gLock{0};

// The passes in progress (more than one when a task's run runs the list
// again), so that a cancel made while they run also reaches the tasks they
// have taken out of the list: each pass's batch (entries cleared once
// cancelled), the unfinished tasks kept for the list, and the task whose run
// is under way, which is deleted when its run returns.
struct RunningPass {
    Kiv::Base::Array<PostedTask*>* mpBatch = nullptr;
    Kiv::Base::Array<PostedTask*>* mpKept = nullptr;
    PostedTask* mpCurrent = nullptr;
    bool mbCurrentCancelled = false;
    RunningPass* mpOuter = nullptr;
};
RunningPass* gpPass = nullptr;

// Compare-and-swap from 0 to 100; released by storing 0.
void lock()
{
    uint32_t expected = 0;
    while (!gLock.compare_exchange_weak(expected, 100, std::memory_order_acquire)) {
        expected = 0;
    }
}

// Whether a cancel can find anything: a task in the list, or a pass under
// way (its batch, kept tasks and running task are outside the list). Set
// with the lock held, on every release; read without it, so that the many
// cancels of nodes that never posted a task take no lock. A post that is
// ordered before the cancel is seen by it; one that races with it is ordered
// after it, as it could have been under the lock.
std::atomic<bool> gbCancelsCanFind{false};

void unlock()
{
    gbCancelsCanFind.store((gpTasks && !gpTasks->mTasks.empty()) || gpPass, std::memory_order_relaxed);
    gLock.store(0, std::memory_order_release);
}

// Under the lock: whether the task's run is under way in one of the passes.
bool isRunning(const PostedTask* task)
{
    for (const RunningPass* pass = gpPass; pass; pass = pass->mpOuter) {
        if (pass->mpCurrent == task)
            return true;
    }
    return false;
}

// Under the lock: clears the entries of the task, or of every task that
// refers to the node, in the running passes. Tasks to delete now go to
// cancelled; a running one is marked and deleted when its run returns.
// Answers whether anything was found.
template <typename Match>
bool takeFromPasses(Match match, Kiv::Base::Array<PostedTask*>& cancelled)
{
    const auto matches = [&](const PostedTask* entry) { return entry && match(entry); };
    bool found = false;
    for (RunningPass* pass = gpPass; pass; pass = pass->mpOuter) {
        for (Kiv::Base::Array<PostedTask*>* list : {pass->mpBatch, pass->mpKept}) {
            if (!list)
                continue;
            for (PostedTask*& entry : *list) {
                if (!matches(entry))
                    continue;
                found = true;
                if (!isRunning(entry))
                    cancelled.add(entry);
                entry = nullptr;
            }
        }
    }
    for (RunningPass* pass = gpPass; pass; pass = pass->mpOuter) {
        if (matches(pass->mpCurrent)) {
            pass->mbCurrentCancelled = true;
            found = true;
        }
    }
    return found;
}

} // namespace

void createPostedTaskList()
{
    lock();
    if (!gpTasks)
        gpTasks = new TaskList;
    unlock();
}

void destroyPostedTaskList()
{
    lock();
    TaskList* tasks = gpTasks;
    gpTasks = nullptr;
    unlock();
    if (!tasks)
        return;
    for (PostedTask* task : tasks->mTasks)
        delete task;
    delete tasks;
}

PostedTask* postTask(PostedTask* task)
{
    if (!task)
        return nullptr;
    lock();
    const bool added = gpTasks && gpTasks->mTasks.add(task);
    unlock();
    if (!added) {
        delete task;
        return nullptr;
    }
    return task;
}

bool cancelTask(PostedTask* task)
{
    if (!task)
        return false;
    Kiv::Base::Array<PostedTask*> cancelled;
    lock();
    bool found = false;
    if (gpTasks) {
        Kiv::Base::Array<PostedTask*>& list = gpTasks->mTasks;
        for (uint32_t i = 0; i < list.count(); ++i) {
            if (list[i] == task) {
                list.removeAt(i);
                cancelled.add(task);
                found = true;
                break;
            }
        }
    }
    if (!found)
        found = takeFromPasses([task](const PostedTask* entry) { return entry == task; }, cancelled);
    unlock();
    for (PostedTask* entry : cancelled)
        delete entry;
    return found;
}

namespace {

// Cancels every task the match accepts, wherever it waits.
template <typename Match>
void cancelMatching(Match match)
{
    if (!gbCancelsCanFind.load(std::memory_order_acquire))
        return;
    Kiv::Base::Array<PostedTask*> cancelled;
    lock();
    if (gpTasks) {
        Kiv::Base::Array<PostedTask*>& list = gpTasks->mTasks;
        for (uint32_t i = 0; i < list.count();) {
            if (match(list[i])) {
                cancelled.add(list[i]);
                list.removeAt(i); // the last task moves here and is examined next
            } else {
                ++i;
            }
        }
    }
    // Tasks of the running passes that have not run yet, or wait there for
    // their deletion.
    takeFromPasses(match, cancelled);
    unlock();
    for (PostedTask* task : cancelled)
        delete task;
}

} // namespace

void cancelTasksFor(Node* node)
{
    if (node)
        cancelMatching([node](const PostedTask* task) { return task->refersTo(node); });
}

void cancelUpdatersFor(const void* target)
{
    if (target)
        cancelMatching([target](const PostedTask* task) { return task->target() == target; });
}

void runPostedTasks()
{
    Kiv::Base::Array<PostedTask*> batch;
    Kiv::Base::Array<PostedTask*> kept;
    RunningPass running;
    running.mpKept = &kept;
    lock();
    running.mpOuter = gpPass;
    gpPass = &running;
    unlock();
    for (int pass = 0; pass < 5; ++pass) {
        lock();
        const bool empty = !gpTasks || gpTasks->mTasks.empty();
        if (!empty) {
            std::swap(batch, gpTasks->mTasks);
            running.mpBatch = &batch;
        }
        unlock();
        if (empty)
            break;
        for (uint32_t i = 0; i < batch.count(); ++i) {
            lock();
            PostedTask* task = batch[i];
            running.mpCurrent = task;
            running.mbCurrentCancelled = false;
            unlock();
            if (!task)
                continue; // cancelled by an earlier task of the pass
            task->run();
            lock();
            running.mpCurrent = nullptr;
            const bool cancelled = running.mbCurrentCancelled;
            if (cancelled)
                batch[i] = nullptr;
            unlock();
            if (cancelled)
                delete task;
        }
        lock();
        running.mpBatch = nullptr;
        unlock();
        for (PostedTask* task : batch) {
            if (task && (task->isFinished() || !kept.add(task)))
                delete task;
        }
        batch.clear();
    }
    lock();
    gpPass = running.mpOuter;
    Kiv::Base::Array<PostedTask*> orphans;
    for (PostedTask* task : kept) {
        if (task && (!gpTasks || !gpTasks->mTasks.add(task)))
            orphans.add(task);
    }
    unlock();
    for (PostedTask* task : orphans)
        delete task;
}

Updater* registerUpdater(Updater* updater) { return static_cast<Updater*>(postTask(updater)); }

bool unregisterUpdater(Updater* updater) { return cancelTask(updater); }

uint32_t getPostedTaskCount()
{
    lock();
    const uint32_t count = gpTasks ? gpTasks->mTasks.count() : 0;
    unlock();
    return count;
}

} // namespace Kiv::Composite
