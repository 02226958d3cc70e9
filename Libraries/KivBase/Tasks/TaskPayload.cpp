/*
 * Frees a payload when its last reference goes and turns a failed payload allocation into
 * std::bad_alloc.
 */
#include "KivBase/Tasks/TaskPayload.h"

#include <new>

namespace Kiv::Base {

void TaskPayload::release()
{
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void* TaskPayload::operator new(size_t size)
{
    void* block = allocateTaskPayload(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace Kiv::Base
