#include "KivBase/Components/ComponentType.h"

#include "KivBase/World/WorldBlock.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

// Slot entries are distinct, so any sort gives the one ascending order.
void sortAscending(uint16_t* entries, uint32_t count) { std::sort(entries, entries + count); }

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
        sortAscending(mpSlotList, first);
        sortAscending(mpSlotList + first, used());
    }
    mCounters &= ~kNeedsSortBit;
}

} // namespace Kiv::Gameplay
