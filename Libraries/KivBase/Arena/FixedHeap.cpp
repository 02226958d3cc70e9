/*
 * Serves allocations from one caller-supplied buffer cut into 16-byte granules, with each block's
 * header directly before its user memory. init builds a single free block; allocate takes the
 * first free block in address order that fits and carves the request from its top; free merges the
 * released block with a free neighbour on either side. Two structures must stay in step: the
 * physical chain, walked through the size and previous-size fields, and the free list, linked by
 * buffer offsets. Free blocks never touch each other, and both allocate and free rely on that.
 */
#include "KivBase/Arena/FixedHeap.h"

namespace Kiv::Base {

namespace {

constexpr uintptr_t kGranule = FixedHeapBlock::kGranule;
// A free block keeps its previous-free link in the data area behind the 16-byte header, so a
// single granule cannot be a free block.
constexpr uintptr_t kMinFreeBytes = 2 * kGranule;

uintptr_t addressOf(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

FixedHeapBlock* blockAtAddress(uintptr_t address) { return reinterpret_cast<FixedHeapBlock*>(address); }

// Leaves the free-list links alone, so callers set those themselves. A 32-bit heap size gives at
// most 0x0FFFFFFF granules, which stays clear of kFreeBit.
void writeHeader(FixedHeapBlock* block, uintptr_t bytes, bool isFree, uint32_t prevGranules)
{
    block->mTag = static_cast<uint32_t>(addressOf(block));
    block->mSizeWord = static_cast<uint32_t>(bytes / kGranule) | (isFree ? FixedHeapBlock::kFreeBit : 0);
    block->mPrevSize = prevGranules;
}

uint32_t granules(const FixedHeapBlock* block) { return block->mSizeWord & FixedHeapBlock::kSizeMask; }

} // namespace

void FixedHeap::clear()
{
    mpBuffer = nullptr;
    mpFirstBlock = nullptr;
    mpFreeHead = nullptr;
    mSize = 0;
}

uint8_t* FixedHeap::alignedStart() const
{
    return reinterpret_cast<uint8_t*>((addressOf(mpBuffer) + kGranule - 1) & ~(kGranule - 1));
}

// With the buffer at 0x1008 and a size of 100, blocks run from 0x1010 to 0x1060: 80 bytes, or 5
// granules.
uint8_t* FixedHeap::blocksEnd() const
{
    return reinterpret_cast<uint8_t*>((addressOf(mpBuffer) + mSize) & ~(kGranule - 1));
}

FixedHeapBlock* FixedHeap::blockAt(uint32_t offset) const
{
    return offset == FixedHeapBlock::kNone ? nullptr : reinterpret_cast<FixedHeapBlock*>(mpBuffer + offset);
}

// Offsets count from mpBuffer, not from the aligned start. A block begins below mSize, so no real
// offset can equal kNone.
uint32_t FixedHeap::offsetOf(const FixedHeapBlock* block) const
{
    return block ? static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(block) - mpBuffer) : FixedHeapBlock::kNone;
}

void FixedHeap::setNextFree(FixedHeapBlock* previousFree, FixedHeapBlock* block)
{
    if (previousFree)
        previousFree->mNextFree = offsetOf(block);
    else
        mpFreeHead = block;
}

void FixedHeap::setPrevFree(FixedHeapBlock* nextFree, FixedHeapBlock* block)
{
    if (nextFree)
        nextFree->prevFree() = offsetOf(block);
}

// Walks from the head to the first free block above this one, so the cost grows with the number of
// free blocks below it.
void FixedHeap::insertFree(FixedHeapBlock* block)
{
    FixedHeapBlock* previous = nullptr;
    FixedHeapBlock* next = mpFreeHead;
    while (next && next < block) {
        previous = next;
        next = blockAt(next->mNextFree);
    }
    block->prevFree() = offsetOf(previous);
    block->mNextFree = offsetOf(next);
    setNextFree(previous, block);
    setPrevFree(next, block);
}

void FixedHeap::unlinkFree(FixedHeapBlock* block)
{
    FixedHeapBlock* previous = blockAt(block->prevFree());
    FixedHeapBlock* next = blockAt(block->mNextFree);
    setNextFree(previous, next);
    setPrevFree(next, previous);
}

// Makes no search, so newBlock must belong at oldBlock's position in address order. oldBlock's
// links are read before anything is written.
void FixedHeap::replaceFree(FixedHeapBlock* oldBlock, FixedHeapBlock* newBlock)
{
    FixedHeapBlock* previous = blockAt(oldBlock->prevFree());
    FixedHeapBlock* next = blockAt(oldBlock->mNextFree);
    newBlock->prevFree() = offsetOf(previous);
    newBlock->mNextFree = offsetOf(next);
    setNextFree(previous, newBlock);
    setPrevFree(next, newBlock);
}

void FixedHeap::init(void* buffer, uint32_t size)
{
    mpBuffer = static_cast<uint8_t*>(buffer);
    mSize = size;
    mpFirstBlock = nullptr;
    mpFreeHead = nullptr;

    uint8_t* start = alignedStart();
    uint8_t* end = blocksEnd();
    // The order test comes before the subtraction, which would otherwise wrap: a buffer at 0x1001
    // with size 4 gives start 0x1010 and end 0x1000.
    if (!buffer || end < start || static_cast<uintptr_t>(end - start) < kMinFreeBytes)
        return;

    FixedHeapBlock* block = reinterpret_cast<FixedHeapBlock*>(start);
    writeHeader(block, static_cast<uintptr_t>(end - start), true, 0);
    block->mNextFree = FixedHeapBlock::kNone;
    block->prevFree() = FixedHeapBlock::kNone;
    mpFirstBlock = block;
    mpFreeHead = block;
}

bool FixedHeap::owns(const void* pointer) const
{
    const uintptr_t p = addressOf(pointer);
    const uintptr_t start = addressOf(mpBuffer);
    // Comparing the distance avoids an overflow in start + mSize. Header addresses pass too, so
    // true does not prove that allocate returned the pointer.
    return p >= start && p - start < mSize;
}

void* FixedHeap::allocate(uint32_t size, uint32_t alignment)
{
    if (alignment < kGranule)
        alignment = kGranule;
    // A zero-byte block would be a bare header, too small to sit on the free
    // list once released.
    if (size == 0)
        size = 1;
    const uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;

    FixedHeapBlock* block = mpFreeHead;
    uintptr_t b = 0;
    uintptr_t end = 0;
    for (; block; block = blockAt(block->mNextFree)) {
        b = addressOf(block);
        end = b + block->bytes();
        // The lowest possible user address: b plus the header, rounded up to the alignment. For b
        // = 0x1010 and alignment 64 it is 0x1040. The test against b rejects wrap-around, and size
        // is checked against the block first so that end - size cannot underflow.
        const uintptr_t firstUser = (b + alignment + (kGranule - 1)) & ~mask;
        if (firstUser > b && size <= end - b && firstUser <= end - size)
            break;
    }
    if (!block)
        return nullptr;

    // Carve from the top of the free block.
    const uintptr_t user = (end - size) & ~mask;
    const uintptr_t header = user - kGranule;
    const uintptr_t lower = header - b;
    const uintptr_t userEnd = (user + size + kGranule - 1) & ~(kGranule - 1);
    const uintptr_t upper = end - userEnd;
    // Both remainders are multiples of 16, so one too small to be a free block is 0 or 16 bytes.
    // An upper remainder of 16 is absorbed by the allocation.
    const uintptr_t allocatedEnd = upper >= kMinFreeBytes ? userEnd : end;
    FixedHeapBlock* after = end < addressOf(blocksEnd()) ? blockAtAddress(end) : nullptr;

    // The free-list links live in the block's first bytes, which the new
    // header may cover: read them first.
    FixedHeapBlock* previousFree = blockAt(block->prevFree());
    FixedHeapBlock* nextFree = blockAt(block->mNextFree);

    FixedHeapBlock* lowerFree = nullptr;
    // Read before any header is written: when lower is 0, the new header lands on this one and the
    // value carries over.
    uint32_t allocatedPrev = block->mPrevSize;
    if (lower >= kMinFreeBytes) {
        lowerFree = block;
        writeHeader(lowerFree, lower, true, block->mPrevSize);
        allocatedPrev = static_cast<uint32_t>(lower / kGranule);
    } else if (lower > 0) {
        if (block != mpFirstBlock) {
            // The sliver joins the allocated block below (free blocks never touch).
            FixedHeapBlock* below = blockAtAddress(b - static_cast<uintptr_t>(block->mPrevSize) * kGranule);
            below->mSizeWord += static_cast<uint32_t>(lower / kGranule);
            allocatedPrev = granules(below);
        } else {
            // Below the first block the sliver stays outside every block until
            // that block is released.
            allocatedPrev = 0;
            // For example, size 4064 from a sole free block at 0x1000 to 0x2000 puts the header at
            // 0x1010, and the first block now starts there.
            mpFirstBlock = blockAtAddress(header);
        }
    }

    FixedHeapBlock* allocated = blockAtAddress(header);
    writeHeader(allocated, allocatedEnd - header, false, allocatedPrev);
    allocated->mNextFree = FixedHeapBlock::kNone;

    FixedHeapBlock* upperFree = nullptr;
    if (upper >= kMinFreeBytes) {
        upperFree = blockAtAddress(userEnd);
        writeHeader(upperFree, upper, true, granules(allocated));
    }
    if (after)
        after->mPrevSize = upperFree ? granules(upperFree) : granules(allocated);

    // The remaining parts take the free block's place in address order.
    FixedHeapBlock* link = previousFree;
    FixedHeapBlock* const pieces[2] = {lowerFree, upperFree};
    for (FixedHeapBlock* piece : pieces) {
        if (!piece)
            continue;
        piece->prevFree() = offsetOf(link);
        setNextFree(link, piece);
        link = piece;
    }
    // If neither piece exists, link is still previousFree, so this takes the block off the list.
    setNextFree(link, nextFree);
    setPrevFree(nextFree, link);
    return reinterpret_cast<void*>(user);
}

void FixedHeap::free(void* pointer)
{
    if (!pointer)
        return;
    FixedHeapBlock* block = blockAtAddress(addressOf(pointer) - kGranule);
    uintptr_t bytes = block->bytes();
    const uint32_t prevGranules = block->mPrevSize;

    if (block == mpFirstBlock) {
        // Take back the sliver that allocation left below the first block.
        uint8_t* start = alignedStart();
        if (block->address() != start) {
            bytes += static_cast<uintptr_t>(block->address() - start);
            block = reinterpret_cast<FixedHeapBlock*>(start);
            writeHeader(block, bytes, false, 0);
            mpFirstBlock = block;
        }
    }

    const uintptr_t blockEnd = addressOf(block) + bytes;
    FixedHeapBlock* next = blockEnd < addressOf(blocksEnd()) ? blockAtAddress(blockEnd) : nullptr;
    FixedHeapBlock* previous =
        block != mpFirstBlock && prevGranules != 0
            ? blockAtAddress(addressOf(block) - static_cast<uintptr_t>(prevGranules) * kGranule)
            : nullptr;
    const bool previousIsFree = previous && previous->isFree();
    const bool nextIsFree = next && next->isFree();

    FixedHeapBlock* merged = nullptr;
    if (previousIsFree && nextIsFree) {
        // previous keeps its place in the list and only grows, so next alone has to leave it.
        // Adding granules keeps previous's kFreeBit set.
        unlinkFree(next);
        merged = previous;
        merged->mSizeWord += static_cast<uint32_t>(bytes / kGranule) + granules(next);
    } else if (previousIsFree) {
        merged = previous;
        merged->mSizeWord += static_cast<uint32_t>(bytes / kGranule);
    } else if (nextIsFree) {
        // The merged block takes the next block's place in the free list.
        merged = block;
        writeHeader(merged, bytes + next->bytes(), true, block->mPrevSize);
        replaceFree(next, merged);
    } else {
        merged = block;
        writeHeader(merged, bytes, true, block->mPrevSize);
        insertFree(merged);
    }

    const uintptr_t mergedEnd = addressOf(merged) + merged->bytes();
    // The block above is in use, and its own release would step back to a wrong address if this
    // size did not cover the whole merged block.
    if (mergedEnd < addressOf(blocksEnd()))
        blockAtAddress(mergedEnd)->mPrevSize = granules(merged);
}

} // namespace Kiv::Base
