/*
 * Recycles arena blocks through a stack of free pointers. An arena set up by initArena calls
 * takeBlock when it needs room; the block it gets carries giveBlock as its release function, which
 * leads it back to the stack. Both also work without a pool, using the heap instead.
 */
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <new>

namespace Kiv::Gameplay {

using Kiv::Base::ArenaBlock;
using Kiv::Base::LinearArena;

namespace {

ArenaBlockPool* gPool = nullptr;

ArenaBlock* newHeapBlock(size_t bytes)
{
    return static_cast<ArenaBlock*>(Kiv::Base::memAllocArray(bytes));
}

} // namespace

bool ArenaBlockPool::create()
{
    if (gPool)
        return true;
    void* memory = Kiv::Base::memAlloc(sizeof(ArenaBlockPool));
    auto* blocks = static_cast<ArenaBlock**>(Kiv::Base::memAllocArray(kInitialCapacity * sizeof(ArenaBlock*)));
    if (!memory || !blocks) {
        Kiv::Base::memFree(memory);
        Kiv::Base::memFreeArray(blocks);
        KIV_LOG(Kiv::Base::kLogError, "ArenaBlockPool::create out of memory");
        return false;
    }
    auto* pool = new (memory) ArenaBlockPool();
    pool->mpBlocks = blocks;
    pool->mCapacity = kInitialCapacity;
    for (uint32_t i = 0; i < kInitialBlocks; ++i) {
        ArenaBlock* block = newHeapBlock(kArenaBlockSize);
        // Not a failure: the pool starts with fewer ready blocks and takeBlock allocates the rest
        // on demand.
        if (!block)
            break;
        pool->push(block);
    }
    gPool = pool;
    return true;
}

void ArenaBlockPool::destroy()
{
    ArenaBlockPool* pool = gPool;
    if (!pool)
        return;
    // Cleared first, so a block given back from here on goes to the heap.
    gPool = nullptr;
    for (uint32_t i = 0; i < pool->mCount; ++i)
        Kiv::Base::memFreeArray(pool->mpBlocks[i]);
    Kiv::Base::memFreeArray(pool->mpBlocks);
    pool->~ArenaBlockPool();
    Kiv::Base::memFree(pool);
}

ArenaBlockPool* ArenaBlockPool::instance() { return gPool; }

void ArenaBlockPool::initArena(LinearArena& arena)
{
    // LinearArena is trivially destructible; an empty one is simply remade.
    new (&arena) LinearArena(&ArenaBlockPool::takeBlock, kArenaBlockSize);
}

void ArenaBlockPool::takeBlock(LinearArena* arena, size_t bytes)
{
    // The lower bound keeps the subtraction of the header from wrapping and the upper one lets the
    // capacity fit in 32 bits. On return the arena simply gets no block.
    if (!arena || bytes < ArenaBlock::kHeaderSize || bytes > UINT32_MAX)
        return;
    ArenaBlock* block = nullptr;
    if (bytes <= kArenaBlockSize && gPool)
        block = gPool->pop();
    if (!block) {
        // Never smaller than a pooled block: every block may later be handed
        // out again from the stack as one of kArenaBlockSize bytes.
        if (bytes < kArenaBlockSize)
            bytes = kArenaBlockSize;
        block = newHeapBlock(bytes);
        if (!block)
            return;
    }
    block->mpRelease = &ArenaBlockPool::giveBlock;
    // With a 24-byte header, a 6,000-byte request passes the pool by and yields 5,976 usable
    // bytes; given back, the same block later serves requests of up to 4,000 bytes.
    block->mCapacity = static_cast<uint32_t>(bytes - ArenaBlock::kHeaderSize);
    block->mFreeBytes = block->mCapacity;
    arena->pushFreeBlock(block);
}

void ArenaBlockPool::giveBlock(ArenaBlock* block, size_t)
{
    if (!block)
        return;
    // Without a pool (released after world stop) or without room for it the
    // block goes back to the heap.
    if (!gPool || !gPool->push(block))
        Kiv::Base::memFreeArray(block);
}

bool ArenaBlockPool::push(ArenaBlock* block)
{
    if (mCount == mCapacity) {
        const uint64_t doubled = uint64_t(mCount) * 2;
        // Doubles 512 to 1,024; the one-more case matters only for counts of 0 and 1. The sums are
        // 64-bit, so they cannot wrap before the limit below is checked.
        const uint64_t wanted = doubled > uint64_t(mCount) + 1 ? doubled : uint64_t(mCount) + 1;
        if (wanted > UINT32_MAX / sizeof(ArenaBlock*)) {
            KIV_LOG(Kiv::Base::kLogError, "ArenaBlockPool: free stack is full");
            return false;
        }
        auto* grown = static_cast<ArenaBlock**>(Kiv::Base::memAllocArray(size_t(wanted) * sizeof(ArenaBlock*)));
        if (!grown) {
            KIV_LOG(Kiv::Base::kLogError, "ArenaBlockPool: out of memory growing the free stack");
            return false;
        }
        for (uint32_t i = 0; i < mCount; ++i)
            grown[i] = mpBlocks[i];
        // Released only after the copy, so a failed allocation above leaves the stack as it was
        // and the caller still owns the block.
        Kiv::Base::memFreeArray(mpBlocks);
        mpBlocks = grown;
        mCapacity = static_cast<uint32_t>(wanted);
    }
    mpBlocks[mCount++] = block;
    return true;
}

ArenaBlock* ArenaBlockPool::pop()
{
    if (mCount == 0)
        return nullptr;
    return mpBlocks[--mCount];
}

} // namespace Kiv::Gameplay
