/*
 * Keeps a fixed block of slots and a free list threaded through the free slots themselves.
 * ActionPool::make takes the head slot and builds an action in it; recycle destroys the action and
 * appends its slot at the tail. While a chain update runs, recycle only records the index, and
 * releaseHeld works through the records once the outermost update ends. Everything shares the
 * single gpPool, so create has to succeed before take can answer a slot.
 */
#include "KivComposite/Actions/ActionPool.h"

#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"

#include <cstdlib>
#include <cstring>

namespace Kiv::Composite {

namespace {

struct Pool {
    unsigned char* mpBlock = nullptr;
    uint16_t mHead = kNoActionIndex;
    uint16_t mTail = kNoActionIndex;
    // Counts slots unlinked by take and not yet given back, including those whose release is held.
    uint32_t mTaken = 0;
    uint32_t mBuilt = 0;
    // The frame of the last exhaustion Warning.
    uint64_t mWarnedFrame = UINT64_MAX;
    // The releases held back while a chain update runs.
    uint16_t mHeld[ActionPool::kSlotCount];
};

Pool* gpPool = nullptr;

unsigned char* slotAt(Pool& pool, uint16_t index) { return pool.mpBlock + size_t(index) * ActionPool::kSlotSize; }

// Meaningful only for a free slot, since a built action occupies the same bytes.
uint16_t linkOf(Pool& pool, uint16_t index)
{
    uint16_t link;
    std::memcpy(&link, slotAt(pool, index), sizeof(link));
    return link;
}

void setLink(Pool& pool, uint16_t index, uint16_t link) { std::memcpy(slotAt(pool, index), &link, sizeof(link)); }

void giveBack(Pool& pool, uint16_t index)
{
    setLink(pool, index, kNoActionIndex);
    // An empty list has no tail to link from, so the slot becomes both head and tail.
    if (pool.mTail == kNoActionIndex) {
        pool.mHead = index;
    } else {
        setLink(pool, pool.mTail, index);
    }
    pool.mTail = index;
    if (pool.mTaken)
        --pool.mTaken;
    if (pool.mBuilt)
        --pool.mBuilt;
}

void destroyAndGiveBack(Pool& pool, Action* action, uint16_t index)
{
    // The destructor must run first, because giveBack writes the free-list link over the object's
    // first bytes.
    action->~Action();
    giveBack(pool, index);
}

} // namespace

void ActionPool::create()
{
    if (gpPool)
        return;
    auto* pool = new Pool;
    pool->mpBlock = static_cast<unsigned char*>(std::aligned_alloc(64, size_t(kSlotCount) * kSlotSize));
    if (!pool->mpBlock) {
        KIV_LOG(Kiv::Base::kLogError, "composite action pool: no memory for %u slots", kSlotCount);
        delete pool;
        return;
    }
    // Slot 0 links to 1, slot 1 to 2, and slot 4095 to none, so the slots are first handed out in
    // address order.
    for (uint32_t i = 0; i < kSlotCount; ++i)
        setLink(*pool, uint16_t(i), i + 1 < kSlotCount ? uint16_t(i + 1) : kNoActionIndex);
    pool->mHead = 0;
    pool->mTail = uint16_t(kSlotCount - 1);
    gpPool = pool;
}

void ActionPool::destroy()
{
    if (!gpPool)
        return;
    if (gpPool->mTaken)
        KIV_LOG(Kiv::Base::kLogWarning, "composite action pool destroyed with %u actions in use", gpPool->mTaken);
    std::free(gpPool->mpBlock);
    delete gpPool;
    gpPool = nullptr;
    // Held indexes refer to the block just freed and must not be replayed on a later pool.
    sHeldReleases = 0;
}

bool ActionPool::exists() { return gpPool != nullptr; }

void* ActionPool::take()
{
    Pool* pool = gpPool;
    if (!pool)
        return nullptr;
    if (pool->mHead == kNoActionIndex) {
        const uint64_t frame = Kiv::Gameplay::getFrameNumber();
        if (frame != pool->mWarnedFrame) {
            pool->mWarnedFrame = frame;
            KIV_LOG(Kiv::Base::kLogWarning, "composite action pool exhausted");
        }
        return nullptr;
    }
    const uint16_t index = pool->mHead;
    // Taking the last free slot empties the list; the tail is then cleared too, so that giveBack
    // sees it as empty.
    pool->mHead = index == pool->mTail ? kNoActionIndex : linkOf(*pool, index);
    if (pool->mHead == kNoActionIndex)
        pool->mTail = kNoActionIndex;
    ++pool->mTaken;
    return slotAt(*pool, index);
}

uint16_t ActionPool::indexOf(const void* slot)
{
    const Pool* pool = gpPool;
    if (!pool || !slot)
        return kNoActionIndex;
    const uintptr_t address = reinterpret_cast<uintptr_t>(slot);
    const uintptr_t base = reinterpret_cast<uintptr_t>(pool->mpBlock);
    const uintptr_t offset = address - base;
    // The remainder test rejects addresses inside a slot: base + 128 is slot 2, but base + 130 is
    // no slot.
    if (address < base || offset >= uintptr_t(kSlotCount) * kSlotSize || offset % kSlotSize != 0)
        return kNoActionIndex;
    return uint16_t(offset / kSlotSize);
}

// Checks the range only, not whether an action lives in the slot; the caller must hold the index
// of a built one.
Action* ActionPool::at(uint16_t index)
{
    Pool* pool = gpPool;
    if (!pool || index >= kSlotCount)
        return nullptr;
    return std::launder(reinterpret_cast<Action*>(slotAt(*pool, index)));
}

uint32_t ActionPool::getTakenCount() { return gpPool ? gpPool->mTaken : 0; }
uint32_t ActionPool::getBuiltCount() { return gpPool ? gpPool->mBuilt : 0; }

void ActionPool::noteBuilt()
{
    if (gpPool)
        ++gpPool->mBuilt;
}

void ActionPool::releaseHeld()
{
    Pool* pool = gpPool;
    const uint32_t count = sHeldReleases;
    sHeldReleases = 0;
    if (!pool)
        return;
    // Destructors may release more (a container's children): those go
    // straight back, since no chain update runs now.
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t index = pool->mHeld[i];
        // Until this call a held action keeps its slot and still counts as taken and built.
        destroyAndGiveBack(*pool, at(index), index);
    }
}

void ActionPool::recycle(Action* action)
{
    Pool* pool = gpPool;
    const uint16_t index = indexOf(action);
    if (!pool || index == kNoActionIndex) {
        KIV_LOG(Kiv::Base::kLogWarning, "composite action pool: released an action it does not hold");
        return;
    }
    // The count test keeps the write inside mHeld; with all 4096 entries used, the action is
    // destroyed at once.
    if (sChainUpdateDepth != 0 && sHeldReleases < kSlotCount) {
        pool->mHeld[sHeldReleases++] = index;
        return;
    }
    destroyAndGiveBack(*pool, action, index);
}

} // namespace Kiv::Composite
