#pragma once
// The process's dispatch system: the job-node free list and the default
// worker pool "Dispatch", the well-known queues and the draining of the
// calling thread's owner-drained queues.
#include <cstdint>

namespace Kiv::Base {

class DispatchQueue;
class ThreadPool;
using ThreadStartCallback = void (*)(uint32_t workerIndex);

// With a thread count of 0 does nothing (dispatch stays off). Otherwise builds
// jobNodeCount job nodes and the pool "Dispatch" at priority class 2.
bool initDispatch(uint32_t threadCount, uint32_t jobNodeCount, ThreadStartCallback startCallback);
// Shuts the "Dispatch" pool down and frees the job nodes. Queues on other
// pools and owner-drained queues must be destroyed first.
void shutdownDispatch();
bool isDispatchEnabled();
uint32_t getDispatchThreadCount();
ThreadPool* getDispatchPool();

// Drains every owner-drained queue of the calling thread, in binding order.
void drainThreadQueues();

// The well-known names. A queue is recorded as well known when it is created
// with one of these very objects as its name (an equal text is not enough).
extern const char kMainQueueName[];        // "__Main_OS_Serial_Queue"
extern const char kUpdateQueueName[];      // "__Update_Serial_Queue"
extern const char kDefaultQueueName[];     // "__Default_Concurrent_Queue"
extern const char kLongRunningQueueName[]; // "__LongRunning_Concurrent_Queue"
extern const char kRenderQueueName[];      // "__Render_Serial_Queue"

// Each falls back to the main queue (null when that does not exist either).
DispatchQueue* getRenderQueue();
DispatchQueue* getUpdateQueue();
DispatchQueue* getDefaultQueue();
DispatchQueue* getLongRunningQueue();

// Used by DispatchQueue's create and destroy.
void recordWellKnownQueue(DispatchQueue* queue, const char* name);
void forgetWellKnownQueue(DispatchQueue* queue);

} // namespace Kiv::Base
