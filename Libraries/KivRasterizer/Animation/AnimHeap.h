#pragma once
// The compacting heap that holds the bytes of every loaded clip. Each block
// starts with a 24-byte header {next block, owner, in-use flag}; its extent
// runs to the next header (the end of the region for the last block), and
// no size is stored. Every allocation and every free makes one compaction
// step (merge two free neighbours, or slide the block after the first free
// one down), and an allocation that finds no room compacts fully first; a
// block that moves tells its owner its new data address through the
// relocation callback before the call that moved it returns. Block order
// never changes.
//
// Sizes are rounded up to 8 so that every header stays aligned. No locks:
// allocation, free and every reader of the data belong to one thread.
#include <cstdint>

namespace Kiv::Rasterizer {

struct AnimHeapBlock {
    AnimHeapBlock* mpNext; // null for the last block
    void* mpOwner;         // null when free
    uint8_t mbInUse;
    uint8_t mPadding[7];
};
static_assert(sizeof(AnimHeapBlock) == 24);

using AnimRelocateFunction = void (*)(void* owner, void* newData);

class AnimHeap {
public:
    static constexpr uint32_t kRegionSize = 20u << 20;
    static constexpr uint32_t kHeaderSize = sizeof(AnimHeapBlock);

    // Lays the heap over `size` bytes at `region` (8-aligned) as one free block.
    void init(void* region, uint32_t size, AnimRelocateFunction relocate);
    // The counts the failure report names, read when it is made; none reads 0.
    void setPoolCounts(const uint32_t* instancesInUse, const uint32_t* resourcesInUse);

    // The data address of a block of at least `size` bytes owned by `owner`,
    // or null with the failure report (a Warning), the heap then compacted.
    void* allocate(uint32_t size, void* owner);
    // Frees the block of a data address from allocate, then makes one
    // compaction step. Addresses outside the heap's blocks are ignored.
    void free(void* data);

    // Pose sampling reads clip data on workers while nothing may move it:
    // samplers mark their run, and debug builds assert in allocate and free
    // that none is in progress.
    static void beginSampling();
    static void endSampling();
    static bool samplingInProgress();

    void compactStep();
    void compactFully();

    struct Usage {
        uint32_t mFreeBytes;  // free extents, headers included
        uint32_t mUsedBlocks;
        uint32_t mLargestFree; // largest free extent
    };
    Usage usage() const;

    AnimHeapBlock* firstBlock() const { return mpFirst; }
    uint8_t* regionEnd() const { return mpEnd; }
    uint32_t extentOf(const AnimHeapBlock* block) const;
    // True when `data` is the data address of a block in use.
    bool ownsData(const void* data) const;

private:
    // Slides the used block after `free` down to `free`'s address and answers
    // the free block that now follows it.
    AnimHeapBlock* slideDown(AnimHeapBlock* free);
    AnimHeapBlock* firstFit(uint32_t size, void* owner);

    uint8_t* mpRegion = nullptr;
    uint8_t* mpEnd = nullptr;
    AnimHeapBlock* mpFirst = nullptr;
    AnimRelocateFunction mpRelocate = nullptr;
    const uint32_t* mpInstancesInUse = nullptr;
    const uint32_t* mpResourcesInUse = nullptr;
};

} // namespace Kiv::Rasterizer
