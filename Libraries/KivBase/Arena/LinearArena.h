#pragma once
// A bump allocator over a chain of blocks: memory is handed out by moving a
// pointer through the current block and taken back all at once by reset. For
// data whose lifetime ends together (one build, one frame, one queue flush).
// Not locked: an arena belongs to one thread at a time.
#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

// Header of an arena block; the data area follows it directly.
struct ArenaBlock {
    // Gives the block back; bytes include the header. Empty for a block that
    // belongs to its supplier (it survives a full reset).
    using ReleaseFn = void (*)(ArenaBlock* block, size_t bytes);

    ReleaseFn mpRelease;
    ArenaBlock* mpNext;
    uint32_t mFreeBytes; // at the end of the data area, not yet handed out
    uint32_t mCapacity;  // size of the data area

    static constexpr uint32_t kHeaderSize = 24;

    uint8_t* data() { return reinterpret_cast<uint8_t*>(this) + kHeaderSize; }
};
static_assert(sizeof(ArenaBlock) == ArenaBlock::kHeaderSize);

class LinearArena {
public:
    // Supplies a block of at least the given bytes (header included) by
    // pushing it onto the arena's free chain; supplies nothing when it cannot.
    using GrowFn = void (*)(LinearArena* arena, size_t bytes);

    LinearArena(GrowFn grow, uint32_t minimumBlockSize)
        : mpGrow(grow), mpUsed(nullptr), mpFree(nullptr), mMinimumBlockSize(minimumBlockSize)
    {
    }
    // The owner resets the arena fully before dropping it; a destructor could
    // not tell whether supplier-owned blocks still exist.
    LinearArena(const LinearArena&) = delete;
    LinearArena& operator=(const LinearArena&) = delete;

    // Aligned memory (alignment a power of two), or null when no block could
    // be had.
    void* allocate(size_t bytes, size_t alignment)
    {
        if (ArenaBlock* block = mpUsed) {
            const uintptr_t end = reinterpret_cast<uintptr_t>(block->data()) + block->mCapacity;
            const uintptr_t first = end - block->mFreeBytes;
            const uintptr_t mask = alignment ? alignment - 1 : 0;
            const uintptr_t p = (first + mask) & ~mask;
            if (p >= first && bytes <= end - p) {
                block->mFreeBytes = static_cast<uint32_t>(end - (p + bytes));
                return reinterpret_cast<void*>(p);
            }
        }
        return allocateFromNewBlock(bytes, alignment);
    }

    // keepBlocks: the used blocks join the end of the free chain for reuse.
    // Otherwise every block is released; blocks without a release function
    // are emptied and stay on the free chain.
    void reset(bool keepBlocks);

    // Puts a block (header filled in) at the front of the free chain.
    void pushFreeBlock(ArenaBlock* block);

    // The standard grow function: a block from memAllocArray.
    static void growHeap(LinearArena* arena, size_t bytes);
    // Hands a non-null block to memFreeArray.
    static void releaseHeapBlock(ArenaBlock* block, size_t bytes);

    ArenaBlock* currentBlock() const { return mpUsed; }
    ArenaBlock* firstFreeBlock() const { return mpFree; }
    uint32_t minimumBlockSize() const { return mMinimumBlockSize; }

private:
    void* allocateFromNewBlock(size_t bytes, size_t alignment);

    GrowFn mpGrow;
    ArenaBlock* mpUsed; // current block first
    ArenaBlock* mpFree;
    uint32_t mMinimumBlockSize;
};

} // namespace Kiv::Base
