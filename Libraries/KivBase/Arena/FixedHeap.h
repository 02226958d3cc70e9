#pragma once
// A first-fit heap over one caller-supplied buffer, with an address-ordered
// free list and immediate coalescing. For a subsystem that must not touch the
// general heap after start-up. Not locked; never logs.
#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

// Header of a heap block, at a 16-byte aligned address; user data follows.
struct FixedHeapBlock {
    static constexpr uint32_t kGranule = 16;
    static constexpr uint32_t kSizeMask = 0x0FFFFFFF; // size in granules, header included
    static constexpr uint32_t kFreeBit = 0x10000000;
    static constexpr uint32_t kNone = 0xFFFFFFFF;

    uint32_t mTag;      // low 32 bits of the header's own address
    uint32_t mSizeWord; // granules | kFreeBit while free
    uint32_t mPrevSize; // granules of the block directly before (0 for the first)
    uint32_t mNextFree; // buffer offset of the next free block, kNone for none

    uint32_t bytes() const { return (mSizeWord & kSizeMask) * kGranule; }
    bool isFree() const { return (mSizeWord & kFreeBit) != 0; }
    uint8_t* address() { return reinterpret_cast<uint8_t*>(this); }
    // While free, the first word of the data area links to the previous free block.
    uint32_t& prevFree() { return *reinterpret_cast<uint32_t*>(address() + sizeof(FixedHeapBlock)); }
};
static_assert(sizeof(FixedHeapBlock) == FixedHeapBlock::kGranule);

class FixedHeap {
public:
    FixedHeap() { clear(); }

    // All fields zero: no buffer.
    void clear();
    // One free block from the buffer's first 16-byte aligned address to its end
    // rounded down to 16 bytes. A buffer too small for one block serves nothing.
    void init(void* buffer, uint32_t size);
    // True when pointer lies in [buffer, buffer + size).
    bool owns(const void* pointer) const;
    // User memory (alignment a power of two; below 16 counts as 16), or null.
    void* allocate(uint32_t size, uint32_t alignment);
    // Releases memory from allocate; null is ignored. Pointers this heap did
    // not hand out are not detected: check owns() where the origin is unsure.
    void free(void* pointer);

    uint8_t* buffer() const { return mpBuffer; }
    FixedHeapBlock* firstBlock() const { return mpFirstBlock; }
    FixedHeapBlock* freeListHead() const { return mpFreeHead; }
    uint32_t size() const { return mSize; }
    // The buffer's end rounded down to 16 bytes: where the last block ends.
    uint8_t* blocksEnd() const;

private:
    uint8_t* alignedStart() const;
    FixedHeapBlock* blockAt(uint32_t offset) const;
    uint32_t offsetOf(const FixedHeapBlock* block) const;
    void setNextFree(FixedHeapBlock* previousFree, FixedHeapBlock* block);
    void setPrevFree(FixedHeapBlock* nextFree, FixedHeapBlock* block);
    void insertFree(FixedHeapBlock* block);
    void unlinkFree(FixedHeapBlock* block);
    void replaceFree(FixedHeapBlock* oldBlock, FixedHeapBlock* newBlock);

    uint8_t* mpBuffer;
    FixedHeapBlock* mpFirstBlock;
    FixedHeapBlock* mpFreeHead;
    uint32_t mSize;
};

} // namespace Kiv::Base
