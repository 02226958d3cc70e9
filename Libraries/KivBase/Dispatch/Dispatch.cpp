#include "KivBase/Dispatch/Dispatch.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Dispatch/JobNodes.h"
#include "KivBase/Dispatch/ThreadPool.h"
#include "KivBase/Log/Log.h"

#include <atomic>

namespace Kiv::Base {

const char kMainQueueName[] = "__Main_OS_Serial_Queue";
const char kUpdateQueueName[] = "__Update_Serial_Queue";
const char kDefaultQueueName[] = "__Default_Concurrent_Queue";
const char kLongRunningQueueName[] = "__LongRunning_Concurrent_Queue";
const char kRenderQueueName[] = "__Render_Serial_Queue";

namespace {

std::atomic<ThreadPool*> gDispatchPool{nullptr};

enum { kMain, kUpdate, kDefault, kLongRunning, kRender, kWellKnownCount };
const char* const kWellKnownNames[kWellKnownCount] = {
    kMainQueueName, kUpdateQueueName, kDefaultQueueName, kLongRunningQueueName, kRenderQueueName,
};
std::atomic<DispatchQueue*> gWellKnown[kWellKnownCount];

DispatchQueue* wellKnownOrMain(int which)
{
    if (DispatchQueue* queue = gWellKnown[which].load())
        return queue;
    return gWellKnown[kMain].load();
}

} // namespace

bool initDispatch(uint32_t threadCount, uint32_t jobNodeCount, ThreadStartCallback startCallback)
{
    if (threadCount == 0)
        return false;
    if (gDispatchPool.load()) {
        KIV_LOG(kLogError, "Dispatch: already running");
        return false;
    }
    if (!initJobNodes(jobNodeCount))
        return false;
    auto* pool = new ThreadPool;
    if (!pool->create(threadCount, startCallback, "Dispatch", 2)) {
        delete pool;
        shutdownJobNodes();
        return false;
    }
    gDispatchPool.store(pool);
    return true;
}

void shutdownDispatch()
{
    ThreadPool* pool = gDispatchPool.exchange(nullptr);
    if (pool) {
        pool->shutdown();
        delete pool;
    }
    shutdownJobNodes();
}

bool isDispatchEnabled() { return gDispatchPool.load() != nullptr; }

uint32_t getDispatchThreadCount()
{
    ThreadPool* pool = gDispatchPool.load();
    return pool ? pool->threadCount() : 0;
}

ThreadPool* getDispatchPool() { return gDispatchPool.load(); }

DispatchQueue* getRenderQueue() { return wellKnownOrMain(kRender); }
DispatchQueue* getUpdateQueue() { return wellKnownOrMain(kUpdate); }
DispatchQueue* getDefaultQueue() { return wellKnownOrMain(kDefault); }
DispatchQueue* getLongRunningQueue() { return wellKnownOrMain(kLongRunning); }

void recordWellKnownQueue(DispatchQueue* queue, const char* name)
{
    for (int i = 0; i < kWellKnownCount; ++i) {
        if (name == kWellKnownNames[i]) {
            gWellKnown[i].store(queue);
            return;
        }
    }
}

void forgetWellKnownQueue(DispatchQueue* queue)
{
    for (auto& slot : gWellKnown) {
        DispatchQueue* expected = queue;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

} // namespace Kiv::Base
