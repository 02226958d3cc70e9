#include "KivBase/Dispatch/QueueBindings.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>

namespace Kiv::Base {

namespace {

struct ThreadRecord {
    Mutex mMutex; // recursive
    DispatchQueue** mpQueues = nullptr;
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
};

struct Binding {
    Thread mThread;
    ThreadRecord* mpRecord;
};

// Records live as long as the process: a draining thread keeps using its
// record without the global mutex.
pthread_mutex_t gBindingMutex = PTHREAD_MUTEX_INITIALIZER;
Binding* gBindings = nullptr;
uint32_t gBindingCount = 0;
uint32_t gBindingCapacity = 0;

class GlobalLock {
public:
    GlobalLock() { pthread_mutex_lock(&gBindingMutex); }
    ~GlobalLock() { pthread_mutex_unlock(&gBindingMutex); }
};

ThreadRecord* findRecord(const Thread& thread)
{
    for (uint32_t i = 0; i < gBindingCount; ++i) {
        if (Thread::equal(gBindings[i].mThread, thread))
            return gBindings[i].mpRecord;
    }
    return nullptr;
}

ThreadRecord* findOrAddRecord(const Thread& thread)
{
    if (ThreadRecord* record = findRecord(thread))
        return record;
    if (gBindingCount == gBindingCapacity) {
        uint32_t capacity = gBindingCapacity ? gBindingCapacity * 2 : 8;
        auto* bindings = static_cast<Binding*>(memAlloc(capacity * sizeof(Binding)));
        if (!bindings)
            return nullptr;
        if (gBindingCount)
            std::memcpy(bindings, gBindings, gBindingCount * sizeof(Binding));
        memFree(gBindings);
        gBindings = bindings;
        gBindingCapacity = capacity;
    }
    auto* record = new ThreadRecord;
    record->mMutex.init(true);
    gBindings[gBindingCount++] = Binding{thread, record};
    return record;
}

// Record mutex held.
bool appendQueue(ThreadRecord* record, DispatchQueue* queue)
{
    if (record->mCount == record->mCapacity) {
        uint32_t capacity = record->mCapacity ? record->mCapacity * 2 : 4;
        auto* queues = static_cast<DispatchQueue**>(memAlloc(capacity * sizeof(DispatchQueue*)));
        if (!queues)
            return false;
        if (record->mCount)
            std::memcpy(queues, record->mpQueues, record->mCount * sizeof(DispatchQueue*));
        memFree(record->mpQueues);
        record->mpQueues = queues;
        record->mCapacity = capacity;
    }
    record->mpQueues[record->mCount++] = queue;
    return true;
}

// Record mutex held; keeps the order of the others.
void removeQueue(ThreadRecord* record, DispatchQueue* queue)
{
    for (uint32_t i = 0; i < record->mCount; ++i) {
        if (record->mpQueues[i] == queue) {
            std::memmove(&record->mpQueues[i], &record->mpQueues[i + 1],
                         (record->mCount - i - 1) * sizeof(DispatchQueue*));
            --record->mCount;
            return;
        }
    }
}

} // namespace

void QueueBindings::bind(DispatchQueue* queue)
{
    Thread self;
    Thread::current(&self);
    GlobalLock lock;
    for (uint32_t i = 0; i < gBindingCount; ++i) {
        ThreadRecord* record = gBindings[i].mpRecord;
        ScopedLock recordLock(record->mMutex);
        removeQueue(record, queue);
    }
    ThreadRecord* record = findOrAddRecord(self);
    bool bound = false;
    if (record) {
        ScopedLock recordLock(record->mMutex);
        bound = appendQueue(record, queue);
    }
    if (!bound) {
        KIV_LOG(kLogError, "Dispatch: out of memory binding queue \"%s\"", queue->mName);
        queue->mbHasOwner = false;
        return;
    }
    queue->mOwner = self;
    queue->mbHasOwner = true;
}

void QueueBindings::unbind(DispatchQueue* queue)
{
    GlobalLock lock;
    if (!queue->mbHasOwner)
        return;
    if (ThreadRecord* record = findRecord(queue->mOwner)) {
        ScopedLock recordLock(record->mMutex);
        removeQueue(record, queue);
    }
    queue->mbHasOwner = false;
    queue->mOwner = Thread{};
}

void QueueBindings::drainCurrentThread()
{
    Thread self;
    Thread::current(&self);
    ThreadRecord* record = nullptr;
    {
        GlobalLock lock;
        record = findRecord(self);
    }
    if (!record)
        return;
    // The record's mutex is not held while a queue drains, so its jobs may
    // create, bind or destroy queues of this thread.
    for (uint32_t i = 0;; ++i) {
        DispatchQueue* queue = nullptr;
        {
            ScopedLock recordLock(record->mMutex);
            if (i >= record->mCount)
                break;
            queue = record->mpQueues[i];
        }
        queue->drain(false);
    }
}

void drainThreadQueues() { QueueBindings::drainCurrentThread(); }

} // namespace Kiv::Base
