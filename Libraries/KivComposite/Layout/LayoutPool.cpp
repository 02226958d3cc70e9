#include "KivComposite/Layout/LayoutPool.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Mutex.h"

#include <cstdlib>
#include <cstring>

namespace Kiv::Composite {

namespace {

struct Pool {
    unsigned char* mpBlock = nullptr;
    int32_t mHead = -1;
    int32_t mTail = -1;
    uint32_t mCount = 0;
    bool mbExhaustedLogged = false;
    Kiv::Base::Mutex mMutex;
};

Pool* gpPool = nullptr;

unsigned char* slotAt(Pool& pool, int32_t index) { return pool.mpBlock + size_t(index) * LayoutPool::kSlotSize; }

// The free list's link, kept in the first word of a free slot.
int32_t& linkOf(Pool& pool, int32_t index) { return *reinterpret_cast<int32_t*>(slotAt(pool, index)); }

constexpr size_t kCacheLine = 64;

// Asks for every cache line of a slot, for writing.
void prefetchSlot(const unsigned char* slot)
{
    static_assert(LayoutPool::kSlotSize % kCacheLine == 0, "a slot spans whole cache lines");
    for (size_t offset = 0; offset < LayoutPool::kSlotSize; offset += kCacheLine)
        __builtin_prefetch(slot + offset, 1, 3);
}

// Zeroes a slot a cache line at a time: a fixed 64-byte clear is a few
// vector stores, where the whole slot at once became a string store.
void clearSlot(unsigned char* slot)
{
    for (size_t offset = 0; offset < LayoutPool::kSlotSize; offset += kCacheLine)
        std::memset(slot + offset, 0, kCacheLine);
}

} // namespace

void LayoutPool::create()
{
    if (gpPool)
        return;
    auto* pool = new Pool;
    // On a cache line, so that each slot spans two lines, not three.
    pool->mpBlock = static_cast<unsigned char*>(std::aligned_alloc(kCacheLine, size_t(kSlotCount) * kSlotSize));
    if (!pool->mpBlock) {
        KIV_LOG(Kiv::Base::kLogError, "composite layout pool: no memory for %u slots", kSlotCount);
        delete pool;
        return;
    }
    for (uint32_t i = 0; i < kSlotCount; ++i)
        linkOf(*pool, int32_t(i)) = i + 1 < kSlotCount ? int32_t(i + 1) : -1;
    pool->mHead = 0;
    pool->mTail = int32_t(kSlotCount - 1);
    pool->mMutex.init(false);
    gpPool = pool;
}

void LayoutPool::destroy()
{
    if (!gpPool)
        return;
    gpPool->mMutex.destroy();
    std::free(gpPool->mpBlock);
    delete gpPool;
    gpPool = nullptr;
}

bool LayoutPool::exists() { return gpPool != nullptr; }

uint32_t LayoutPool::getCount()
{
    if (!gpPool)
        return 0;
    Kiv::Base::ScopedLock lock(gpPool->mMutex);
    return gpPool->mCount;
}

void* LayoutPool::take()
{
    Pool* pool = gpPool;
    if (!pool)
        return nullptr;
    bool warn = false;
    void* slot = nullptr;
    unsigned char* next = nullptr;
    {
        Kiv::Base::ScopedLock lock(pool->mMutex);
        if (pool->mHead < 0) {
            warn = !pool->mbExhaustedLogged;
            pool->mbExhaustedLogged = true;
        } else {
            const int32_t index = pool->mHead;
            pool->mHead = index == pool->mTail ? -1 : linkOf(*pool, index);
            if (pool->mHead < 0)
                pool->mTail = -1;
            ++pool->mCount;
            slot = slotAt(*pool, index);
            if (pool->mHead >= 0)
                next = slotAt(*pool, pool->mHead);
        }
    }
    if (warn)
        KIV_LOG(Kiv::Base::kLogWarning, "composite layout pool exhausted");
    if (slot)
        clearSlot(static_cast<unsigned char*>(slot));
    // The slots come round first in, first out, so the next one was last
    // used long ago and is cold: it is brought in now, while the caller
    // builds in this one, for the next take to clear and link from.
    if (next)
        prefetchSlot(next);
    return slot;
}

void LayoutPool::release(LayoutItem* object)
{
    Pool* pool = gpPool;
    if (!object || !pool)
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    const uintptr_t base = reinterpret_cast<uintptr_t>(pool->mpBlock);
    const uintptr_t offset = address - base;
    if (address < base || offset >= uintptr_t(kSlotCount) * kSlotSize || offset % kSlotSize != 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "composite layout pool: released an object it does not hold");
        return;
    }
    object->~LayoutItem();
    const int32_t index = int32_t(offset / kSlotSize);
    Kiv::Base::ScopedLock lock(pool->mMutex);
    linkOf(*pool, index) = -1;
    if (pool->mTail < 0) {
        pool->mHead = index;
    } else {
        linkOf(*pool, pool->mTail) = index;
    }
    pool->mTail = index;
    --pool->mCount;
    pool->mbExhaustedLogged = false;
}

} // namespace Kiv::Composite
