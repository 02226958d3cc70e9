/*
 * Owns the world's three dispatch queues and the thread pool behind one of them, as static objects
 * that are started and stopped with the world. The getters answer null for a queue that was not
 * created, so callers test the pointer before pushing.
 */
#include "KivBase/World/WorldQueues.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Dispatch/ThreadPool.h"
#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

namespace {

// Constructed at start-up, destroyed at exit.
Kiv::Base::ThreadPool gLongRunningPool;
// Static objects of one file are destroyed in reverse order of construction, so at exit these
// queues go before the pool declared above them.
Kiv::Base::DispatchQueue gLongRunningQueue;
Kiv::Base::DispatchQueue gDefaultQueue;
Kiv::Base::DispatchQueue gUpdateQueue;

Kiv::Base::DispatchQueue* ifCreated(Kiv::Base::DispatchQueue& queue) { return queue.isCreated() ? &queue : nullptr; }

} // namespace

bool createWorldQueues(bool defaultQueue)
{
    using namespace Kiv::Base;
    if (!isDispatchEnabled())
        return false;
    // The queue is created after its pool has started. A failure costs just this queue, and the
    // others are still attempted.
    if (!gLongRunningPool.create(1, nullptr, "LongRunning", 1))
        KIV_LOG(kLogError, "World: the \"LongRunning\" pool could not be started");
    else if (gLongRunningQueue.create(kQueueSerial, kLongRunningQueueName, &gLongRunningPool))
        gLongRunningQueue.attachToPool();
    if (defaultQueue && gDefaultQueue.create(kQueueConcurrent, kDefaultQueueName, getDispatchPool()))
        gDefaultQueue.attachToPool();
    gUpdateQueue.create(kQueueOwnerDrained, kUpdateQueueName);
    // True means that dispatch is on, not that each queue exists.
    return true;
}

void destroyWorldQueues()
{
    if (gUpdateQueue.isCreated()) {
        // The last update jobs run while the other two queues still exist, so this comes before
        // their destruction.
        gUpdateQueue.drain(true);
        gUpdateQueue.destroy();
    }
    gDefaultQueue.destroy();
    gLongRunningQueue.destroy();
    // The pool stops last, after the queue attached to it is gone.
    if (gLongRunningPool.isRunning())
        gLongRunningPool.shutdown();
}

void drainUpdateQueue()
{
    if (gUpdateQueue.isCreated())
        gUpdateQueue.drain(false);
}

void bindUpdateQueue()
{
    if (gUpdateQueue.isCreated())
        gUpdateQueue.bindToCurrentThread();
}

void waitForDefaultQueue()
{
    if (gDefaultQueue.isCreated())
        gDefaultQueue.flush();
}

Kiv::Base::DispatchQueue* getWorldDefaultQueue() { return ifCreated(gDefaultQueue); }
Kiv::Base::DispatchQueue* getWorldUpdateQueue() { return ifCreated(gUpdateQueue); }
Kiv::Base::DispatchQueue* getWorldLongRunningQueue() { return ifCreated(gLongRunningQueue); }

} // namespace Kiv::Gameplay
