#pragma once
// A queue of free slot indexes of a fixed pool (at most 65,535 slots):
// taken at the head, given back at the tail, so slots are reused in the
// order they were freed. Not locked: the owner serialises.
#include <cstdint>
#include <memory>

namespace Kiv::Rasterizer {

struct SlotQueue {
    static constexpr uint16_t kNoSlot = 0xffff;

    std::unique_ptr<uint16_t[]> mpNext;
    uint16_t mHead = kNoSlot;
    uint16_t mTail = kNoSlot;
    uint32_t mCount = 0; // in use
    uint32_t mSize = 0;

    // Every slot free, in index order.
    void init(uint32_t size);
    // -1 when none is free.
    int32_t take();
    void giveBack(uint32_t slot);
};

} // namespace Kiv::Rasterizer
