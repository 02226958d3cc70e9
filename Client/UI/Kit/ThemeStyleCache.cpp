/*
 * Keeps at most one theme cache, owned through gpCache from adopt until destroy. adopt calls
 * destroy before it stores the new pointer, and destroy leaves the teardown to release.
 */
#include "Client/UI/Kit/ThemeStyleCache.h"

#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::Solvane::ThemeStyleCache {

namespace {

Cache* gpCache = nullptr;

void release(Cache* cache)
{
    for (uint32_t i = 0; i < cache->mRecordCount; ++i)
        std::destroy_at(&cache->mpRecords[i]);
    if (cache->mpRoot) {
        cache->mpRoot->releaseLayout();
        delete cache->mpRoot;
        cache->mpRoot = nullptr;
    }
    // deallocate needs the count the block was allocated with, so mRecordCount is cleared only
    // afterwards.
    if (cache->mpRecords)
        std::allocator<Record>().deallocate(cache->mpRecords, cache->mRecordCount);
    cache->mpRecords = nullptr;
    cache->mRecordCount = 0;
    const uint32_t count = cache->mRingCount < Cache::kRingSize ? cache->mRingCount : Cache::kRingSize;
    for (uint32_t back = 0; back < count; ++back) {
        // With the head at 2, a step of 3 back gives (2 + 16 - 3) % 16 = 15, wrapping past slot 0.
        RingEntry& entry = cache->mRing[(cache->mRingHead + Cache::kRingSize - back) % Cache::kRingSize];
        for (Kiv::Base::Array<uint32_t>& array : entry.mArrays)
            array.release();
    }
    cache->mRingCount = 0;
    delete cache;
}

} // namespace

Record* allocateRecords(uint32_t count)
{
    if (count == 0)
        return nullptr;
    Record* records = std::allocator<Record>().allocate(count);
    for (uint32_t i = 0; i < count; ++i)
        std::construct_at(&records[i]);
    return records;
}

void destroy(int32_t id)
{
    if (!gpCache || (id >= 0 && id != gpCache->mId))
        return;
    Cache* cache = gpCache;
    // Cleared first, so exists() is already false and a nested destroy returns at once while the
    // destructors run.
    gpCache = nullptr;
    release(cache);
}

bool exists() { return gpCache != nullptr; }

void adopt(Cache* cache)
{
    destroy(kAll);
    gpCache = cache;
}

} // namespace Kiv::Solvane::ThemeStyleCache
