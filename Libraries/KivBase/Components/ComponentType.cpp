#include "KivBase/Components/ComponentType.h"

#include "KivBase/Components/SlotOrder.h"
#include "KivBase/World/WorldBlock.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

// Slot entries are distinct, so any sort gives the one ascending order: the
// bitmap of slots gives it in one pass over the entries and one over the
// pool's words (lists of thousands of free slots are common).
void sortAscending(uint16_t* entries, uint32_t count, uint32_t capacity)
{
    uint16_t* sorted = count >= SlotOrder::kBitmapFrom ? SlotOrder::scratchSlots(count) : nullptr;
    if (sorted && SlotOrder::ascending(entries, count, capacity, sorted)) {
        std::memcpy(entries, sorted, sizeof(uint16_t) * size_t(count));
        return;
    }
    std::sort(entries, entries + count);
}

} // namespace

void ComponentType::layoutPool(WorldBlock& block)
{
    mPendingRange = emptyPendingRange();
    const uint32_t count = capacity();
    // Cleared so that a slot never used reads as free (null type pointer).
    mpPool = static_cast<uint8_t*>(block.carveZeroed(uint64_t(count) * mElementSize, 16));
    mpSlotList = static_cast<uint16_t*>(block.carve(uint64_t(count) * sizeof(uint16_t), alignof(uint16_t)));
    mpPendingBits = static_cast<uint64_t*>(block.carve(uint64_t(pendingWordCount()) * sizeof(uint64_t), 8));
    resetPool();
}

void ComponentType::resetPool()
{
    const uint32_t count = capacity();
    if (mpSlotList) {
        for (uint32_t i = 0; i < count; ++i)
            mpSlotList[i] = uint16_t(i);
    }
    if (mpPendingBits)
        std::memset(mpPendingBits, 0, pendingWordCount() * sizeof(uint64_t));
    setUsed(0);
    mCounters &= ~kNeedsSortBit;
    mPendingRange = emptyPendingRange();
}

void ComponentType::sortFreeList()
{
    if (!needsSort())
        return;
    if (mpSlotList) {
        const uint32_t first = firstUsedPosition();
        sortAscending(mpSlotList, first, capacity());
        sortAscending(mpSlotList + first, used(), capacity());
    }
    mCounters &= ~kNeedsSortBit;
}

} // namespace Kiv::Gameplay
