/*
 * Keeps a growable array of thread entries, found by linear search on the handle. The functions
 * outside the unnamed namespace take the table mutex and hold it until they return, while indexOf
 * and appendEntry expect it to be held already. Readers get copies, since growth and removal move
 * entries in memory. A thread may be added and named in either order: whichever comes first
 * appends the entry, and the other fills in its own fields.
 */
#include "KivBase/Threads/ThreadTable.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/BoundedCopy.h"

#include <cstring>

namespace Kiv::Base {

namespace {

// Statically initialised so threads may be made before any constructor runs.
pthread_mutex_t gTableMutex = PTHREAD_MUTEX_INITIALIZER;
ThreadTableEntry* gEntries = nullptr;
uint32_t gCount = 0;
uint32_t gCapacity = 0;

// Holds the table mutex for the enclosing scope. Code under it must not call another function that
// locks the table, or the thread would wait for itself.
class TableLock {
public:
    TableLock() { pthread_mutex_lock(&gTableMutex); }
    ~TableLock() { pthread_mutex_unlock(&gTableMutex); }
};

int32_t indexOf(const Thread& thread)
{
    for (uint32_t i = 0; i < gCount; ++i) {
        if (Thread::equal(gEntries[i].mThread, thread))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A new zeroed entry at the end, or null when the table cannot grow.
ThreadTableEntry* appendEntry()
{
    if (gCount == gCapacity) {
        // Capacities run 16, 32, 64 and so on. If the allocation fails, the old array and its
        // count stay as they were.
        uint32_t capacity = gCapacity ? gCapacity * 2 : 16;
        auto* entries = static_cast<ThreadTableEntry*>(memAlloc(capacity * sizeof(ThreadTableEntry)));
        if (!entries) {
            KIV_LOG(kLogError, "Thread table: out of memory for %u entries", capacity);
            return nullptr;
        }
        if (gCount)
            std::memcpy(entries, gEntries, gCount * sizeof(ThreadTableEntry));
        memFree(gEntries);
        gEntries = entries;
        gCapacity = capacity;
    }
    ThreadTableEntry* entry = &gEntries[gCount++];
    *entry = ThreadTableEntry{};
    return entry;
}

} // namespace

uint32_t threadTableCount()
{
    TableLock lock;
    return gCount;
}

bool threadTableEntryAt(uint32_t index, ThreadTableEntry* out)
{
    TableLock lock;
    if (index >= gCount)
        return false;
    *out = gEntries[index];
    return true;
}

bool findThreadTableEntry(const Thread& thread, ThreadTableEntry* out)
{
    TableLock lock;
    int32_t index = indexOf(thread);
    if (index < 0)
        return false;
    *out = gEntries[index];
    return true;
}

void threadTableAdd(const Thread& thread, int32_t priorityClass, int32_t priority)
{
    TableLock lock;
    // The new thread may have named itself (and so entered itself) already.
    int32_t index = indexOf(thread);
    ThreadTableEntry* entry = index >= 0 ? &gEntries[index] : appendEntry();
    if (!entry)
        return;
    entry->mThread = thread;
    // The name is left alone, because the thread may already have set it; a freshly appended entry
    // has an empty one.
    entry->mPriorityClass = priorityClass;
    entry->mPriority = priority;
}

void threadTableRemove(const Thread& thread)
{
    TableLock lock;
    int32_t index = indexOf(thread);
    if (index < 0)
        return;
    // Removing A from A, B, C leaves C, B, so a position read earlier may now mean another thread.
    // Removing the last entry just copies it onto itself.
    gEntries[index] = gEntries[gCount - 1];
    --gCount;
}

void threadTableSetName(const Thread& thread, const char* name)
{
    TableLock lock;
    int32_t index = indexOf(thread);
    ThreadTableEntry* entry = nullptr;
    if (index >= 0) {
        entry = &gEntries[index];
    } else {
        entry = appendEntry();
        if (!entry)
            return;
        entry->mThread = thread;
        // The class is not known here; if Thread::create made this thread, its threadTableAdd call
        // overwrites both values afterwards.
        entry->mPriorityClass = kThreadClassDefault;
        entry->mPriority = kThreadPriorityUnchanged;
    }
    strCopy(entry->mName, kThreadNameSize, name ? name : "");
}

} // namespace Kiv::Base
