#pragma once
// The world's one big memory block and its bump allocator. World set-up
// carves the definition pools, the component type table and pools and the
// world tables from it; nothing carved is given back until the block goes.
#include <cstdint>

namespace Kiv::Gameplay {

class WorldBlock {
public:
    WorldBlock() = default;
    ~WorldBlock() { release(); }
    WorldBlock(const WorldBlock&) = delete;
    WorldBlock& operator=(const WorldBlock&) = delete;

    // Takes a block of the given size (releasing a previous one). False, with
    // an Error line, when the heap has none; the block is empty then.
    bool allocate(uint32_t bytes);
    void release();

    // Aligns the current position up to the alignment (a power of two; 0
    // counts as 1) and takes the bytes, or answers null when they would pass
    // the capacity. The bytes are not cleared.
    void* carve(uint64_t bytes, uint32_t alignment);
    // The same, cleared to zero.
    void* carveZeroed(uint64_t bytes, uint32_t alignment);

    uint32_t used() const { return mUsed; }
    // Rewinds (or advances) the position; clamped to the capacity.
    void setUsed(uint32_t used) { mUsed = used < mCapacity ? used : mCapacity; }
    uint8_t* base() const { return mpBase; }
    uint32_t capacity() const { return mCapacity; }

private:
    uint32_t mUsed = 0;
    uint8_t* mpBase = nullptr;
    uint32_t mCapacity = 0;
};

} // namespace Kiv::Gameplay
