#include "KivBase/Components/ComponentPhase.h"

#include "KivBase/Components/ComponentType.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/World/WorldQueues.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

// The one job record a parallel phase shares with its jobs; the workers share
// only the cursor.
struct PhaseJob {
    InstanceHandler mpHandler;
    uint8_t* mpPool;
    const uint16_t* mpSlotList;
    uint32_t mEnd;
    std::atomic<uint32_t> mCursor;
    uint32_t mElementSize;
};

PhaseJob gJob;
std::atomic<bool> gJobBusy{false};

void runJob(void* argument)
{
    PhaseJob* job = static_cast<PhaseJob*>(argument);
    for (;;) {
        const uint32_t position = job->mCursor.fetch_add(1, std::memory_order_relaxed);
        if (position >= job->mEnd)
            return;
        job->mpHandler(reinterpret_cast<Component*>(job->mpPool + uint64_t(job->mpSlotList[position]) * job->mElementSize));
    }
}

// False when the phase could not be handed to the workers.
bool runParallel(ComponentType* type, InstanceHandler handler, Kiv::Base::DispatchQueue* queue)
{
    if (gJobBusy.exchange(true))
        return false; // a handler of a parallel phase started another one
    gJob.mpHandler = handler;
    gJob.mpPool = type->mpPool;
    gJob.mpSlotList = type->mpSlotList;
    gJob.mEnd = type->capacity();
    gJob.mCursor.store(type->firstUsedPosition(), std::memory_order_relaxed);
    gJob.mElementSize = type->mElementSize;
    const uint32_t jobs = Kiv::Base::getDispatchThreadCount();
    uint32_t pushed = 0;
    while (pushed < jobs && queue->async(runJob, &gJob))
        ++pushed;
    if (pushed < jobs)
        runJob(&gJob); // without every job the calling thread takes its share
    if (pushed)
        queue->flush();
    gJobBusy.store(false);
    return true;
}

} // namespace

void runPhase(ComponentType* type, uint32_t phase)
{
    if (!type || phase < kPhaseFirstUpdate || phase >= kPhaseCount || !type->mpPool || !type->mpSlotList)
        return;
    if (InstanceHandler handler = type->mInstanceHandlers[phase]) {
        const uint32_t first = type->firstUsedPosition();
        const uint32_t capacity = type->capacity();
        Kiv::Base::DispatchQueue* queue = getWorldDefaultQueue();
        const bool parallel = queue && (type->mParallelMask & (1u << phase)) && type->used() > 0;
        if (!parallel || !runParallel(type, handler, queue)) {
            // Kept in locals: a handler may not create or free instances of
            // its own type, so the pool and the list stay put.
            uint8_t* pool = type->mpPool;
            const uint16_t* slots = type->mpSlotList;
            const uint64_t size = type->mElementSize;
            for (uint32_t position = first; position < capacity; ++position)
                handler(reinterpret_cast<Component*>(pool + slots[position] * size));
        }
    }
    if (BatchHandler batch = type->mBatchHandlers[phase])
        batch(type->mpPool, type->mpSlotList + type->firstUsedPosition(), type->used());
}

} // namespace Kiv::Gameplay
