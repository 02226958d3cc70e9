#pragma once
// Reference-counted objects handed from task to task. They live in the task
// system's payload heap when it has room, else on the general heap, and are
// destroyed and freed when the last reference goes.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

// 16-byte aligned memory from the payload heap, else the general heap.
void* allocateTaskPayload(size_t size);
// Gives memory from allocateTaskPayload back where it came from.
void freeTaskPayload(void* block);

class TaskPayload {
public:
    TaskPayload() = default;
    virtual ~TaskPayload() = default;
    TaskPayload(const TaskPayload&) = delete;
    TaskPayload& operator=(const TaskPayload&) = delete;

    void addRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys and frees the object.
    void release();
    int32_t refCount() const { return mRefCount.load(); }
    uint32_t id() const { return mId; }
    void setId(uint32_t id) { mId = id; }

    // Payload objects are made with new and never on the stack.
    static void* operator new(size_t size);
    static void operator delete(void* block) { freeTaskPayload(block); }

private:
    std::atomic<int32_t> mRefCount{0};
    uint32_t mId = 0;
};

} // namespace Kiv::Base
