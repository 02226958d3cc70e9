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

// Compare-and-swap from 0 to 100; released by storing 0.
void lock()
{
    uint32_t expected = 0;
    while (!gLock.compare_exchange_weak(expected, 100, std::memory_order_acquire)) {
        expected = 0;
    }
}

void unlock() { gLock.store(0, std::memory_order_release); }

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
    unlock();
    if (found)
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
    unlock();
    for (PostedTask* task : cancelled)
        delete task;
}

void runPostedTasks()
{
    Kiv::Base::Array<PostedTask*> batch;
    Kiv::Base::Array<PostedTask*> kept;
    for (int pass = 0; pass < 5; ++pass) {
        lock();
        const bool empty = !gpTasks || gpTasks->mTasks.empty();
        if (!empty)
            std::swap(batch, gpTasks->mTasks);
        unlock();
        if (empty)
            break;
        for (PostedTask* task : batch)
            task->run();
        for (PostedTask* task : batch) {
            if (task->isFinished() || !kept.add(task))
                delete task;
        }
        batch.clear();
    }
    if (kept.empty())
        return;
    Kiv::Base::Array<PostedTask*> orphans;
    lock();
    for (PostedTask* task : kept) {
        if (!gpTasks || !gpTasks->mTasks.add(task))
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
