/*
 * Keeps the running task's context in a thread-local pointer, finds inputs by id and holds one
 * reference on the output.
 */
#include "KivBase/Tasks/TaskContext.h"

#include "KivBase/Tasks/TaskPayload.h"

namespace Kiv::Base {

namespace {
thread_local TaskContext* tContext = nullptr;
} // namespace

TaskPayload* TaskContext::getInput(uint32_t id) const
{
    for (int slot = 1; slot <= 2; ++slot) {
        if (mpSlots[slot] && mpSlots[slot]->id() == id)
            return mpSlots[slot];
    }
    return nullptr;
}

void TaskContext::setOutput(TaskPayload* payload, uint32_t id)
{
    // The new reference comes first, so setting the current output again cannot drop its count to
    // zero.
    if (payload) {
        payload->setId(id);
        payload->addRef();
    }
    if (mpOutput)
        mpOutput->release();
    mpOutput = payload;
}

TaskContext* getTaskContext() { return tContext; }

TaskContext* exchangeTaskContext(TaskContext* context)
{
    TaskContext* previous = tContext;
    tContext = context;
    return previous;
}

} // namespace Kiv::Base
