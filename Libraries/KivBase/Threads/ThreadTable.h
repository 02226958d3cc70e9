#pragma once
// The process-wide table of threads made through Thread::create or named
// through setCurrentThreadName, guarded by its own (non-recursive) mutex.
// Removal moves the last entry into the freed place.
#include "KivBase/Threads/Thread.h"

#include <cstdint>

namespace Kiv::Base {

constexpr uint32_t kThreadNameSize = 16;

struct ThreadTableEntry {
    Thread mThread;
    char mName[kThreadNameSize];
    int32_t mPriorityClass;
    int32_t mPriority; // what the class would set; kThreadPriorityUnchanged for class 2
};

uint32_t threadTableCount();
// Copies of entries, by position or by thread; false when there is none.
bool threadTableEntryAt(uint32_t index, ThreadTableEntry* out);
bool findThreadTableEntry(const Thread& thread, ThreadTableEntry* out);

// Used by the thread layer itself.
void threadTableAdd(const Thread& thread, int32_t priorityClass, int32_t priority);
void threadTableRemove(const Thread& thread);
void threadTableSetName(const Thread& thread, const char* name);

} // namespace Kiv::Base
