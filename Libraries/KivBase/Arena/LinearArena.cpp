#include "KivBase/Arena/LinearArena.h"

#include "KivBase/Memory/Memory.h"

namespace Kiv::Base {

namespace {

constexpr size_t kMaxBlockBytes = UINT32_MAX;

// Where a request lands in a block's empty data area, or 0 when it does not fit.
uintptr_t placeInBlock(ArenaBlock* block, size_t bytes, size_t alignment)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(block->data());
    const uintptr_t end = start + block->mCapacity;
    const uintptr_t mask = alignment ? alignment - 1 : 0;
    const uintptr_t p = (start + mask) & ~mask;
    if (p < start || p > end || bytes > end - p)
        return 0;
    return p;
}

} // namespace

void* LinearArena::allocateFromNewBlock(size_t bytes, size_t alignment)
{
    if (bytes > kMaxBlockBytes - ArenaBlock::kHeaderSize)
        return nullptr;

    ArenaBlock* previous = nullptr;
    ArenaBlock* block = mpFree;
    uintptr_t p = 0;
    for (; block; previous = block, block = block->mpNext) {
        if ((p = placeInBlock(block, bytes, alignment)))
            break;
    }

    if (!block && mpGrow) {
        // A heap block's data area is only known to be 8-byte aligned, so a
        // wider alignment asks for room to move the start up.
        size_t request = bytes + ArenaBlock::kHeaderSize;
        if (alignment > 8)
            request += alignment - 1;
        if (request < mMinimumBlockSize)
            request = mMinimumBlockSize;
        if (request > kMaxBlockBytes)
            return nullptr;
        mpGrow(this, request);
        // The grown block sits at the front of the free chain; one that still
        // cannot hold the request stays there for later use.
        previous = nullptr;
        block = mpFree;
        if (block && !(p = placeInBlock(block, bytes, alignment)))
            block = nullptr;
    }
    if (!block)
        return nullptr;

    if (previous)
        previous->mpNext = block->mpNext;
    else
        mpFree = block->mpNext;
    block->mpNext = mpUsed;
    mpUsed = block;

    const uintptr_t end = reinterpret_cast<uintptr_t>(block->data()) + block->mCapacity;
    block->mFreeBytes = static_cast<uint32_t>(end - (p + bytes));
    return reinterpret_cast<void*>(p);
}

void LinearArena::reset(bool keepBlocks)
{
    if (keepBlocks) {
        if (!mpUsed)
            return;
        ArenaBlock** tail = &mpFree;
        while (*tail)
            tail = &(*tail)->mpNext;
        *tail = mpUsed;
        mpUsed = nullptr;
        return;
    }

    ArenaBlock* chains[2] = {mpUsed, mpFree};
    mpUsed = nullptr;
    mpFree = nullptr;
    for (ArenaBlock* block : chains) {
        while (block) {
            ArenaBlock* next = block->mpNext;
            if (block->mpRelease) {
                block->mpRelease(block, static_cast<size_t>(block->mCapacity) + ArenaBlock::kHeaderSize);
            } else {
                block->mFreeBytes = block->mCapacity;
                block->mpNext = nullptr;
                pushFreeBlock(block);
            }
            block = next;
        }
    }
}

void LinearArena::pushFreeBlock(ArenaBlock* block)
{
    block->mpNext = mpFree;
    mpFree = block;
}

void LinearArena::growHeap(LinearArena* arena, size_t bytes)
{
    if (bytes < ArenaBlock::kHeaderSize || bytes > kMaxBlockBytes)
        return;
    auto* block = static_cast<ArenaBlock*>(memAllocArray(bytes));
    if (!block)
        return;
    block->mpRelease = &LinearArena::releaseHeapBlock;
    block->mpNext = nullptr;
    block->mCapacity = static_cast<uint32_t>(bytes - ArenaBlock::kHeaderSize);
    block->mFreeBytes = block->mCapacity;
    arena->pushFreeBlock(block);
}

void LinearArena::releaseHeapBlock(ArenaBlock* block, size_t)
{
    if (block)
        memFreeArray(block);
}

} // namespace Kiv::Base
