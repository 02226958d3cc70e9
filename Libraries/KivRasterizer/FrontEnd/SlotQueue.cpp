/*
 * Links a pool's free slots through mpNext from mHead to mTail, so taking and returning a slot
 * need no search.
 */
#include "KivRasterizer/FrontEnd/SlotQueue.h"

namespace Kiv::Rasterizer {

void SlotQueue::init(uint32_t size)
{
    mpNext = std::make_unique<uint16_t[]>(size);
    for (uint32_t i = 0; i < size; ++i)
        mpNext[i] = uint16_t(i + 1 < size ? i + 1 : kNoSlot);
    mHead = size ? 0 : kNoSlot;
    mTail = size ? uint16_t(size - 1) : kNoSlot;
    mCount = 0;
    mSize = size;
}

int32_t SlotQueue::take()
{
    if (mHead == kNoSlot)
        return -1;
    const uint16_t slot = mHead;
    // When head equals tail this was the last free slot, and both ends become kNoSlot, which
    // giveBack reads as an empty queue.
    mHead = slot == mTail ? kNoSlot : mpNext[slot];
    if (mHead == kNoSlot)
        mTail = kNoSlot;
    ++mCount;
    return slot;
}

void SlotQueue::giveBack(uint32_t slot)
{
    mpNext[slot] = kNoSlot;
    if (mTail == kNoSlot)
        mHead = uint16_t(slot);
    else
        mpNext[mTail] = uint16_t(slot);
    mTail = uint16_t(slot);
    --mCount;
}

} // namespace Kiv::Rasterizer
