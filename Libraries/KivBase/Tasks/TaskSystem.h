#pragma once
// The process-wide home of tasks: a payload heap (a fixed-buffer heap with
// its own mutex), 16 pooled semaphores, a pool of successor links in 4,096-byte
// blocks and 256 task records. Every pool falls back to the general heap when
// exhausted.
#include <cstdint>

namespace Kiv::Base {

class Task;

class TaskSystem {
public:
    // False when it exists already or memory runs out.
    static bool create(uint32_t payloadHeapSize);
    // Nothing built on it may still be alive.
    static void destroy();
    static bool exists();

    // Inspection.
    static uint32_t pooledTasksInUse();
    static bool isPooledTask(const Task* task);
    // Bits 0-15 mark the pooled semaphores in use; bits 16-31 are always set.
    static uint32_t semaphoreMask();
    static bool isPooledSemaphore(const void* semaphore);
    static uint32_t linkBlockCount();
    static bool payloadHeapOwns(const void* block);
};

} // namespace Kiv::Base
