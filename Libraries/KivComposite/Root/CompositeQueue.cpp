/*
 * Owns the single composite queue; a null pointer tells callers to do the work inline.
 */
#include "KivComposite/Root/CompositeQueue.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"

namespace Kiv::Composite {

namespace {

Kiv::Base::DispatchQueue* gpQueue = nullptr;

} // namespace

void createCompositeQueue()
{
    if (gpQueue || !Kiv::Base::isDispatchEnabled())
        return;
    auto* queue = new Kiv::Base::DispatchQueue();
    // The pointer is published only after both steps succeed, so hasCompositeQueue never reports a
    // half-built queue.
    if (!queue->create(Kiv::Base::kQueueConcurrent, "DispatchQueue_Composite") || !queue->attachToPool()) {
        KIV_LOG(Kiv::Base::kLogError, "Composite: no queue; recording runs inline");
        delete queue;
        return;
    }
    gpQueue = queue;
}

void destroyCompositeQueue()
{
    Kiv::Base::DispatchQueue* queue = gpQueue;
    if (!queue)
        return;
    // Flushed while gpQueue is still set, so jobs that are finishing can still reach the queue
    // through getCompositeQueue.
    queue->flush();
    gpQueue = nullptr;
    queue->destroy();
    delete queue;
}

bool hasCompositeQueue() { return gpQueue != nullptr; }

Kiv::Base::DispatchQueue* getCompositeQueue() { return gpQueue; }

void waitForCompositeQueue()
{
    if (gpQueue)
        gpQueue->flush();
}

} // namespace Kiv::Composite
