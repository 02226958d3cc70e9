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

// The pass in progress, so that a cancel made while it runs also reaches
// the tasks it has taken out of the list: its batch (entries cleared once
// cancelled), the unfinished tasks kept for the list, and the task whose run
// is under way, which is deleted when its run returns.
struct RunningPass {
    Kiv::Base::Array<PostedTask*>* mpBatch = nullptr;
    Kiv::Base::Array<PostedTask*>* mpKept = nullptr;
    PostedTask* mpCurrent = nullptr;
    bool mbCurrentCancelled = false;
};
RunningPass gPass;

// Compare-and-swap from 0 to 100; released by storing 0.
void lock()
{
    uint32_t expected = 0;
    while (!gLock.compare_exchange_weak(expected, 100, std::memory_order_acquire)) {
        expected = 0;
    }
}

void unlock() { gLock.store(0, std::memory_order_release); }

// Under the lock: clears the task's entries in the running pass. Answers
// whether it was there; deleteNow is false for the task that is running.
bool takeFromPass(PostedTask* task, bool& deleteNow)
{
    bool found = false;
    for (Kiv::Base::Array<PostedTask*>* list : {gPass.mpBatch, gPass.mpKept}) {
        if (!list)
            continue;
        for (PostedTask*& entry : *list) {
            if (entry == task) {
                entry = nullptr;
                found = true;
            }
        }
    }
    deleteNow = true;
    if (task == gPass.mpCurrent) {
        found = true;
        deleteNow = false;
        gPass.mbCurrentCancelled = true;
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
    lock();
    bool found = false;
    bool deleteNow = true;
    if (gpTasks) {
        Kiv::Base::Array<PostedTask*>& list = gpTasks->mTasks;
        for (uint32_t i = 0; i < list.count(); ++i) {
            if (list[i] == task) {
                list.removeAt(i);
                found = true;
                break;
            }
        }
    }
    if (!found)
        found = takeFromPass(task, deleteNow);
    unlock();
    if (found && deleteNow)
        delete task;
    return found;
}

void cancelTasksFor(Node* node)
{
    if (!node)
        return;
    Kiv::Base::Array<PostedTask*> cancelled;
    lock();
    if (gpTasks) {
        Kiv::Base::Array<PostedTask*>& list = gpTasks->mTasks;
        for (uint32_t i = 0; i < list.count();) {
            if (list[i]->refersTo(node)) {
                cancelled.add(list[i]);
                list.removeAt(i); // the last task moves here and is examined next
            } else {
                ++i;
            }
        }
    }
    // Tasks of the running pass that have not run yet, or wait there for
    // their deletion; the running one is deleted when it returns.
    for (Kiv::Base::Array<PostedTask*>* pass : {gPass.mpBatch, gPass.mpKept}) {
        if (!pass)
            continue;
        for (PostedTask*& entry : *pass) {
            if (entry && entry != gPass.mpCurrent && entry->refersTo(node)) {
                cancelled.add(entry);
                entry = nullptr;
            }
        }
    }
    if (gPass.mpCurrent && gPass.mpCurrent->refersTo(node))
        gPass.mbCurrentCancelled = true;
    unlock();
    for (PostedTask* task : cancelled)
        delete task;
}

void runPostedTasks()
{
    Kiv::Base::Array<PostedTask*> batch;
    Kiv::Base::Array<PostedTask*> kept;
    lock();
    gPass.mpKept = &kept;
    unlock();
    for (int pass = 0; pass < 5; ++pass) {
        lock();
        const bool empty = !gpTasks || gpTasks->mTasks.empty();
        if (!empty) {
            std::swap(batch, gpTasks->mTasks);
            gPass.mpBatch = &batch;
        }
        unlock();
        if (empty)
            break;
        for (uint32_t i = 0; i < batch.count(); ++i) {
            lock();
            PostedTask* task = batch[i];
            gPass.mpCurrent = task;
            gPass.mbCurrentCancelled = false;
            unlock();
            if (!task)
                continue; // cancelled by an earlier task of the pass
            task->run();
            lock();
            gPass.mpCurrent = nullptr;
            const bool cancelled = gPass.mbCurrentCancelled;
            gPass.mbCurrentCancelled = false;
            if (cancelled)
                batch[i] = nullptr;
            unlock();
            if (cancelled)
                delete task;
        }
        lock();
        gPass.mpBatch = nullptr;
        unlock();
        for (PostedTask* task : batch) {
            if (task && (task->isFinished() || !kept.add(task)))
                delete task;
        }
        batch.clear();
    }
    lock();
    gPass.mpKept = nullptr;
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
