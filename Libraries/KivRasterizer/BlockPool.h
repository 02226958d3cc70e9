#pragma once
// A pool of fixed-size objects in blocks of kSlots slots. Each block chains
// its free slots through their first 32-bit word; the pool keeps all its
// blocks, a stack of the blocks that still have a free slot and the block
// it served last (tried first when a slot comes back). Blocks are only freed
// with the pool. A slot that is already free is never given back twice.
// Not locked: the owner serialises.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Kiv::Rasterizer {

template <typename T, uint32_t kSlots>
class BlockPool {
public:
    static constexpr uint32_t kSlotsPerBlock = kSlots;

    struct Block {
        alignas(T) unsigned char mSlots[kSlots][sizeof(T)];
        uint32_t mFirstFree;
        uint32_t mUsed;
    };

    BlockPool() = default;
    ~BlockPool() { release(); }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Adds blocks whose slots are all free.
    void grow(uint32_t blocks)
    {
        reserveFor(mBlocks, blocks);
        reserveFor(mFreeBlocks, blocks);
        for (uint32_t added = 0; added < blocks; ++added) {
            auto* block = new Block;
            for (uint32_t slot = 0; slot < kSlots; ++slot)
                writeNext(*block, slot, slot + 1);
            block->mFirstFree = 0;
            block->mUsed = 0;
            mFreeBlocks.push_back(block);
            mBlocks.push_back(block);
        }
    }

    // A new object from the top free block; one block is added when none
    // has room.
    template <typename... Args>
    T* create(Args&&... args)
    {
        if (mFreeBlocks.empty())
            grow(1);
        Block& block = *mFreeBlocks.back();
        const uint32_t slot = block.mFirstFree;
        block.mFirstFree = readNext(block, slot);
        if (++block.mUsed == kSlots)
            mFreeBlocks.pop_back();
        mpLastUsed = &block;
        return new (block.mSlots[slot]) T(std::forward<Args>(args)...);
    }

    // Destroys the object and gives its slot back; a block that was full
    // returns to the stack. False, touching nothing, for an address that is
    // not a slot of this pool or a slot that is free already.
    bool destroy(T* object)
    {
        Block* block = owner(object);
        if (!block)
            return false;
        const uint32_t slot = slotOf(*block, reinterpret_cast<uintptr_t>(object));
        if (isFree(*block, slot))
            return false;
        object->T::~T();
        writeNext(*block, slot, block->mFirstFree);
        block->mFirstFree = slot;
        if (block->mUsed-- == kSlots)
            mFreeBlocks.push_back(block);
        mpLastUsed = block;
        return true;
    }

    // Every block back to the heap; live objects are not destroyed.
    void release()
    {
        for (Block* block : mBlocks)
            delete block;
        mBlocks.clear();
        mFreeBlocks.clear();
        mpLastUsed = nullptr;
    }

    // The live object at the address: null for an address that is not the
    // start of a slot of this pool, or a free slot. Reads no object.
    T* liveAt(const void* address) const
    {
        Block* block = owner(address);
        if (!block)
            return nullptr;
        const uint32_t slot = slotOf(*block, reinterpret_cast<uintptr_t>(address));
        return isFree(*block, slot) ? nullptr : std::launder(reinterpret_cast<T*>(block->mSlots[slot]));
    }

    // Whether the address is the start of a slot of this pool, free or not.
    bool holdsSlot(const void* address) const { return owner(address) != nullptr; }

    uint32_t blockCount() const { return static_cast<uint32_t>(mBlocks.size()); }
    uint32_t freeBlockCount() const { return static_cast<uint32_t>(mFreeBlocks.size()); }
    const Block* block(uint32_t index) const { return mBlocks[index]; }
    const Block* freeBlock(uint32_t index) const { return mFreeBlocks[index]; }

private:
    static bool holds(const Block& block, uintptr_t address)
    {
        const auto first = reinterpret_cast<uintptr_t>(block.mSlots[0]);
        return address >= first && address <= reinterpret_cast<uintptr_t>(block.mSlots[kSlots - 1]) &&
               (address - first) % sizeof(T) == 0;
    }
    static uint32_t slotOf(const Block& block, uintptr_t address)
    {
        return static_cast<uint32_t>((address - reinterpret_cast<uintptr_t>(block.mSlots[0])) / sizeof(T));
    }
    // Whether the slot is on the block's free chain (at most kSlots links).
    static bool isFree(const Block& block, uint32_t slot)
    {
        uint32_t next = block.mFirstFree;
        for (uint32_t links = block.mUsed; links < kSlots && next < kSlots; ++links) {
            if (next == slot)
                return true;
            next = readNext(block, next);
        }
        return false;
    }
    Block* owner(const void* object) const
    {
        const auto address = reinterpret_cast<uintptr_t>(object);
        if (mpLastUsed && holds(*mpLastUsed, address))
            return mpLastUsed;
        for (Block* block : mBlocks) {
            if (holds(*block, address))
                return block;
        }
        return nullptr;
    }
    static void reserveFor(std::vector<Block*>& blocks, uint32_t more)
    {
        if (blocks.size() + more > blocks.capacity())
            blocks.reserve(std::max(blocks.capacity() * 2, blocks.size() + more));
    }
    static void writeNext(Block& block, uint32_t slot, uint32_t next)
    {
        std::memcpy(block.mSlots[slot], &next, sizeof(next));
    }
    static uint32_t readNext(const Block& block, uint32_t slot)
    {
        uint32_t next;
        std::memcpy(&next, block.mSlots[slot], sizeof(next));
        return next;
    }

    std::vector<Block*> mBlocks;
    std::vector<Block*> mFreeBlocks;
    Block* mpLastUsed = nullptr;
};

} // namespace Kiv::Rasterizer
