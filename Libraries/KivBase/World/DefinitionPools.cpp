/*
 * Keeps a growing table of pool pointers over one borrowed memory region and hands out indices
 * into it. Adding a pool moves a fill mark through the region and builds the pool through the
 * installed operations table; lookups, sums and resets turn an index back into a pointer and go
 * through the same table. The operations therefore have to be in place before the first pool is
 * added and stay until the registry is destroyed. The free functions at the end work on one shared
 * registry pointer, which they do not own.
 */
#include "KivBase/World/DefinitionPools.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

const DefinitionPoolOps* gOps = nullptr;
DefinitionPools* gPools = nullptr;
int32_t gFirstPool = -1;

} // namespace

void setDefinitionPoolOps(const DefinitionPoolOps* ops) { gOps = ops; }

const DefinitionPoolOps* getDefinitionPoolOps() { return gOps; }

DefinitionPools::DefinitionPools(void* memory, uint32_t capacity)
{
    if (memory && capacity) {
        mpBase = static_cast<uint8_t*>(memory);
        mCapacity = capacity;
    }
}

DefinitionPools::~DefinitionPools()
{
    // The pools were made over borrowed memory, so that region must still exist here; this class
    // frees just its pointer table.
    for (uint32_t i = 0; i < mCount; ++i) {
        if (gOps && gOps->mpDestroy)
            gOps->mpDestroy(mpPools[i]);
    }
    Kiv::Base::memFreeArray(mpPools);
}

int32_t DefinitionPools::add(uint32_t bytes)
{
    if (!mpBase)
        return -1;
    const uint32_t start = mUsed;
    // Subtracting avoids wraparound, since mUsed never passes mCapacity: with 1000 bytes, 600 used
    // and 500 asked for, 500 > 400 refuses.
    if (bytes > mCapacity - start)
        return -1;
    if (!gOps || !gOps->mpCreate) {
        KIV_LOG(Kiv::Base::kLogWarning, "World: no definition pool operations installed");
        return -1;
    }
    // Room in the table is made before the pool, so a created pool is never left without a slot.
    // Capacity goes 4, 8, 16 and so on.
    if (mCount == mPoolCapacity) {
        const uint32_t grown = mPoolCapacity ? mPoolCapacity * 2 : 4;
        auto* pools = static_cast<DefinitionPool**>(Kiv::Base::memAllocArray(sizeof(DefinitionPool*) * grown));
        if (!pools)
            return -1;
        if (mCount)
            std::memcpy(pools, mpPools, sizeof(DefinitionPool*) * mCount);
        Kiv::Base::memFreeArray(mpPools);
        mpPools = pools;
        mPoolCapacity = grown;
    }
    DefinitionPool* pool = gOps->mpCreate(mpBase + start, bytes);
    if (!pool)
        return -1;
    // The mark moves after success, so a failed creation leaves these bytes for the next add.
    mUsed = start + bytes;
    mpPools[mCount] = pool;
    return int32_t(mCount++);
}

DefinitionPool* DefinitionPools::pool(int32_t poolIndex) const
{
    // The sign is tested before the cast; the -1 of a failed add thus gives null.
    return poolIndex >= 0 && uint32_t(poolIndex) < mCount ? mpPools[poolIndex] : nullptr;
}

void* DefinitionPools::find(int32_t poolIndex, uint32_t nameHash, const Kiv::RTTI::TypeInfo** outType) const
{
    DefinitionPool* found = pool(poolIndex);
    // On this early return outType is left unwritten.
    if (!found || !gOps || !gOps->mpFind)
        return nullptr;
    return gOps->mpFind(found, nameHash, outType);
}

void* DefinitionPools::findByName(int32_t poolIndex, const char* name, const Kiv::RTTI::TypeInfo** outType) const
{
    DefinitionPool* found = pool(poolIndex);
    if (!found || !gOps || !gOps->mpFindByName)
        return nullptr;
    return gOps->mpFindByName(found, name, outType);
}

uint32_t DefinitionPools::usedBytes() const
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < mCount; ++i) {
        if (gOps && gOps->mpUsedBytes)
            total += gOps->mpUsedBytes(mpPools[i]);
    }
    return total;
}

uint32_t DefinitionPools::capacityBytes() const
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < mCount; ++i) {
        if (gOps && gOps->mpCapacityBytes)
            total += gOps->mpCapacityBytes(mpPools[i]);
    }
    return total;
}

DefinitionPools* getDefinitionPools() { return gPools; }

void setDefinitionPools(DefinitionPools* pools) { gPools = pools; }

int32_t getFirstDefinitionPoolIndex() { return gFirstPool; }

void setFirstDefinitionPoolIndex(int32_t poolIndex) { gFirstPool = poolIndex; }

bool loadDefinitions(int32_t poolIndex, const char* argument, const char* name)
{
    DefinitionPoolLoader* loader = gPools ? gPools->loader() : nullptr;
    if (!loader)
        return false;
    // The argument order changes here, and the index is passed on unchecked.
    return loader->load(argument, name, poolIndex);
}

void resetDefinitionPool(int32_t poolIndex)
{
    DefinitionPool* found = gPools ? gPools->pool(poolIndex) : nullptr;
    if (found && gOps && gOps->mpReset)
        gOps->mpReset(found);
}

} // namespace Kiv::Gameplay
