/*
 * Tests the two allocators through their public calls and by reading their block headers. The
 * arena tests install grow functions that log each request in a shared vector, so a test can tell
 * from the log when the arena asked for memory and for how much. The fixed-heap tests use static
 * buffers and compare exact addresses, and heapIsValid walks the whole heap to check its
 * structure. Both halves end with seeded random runs that fill each allocation with a byte and
 * look for it later, which exposes overlaps. Arena tests that grow finish with reset(false), which
 * returns the heap blocks.
 */
#include "KivBase/Arena/FixedHeap.h"
#include "KivBase/Arena/LinearArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace Kiv::Base;

namespace {

// ---- Linear arena -----------------------------------------------------------

// Grow functions record their calls here.
std::vector<size_t> gGrowRequests;

// Grows for real after logging, so blocks come from the heap.
void countingGrow(LinearArena* arena, size_t bytes)
{
    gGrowRequests.push_back(bytes);
    LinearArena::growHeap(arena, bytes);
}

// Adds no block, which the arena has to treat as a failed growth.
void refusingGrow(LinearArena*, size_t bytes) { gGrowRequests.push_back(bytes); }

bool blockHolds(ArenaBlock* block, const void* p, size_t bytes)
{
    const uint8_t* start = block->data();
    const uint8_t* q = static_cast<const uint8_t*>(p);
    // A piece may end exactly at the block's end; zero bytes at the end also count as inside.
    return q >= start && q + bytes <= start + block->mCapacity;
}

ArenaBlock* blockOf(ArenaBlock* chain, const void* p, size_t bytes)
{
    for (; chain; chain = chain->mpNext)
        if (blockHolds(chain, p, bytes))
            return chain;
    return nullptr;
}

size_t chainLength(ArenaBlock* chain)
{
    size_t n = 0;
    for (; chain; chain = chain->mpNext)
        ++n;
    return n;
}

class LinearArenaTest : public testing::Test {
protected:
    // The log is shared by the tests in the process, so it is emptied before each one.
    void SetUp() override { gGrowRequests.clear(); }
};

} // namespace

TEST_F(LinearArenaTest, NoGrowAndNoBlocksGivesNull)
{
    LinearArena arena(nullptr, 1024);
    EXPECT_EQ(arena.allocate(1, 1), nullptr);
    LinearArena refusing(&refusingGrow, 1024);
    EXPECT_EQ(refusing.allocate(16, 8), nullptr);
    // Only the second arena has a grow function; it is asked once and not again after adding
    // nothing.
    EXPECT_EQ(gGrowRequests.size(), 1u);
}

TEST_F(LinearArenaTest, BumpsThroughTheCurrentBlock)
{
    LinearArena arena(&countingGrow, 1024);
    auto* a = static_cast<uint8_t*>(arena.allocate(10, 8));
    auto* b = static_cast<uint8_t*>(arena.allocate(10, 8));
    ASSERT_NE(a, nullptr);
    // The first 10 bytes end at offset 10, and 8-byte alignment moves the next piece to 16.
    EXPECT_EQ(b - a, 16);
    ASSERT_EQ(gGrowRequests, std::vector<size_t>{1024});
    ArenaBlock* block = arena.currentBlock();
    EXPECT_EQ(block->mCapacity, 1000u);
    EXPECT_EQ(a, block->data());
    // 10 bytes, 6 of padding and 10 more make 26; the capacity of 1,000 is the 1,024 asked for
    // less a 24-byte header.
    EXPECT_EQ(block->mFreeBytes, 1000u - 26u);
    arena.reset(false);
}

TEST_F(LinearArenaTest, RequestThatDoesNotFitOpensANewBlockForGood)
{
    LinearArena arena(&countingGrow, 1024);
    void* big = arena.allocate(900, 8);
    ArenaBlock* first = arena.currentBlock();
    void* next = arena.allocate(200, 8);
    ArenaBlock* second = arena.currentBlock();
    // 900 of 1,000 bytes are used, so 200 do not fit in the 100 left and a second block opens.
    ASSERT_NE(first, second);
    EXPECT_TRUE(blockHolds(first, big, 900));
    EXPECT_TRUE(blockHolds(second, next, 200));
    // Would still fit in the first block, yet lands in the current one.
    void* small = arena.allocate(50, 8);
    EXPECT_TRUE(blockHolds(second, small, 50));
    EXPECT_EQ(gGrowRequests.size(), 2u);
    arena.reset(false);
}

TEST_F(LinearArenaTest, KeepBlocksResetReusesWithoutGrowing)
{
    LinearArena arena(&countingGrow, 4096);
    std::vector<void*> firstCycle;
    // A block holds 4,096 - 24 = 4,072 bytes, room for one piece of 3,000 but not two, so three
    // pieces take three blocks.
    for (int i = 0; i < 3; ++i)
        firstCycle.push_back(arena.allocate(3000, 16));
    ASSERT_EQ(gGrowRequests.size(), 3u);

    arena.reset(true);
    EXPECT_EQ(arena.currentBlock(), nullptr);
    EXPECT_EQ(chainLength(arena.firstFreeBlock()), 3u);
    for (int i = 0; i < 3; ++i) {
        void* p = arena.allocate(3000, 16);
        // The free blocks may be reused in any order, so the address is looked up among all three.
        EXPECT_NE(std::find(firstCycle.begin(), firstCycle.end(), p), firstCycle.end());
    }
    EXPECT_EQ(gGrowRequests.size(), 3u);
    EXPECT_EQ(chainLength(arena.firstFreeBlock()), 0u);
    arena.reset(false);
    EXPECT_EQ(arena.firstFreeBlock(), nullptr);
}

TEST_F(LinearArenaTest, RequestLargerThanEveryFreeBlockGrows)
{
    LinearArena arena(&countingGrow, 256);
    arena.allocate(100, 8);
    arena.reset(true);
    void* big = arena.allocate(5000, 8);
    ASSERT_NE(big, nullptr);
    // The block of 256 offers 232 bytes; the new request is 5,000 plus the 24-byte header, above
    // the minimum of 256.
    EXPECT_EQ(gGrowRequests, (std::vector<size_t>{256, 5024}));
    EXPECT_EQ(chainLength(arena.firstFreeBlock()), 1u) << "the small block stays free";
    arena.reset(false);
}

TEST_F(LinearArenaTest, GrowRequestSizes)
{
    // The request is the larger of the minimum and the need, which is bytes + 24, plus alignment -
    // 1 when the alignment exceeds 8. 10 bytes need 34 and get the minimum of 1,024; 100 bytes at
    // 64 need 124 + 63 = 187.
    struct Case {
        size_t bytes;
        size_t alignment;
        uint32_t minimum;
        size_t request;
    };
    const Case cases[] = {
        {10, 8, 1024, 1024},
        {2000, 8, 1024, 2024},
        {100, 4, 0, 124},
        // Heap blocks only promise 8-byte alignment of their data area.
        {100, 64, 0, 124 + 63},
        {100, 16, 0, 124 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " at " << c.alignment);
        gGrowRequests.clear();
        LinearArena arena(&countingGrow, c.minimum);
        void* p = arena.allocate(c.bytes, c.alignment);
        ASSERT_NE(p, nullptr);
        // The spare bytes in the request make this hold wherever the heap places the block.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        EXPECT_EQ(gGrowRequests, std::vector<size_t>{c.request});
        arena.reset(false);
    }
}

TEST_F(LinearArenaTest, HugeRequestIsRefused)
{
    LinearArena arena(&countingGrow, 1024);
    EXPECT_EQ(arena.allocate(size_t{1} << 33, 8), nullptr);
    // Fits in 32 bits by itself, but not with the header: 4,294,967,285 + 24 passes the limit of
    // 4,294,967,295.
    EXPECT_EQ(arena.allocate(UINT32_MAX - 10, 8), nullptr);
    // Both are refused before the grow function is called.
    EXPECT_TRUE(gGrowRequests.empty());
}

TEST_F(LinearArenaTest, SupplierBlocksSurviveFullReset)
{
    alignas(16) static uint8_t storage[512];
    auto* own = reinterpret_cast<ArenaBlock*>(storage);
    // A null mpRelease marks a block that a full reset keeps instead of giving it back.
    own->mpRelease = nullptr;
    own->mpNext = nullptr;
    // 512 - 24 = 488 bytes: one piece of 400 fits, a second does not.
    own->mCapacity = sizeof(storage) - ArenaBlock::kHeaderSize;
    own->mFreeBytes = own->mCapacity;

    LinearArena arena(&countingGrow, 1024);
    arena.pushFreeBlock(own);
    void* a = arena.allocate(400, 8);
    EXPECT_TRUE(blockHolds(own, a, 400));
    void* b = arena.allocate(400, 8); // from the heap
    EXPECT_FALSE(blockHolds(own, b, 400));
    ASSERT_EQ(gGrowRequests.size(), 1u);

    arena.reset(false); // the heap block goes back to the heap (ASan checks)
    EXPECT_EQ(arena.currentBlock(), nullptr);
    ASSERT_EQ(arena.firstFreeBlock(), own);
    EXPECT_EQ(own->mpNext, nullptr);
    EXPECT_EQ(own->mFreeBytes, own->mCapacity);
    // The kept block is empty again, so the same request gets the same address.
    EXPECT_EQ(arena.allocate(400, 8), a);
    arena.reset(false);
}

// Random request sizes and alignments over several keep-blocks cycles: every
// result is aligned, lies inside a used block and overlaps no other result of
// its cycle (each is filled with its own byte and checked at the cycle's end).
TEST_F(LinearArenaTest, RandomCyclesKeepInvariants)
{
    // A fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    LinearArena arena(&countingGrow, 2048);
    const size_t alignments[] = {1, 2, 4, 8, 16, 32, 64};
    for (int cycle = 0; cycle < 20; ++cycle) {
        struct Piece {
            uint8_t* p;
            size_t bytes;
            uint8_t fill;
        };
        std::vector<Piece> pieces;
        for (int i = 0; i < 200; ++i) {
            // 0 to 699 bytes; a request for zero bytes must also give an address.
            const size_t bytes = random() % 700;
            const size_t alignment = alignments[random() % 7];
            auto* p = static_cast<uint8_t*>(arena.allocate(bytes, alignment));
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
            // The chain that starts at the current block holds the used blocks of this cycle.
            ASSERT_NE(blockOf(arena.currentBlock(), p, bytes), nullptr);
            const uint8_t fill = static_cast<uint8_t>(random());
            std::memset(p, fill, bytes);
            pieces.push_back({p, bytes, fill});
        }
        // Checked after the last allocation, so a later piece written over an earlier one shows
        // up.
        for (const Piece& piece : pieces)
            for (size_t k = 0; k < piece.bytes; ++k)
                ASSERT_EQ(piece.p[k], piece.fill);

        // The log is not cleared between cycles, so its length is the number of blocks grown so
        // far; used and free blocks together must match it.
        const size_t blocks = chainLength(arena.currentBlock()) + chainLength(arena.firstFreeBlock());
        EXPECT_EQ(blocks, gGrowRequests.size()) << "every grown block is in one chain";
        arena.reset(true);
        EXPECT_EQ(chainLength(arena.firstFreeBlock()), blocks);
    }
    arena.reset(false);
    EXPECT_EQ(arena.firstFreeBlock(), nullptr);
}

// ---- Fixed heap -------------------------------------------------------------

namespace {

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct Live {
    uint8_t* p;
    uint32_t size;
    uint32_t alignment;
    uint8_t fill;
};

// Walks the blocks and the free list and checks every heap invariant, and that
// each live allocation sits in an allocated block of its own.
testing::AssertionResult heapIsValid(const FixedHeap& heap, const std::vector<Live>& live)
{
    // Blocks begin at the first 16-byte boundary in the buffer.
    const uintptr_t start = (addr(heap.buffer()) + 15) & ~uintptr_t{15};
    const uintptr_t end = addr(heap.blocksEnd());
    FixedHeapBlock* first = heap.firstBlock();
    if (!first)
        return testing::AssertionFailure() << "no first block";
    // 16 bytes below the first block are too few for a block of their own, so an allocated first
    // block may start one granule late; a free one must have taken them back.
    if (addr(first) != start && !(addr(first) == start + 16 && !first->isFree()))
        return testing::AssertionFailure() << "first block at offset " << addr(first) - start;

    std::vector<FixedHeapBlock*> freeBlocks;
    std::set<uintptr_t> allocated;
    uint32_t previousGranules = 0;
    bool previousFree = false;
    uintptr_t at = addr(first);
    while (at < end) {
        auto* block = reinterpret_cast<FixedHeapBlock*>(at);
        const uint32_t granules = block->mSizeWord & FixedHeapBlock::kSizeMask;
        // A granule is 16 bytes; the smallest block is a 16-byte header and 16 bytes of data.
        if (granules < 2)
            return testing::AssertionFailure() << "block of " << granules << " granules at " << at - start;
        // mPrevSize is the size of the block below in granules, 0 for the first block.
        if (block->mPrevSize != previousGranules)
            return testing::AssertionFailure() << "previous size " << block->mPrevSize << " instead of "
                                               << previousGranules << " at " << at - start;
        // The tag is the low 32 bits of the block's own address.
        if (block->mTag != static_cast<uint32_t>(at))
            return testing::AssertionFailure() << "tag at " << at - start;
        if (block->isFree()) {
            // Releasing merges neighbours, so two free blocks in a row mean a missed merge.
            if (previousFree)
                return testing::AssertionFailure() << "adjacent free blocks at " << at - start;
            freeBlocks.push_back(block);
        } else {
            allocated.insert(at);
        }
        previousFree = block->isFree();
        previousGranules = granules;
        at += granules * 16u;
    }
    if (at != end)
        return testing::AssertionFailure() << "blocks overrun the buffer's end by " << at - end;

    std::vector<FixedHeapBlock*> listed;
    uint32_t backLink = FixedHeapBlock::kNone;
    for (FixedHeapBlock* block = heap.freeListHead(); block;) {
        if (block->prevFree() != backLink)
            return testing::AssertionFailure() << "broken back link in the free list";
        listed.push_back(block);
        // Stops a list that loops back on itself, which would otherwise be walked for ever.
        if (listed.size() > freeBlocks.size())
            return testing::AssertionFailure() << "free list longer than the free blocks";
        // Free-list links are 32-bit offsets from the buffer, not pointers.
        backLink = static_cast<uint32_t>(block->address() - heap.buffer());
        block = block->mNextFree == FixedHeapBlock::kNone
                    ? nullptr
                    : reinterpret_cast<FixedHeapBlock*>(heap.buffer() + block->mNextFree);
    }
    // Vector comparison covers the order as well, so the list must run from low to high addresses.
    if (listed != freeBlocks)
        return testing::AssertionFailure() << "free list (" << listed.size() << ") does not match the "
                                           << freeBlocks.size() << " free blocks in address order";

    std::set<uintptr_t> owners;
    for (const Live& l : live) {
        const uintptr_t header = addr(l.p) - 16;
        if (!allocated.count(header))
            return testing::AssertionFailure() << "allocation without an allocated block";
        if (!owners.insert(header).second)
            return testing::AssertionFailure() << "two allocations share a block";
        auto* block = reinterpret_cast<FixedHeapBlock*>(header);
        if (l.size > block->bytes() - 16)
            return testing::AssertionFailure() << "allocation runs past its block";
        if (addr(l.p) % std::max<uint32_t>(l.alignment, 16) != 0)
            return testing::AssertionFailure() << "misaligned allocation";
    }
    // Each live allocation has a distinct allocated block by now, so equal counts mean that no
    // allocated block is left over.
    if (owners.size() != allocated.size())
        return testing::AssertionFailure() << allocated.size() - owners.size() << " allocated blocks nobody holds";
    return testing::AssertionSuccess();
}

bool isOneFreeBlock(const FixedHeap& heap)
{
    FixedHeapBlock* head = heap.freeListHead();
    const uintptr_t start = (addr(heap.buffer()) + 15) & ~uintptr_t{15};
    return head && head == heap.firstBlock() && addr(head) == start && head->mNextFree == FixedHeapBlock::kNone &&
           addr(head) + head->bytes() == addr(heap.blocksEnd());
}

} // namespace

TEST(FixedHeap, InitAlignsTheFirstBlock)
{
    alignas(16) static uint8_t buffer[1024];
    for (uint32_t offset : {0u, 1u, 8u, 15u}) {
        SCOPED_TRACE(offset);
        FixedHeap heap;
        heap.init(buffer + offset, 1000);
        // Offset 0 is aligned already; 1, 8 and 15 all round up to 16.
        ASSERT_EQ(addr(heap.firstBlock()), addr(buffer) + (offset ? 16 : 0));
        EXPECT_EQ(heap.freeListHead(), heap.firstBlock());
        // The end is rounded down: offset 0 ends at 992 and offset 15, with 1,015, at 1,008.
        EXPECT_EQ(addr(heap.blocksEnd()), (addr(buffer) + offset + 1000) & ~uintptr_t{15});
        EXPECT_TRUE(heapIsValid(heap, {}));
    }
}

TEST(FixedHeap, ClearAndTinyBuffers)
{
    FixedHeap heap;
    EXPECT_EQ(heap.buffer(), nullptr);
    EXPECT_EQ(heap.allocate(16, 16), nullptr);

    alignas(16) static uint8_t buffer[64];
    heap.init(buffer + 1, 40); // 16..32: one granule, too small for a block
    EXPECT_EQ(heap.freeListHead(), nullptr);
    EXPECT_EQ(heap.allocate(1, 16), nullptr);

    heap.init(buffer, 64);
    heap.clear();
    EXPECT_EQ(heap.buffer(), nullptr);
    EXPECT_EQ(heap.firstBlock(), nullptr);
    EXPECT_EQ(heap.freeListHead(), nullptr);
    EXPECT_EQ(heap.size(), 0u);
}

TEST(FixedHeap, Owns)
{
    alignas(16) static uint8_t buffer[256];
    FixedHeap heap;
    heap.init(buffer + 4, 200);
    struct Case {
        const uint8_t* p;
        bool owned;
    };
    // Ownership goes by the raw buffer, 4 to 203, including the bytes below the first aligned
    // block.
    const Case cases[] = {
        {buffer + 3, false}, {buffer + 4, true}, {buffer + 100, true}, {buffer + 203, true}, {buffer + 204, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heap.owns(c.p), c.owned) << c.p - buffer;
}

TEST(FixedHeap, TwoBlocksReleasedInEitherOrderLeaveOneFreeBlock)
{
    alignas(16) static uint8_t buffer[1024];
    // a takes [896, 1024) and b [672, 896), above the free [0, 672). Released first, a stays
    // separate until b joins the free space on both sides; with b first, b merges downwards and a
    // follows.
    for (bool firstFirst : {true, false}) {
        SCOPED_TRACE(firstFirst);
        FixedHeap heap;
        heap.init(buffer, sizeof(buffer));
        void* a = heap.allocate(100, 16);
        void* b = heap.allocate(200, 16);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(heapIsValid(heap, {{static_cast<uint8_t*>(a), 100, 16, 0}, {static_cast<uint8_t*>(b), 200, 16, 0}}));
        heap.free(firstFirst ? a : b);
        heap.free(firstFirst ? b : a);
        EXPECT_TRUE(heapIsValid(heap, {}));
        EXPECT_TRUE(isOneFreeBlock(heap));
    }
}

TEST(FixedHeap, CarvesFromTheTop)
{
    alignas(16) static uint8_t buffer[512];
    FixedHeap heap;
    heap.init(buffer, sizeof(buffer));
    auto* a = static_cast<uint8_t*>(heap.allocate(16, 16));
    // 16 bytes and the 16-byte header take [480, 512), so the data starts at 496.
    EXPECT_EQ(a, buffer + 512 - 16);
    auto* b = static_cast<uint8_t*>(heap.allocate(20, 16)); // rounded up to 32 bytes of data
    // 32 + 16 = 48 bytes take [432, 480), with the data 16 bytes above the start.
    EXPECT_EQ(b, buffer + 448);
    EXPECT_EQ(heap.freeListHead(), heap.firstBlock());
    EXPECT_EQ(heap.firstBlock()->bytes(), 512u - 32 - 48);
}

TEST(FixedHeap, SliverBelowTheFirstBlockIsTakenBackOnRelease)
{
    alignas(16) static uint8_t buffer[256];
    FixedHeap heap;
    heap.init(buffer, sizeof(buffer));
    // User data at 32: 16 bytes remain below the header, too few for a block.
    auto* p = static_cast<uint8_t*>(heap.allocate(224, 16));
    ASSERT_EQ(p, buffer + 32);
    EXPECT_EQ(addr(heap.firstBlock()), addr(buffer + 16));
    EXPECT_EQ(heap.freeListHead(), nullptr);
    EXPECT_EQ(heap.firstBlock()->bytes(), 240u);
    EXPECT_TRUE(heapIsValid(heap, {{p, 224, 16, 0}}));
    // The sliver is in no free block, so nothing can be allocated.
    EXPECT_EQ(heap.allocate(1, 16), nullptr);

    heap.free(p);
    EXPECT_TRUE(heapIsValid(heap, {}));
    EXPECT_TRUE(isOneFreeBlock(heap));
}

TEST(FixedHeap, SliverJoinsTheAllocatedBlockBelow)
{
    alignas(16) static uint8_t buffer[256];
    FixedHeap heap;
    heap.init(buffer, sizeof(buffer));
    auto* top = static_cast<uint8_t*>(heap.allocate(16, 16));     // [224, 256)
    auto* middle = static_cast<uint8_t*>(heap.allocate(160, 16)); // [48, 224), free [0, 48)
    auto* bottom = static_cast<uint8_t*>(heap.allocate(16, 16));  // [16, 48), sliver [0, 16) outside
    ASSERT_EQ(middle, buffer + 64);
    ASSERT_EQ(bottom, buffer + 32);
    heap.free(middle); // free [48, 224) between two allocated blocks

    // User data at 80 leaves 16 bytes below the header: they go to the bottom block.
    auto* p = static_cast<uint8_t*>(heap.allocate(144, 16));
    // 160 bytes taken from the top of the free 176 give [64, 224); [48, 64) is left and lengthens
    // the bottom block from 32 to 48 bytes.
    ASSERT_EQ(p, buffer + 80);
    auto* bottomHeader = reinterpret_cast<FixedHeapBlock*>(bottom - 16);
    EXPECT_EQ(bottomHeader->bytes(), 48u);
    EXPECT_EQ(heap.freeListHead(), nullptr);
    EXPECT_TRUE(heapIsValid(heap, {{top, 16, 16, 0}, {bottom, 16, 16, 0}, {p, 144, 16, 0}}));

    for (uint8_t* q : {p, top, bottom})
        heap.free(q);
    EXPECT_TRUE(isOneFreeBlock(heap));
}

TEST(FixedHeap, AlignmentsAndSmallSizes)
{
    alignas(16) static uint8_t buffer[8192];
    struct Case {
        uint32_t size;
        uint32_t alignment;
    };
    // Alignments below 16, and 0, still give 16-byte aligned data, and size 0 gives a block.
    const Case cases[] = {{0, 0}, {1, 1}, {15, 8}, {16, 16}, {17, 32}, {100, 64}, {5, 256}, {300, 1024}};
    FixedHeap heap;
    heap.init(buffer + 8, sizeof(buffer) - 8);
    std::vector<Live> live;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.alignment);
        auto* p = static_cast<uint8_t*>(heap.allocate(c.size, c.alignment));
        ASSERT_NE(p, nullptr);
        live.push_back({p, c.size, c.alignment, 0});
        ASSERT_TRUE(heapIsValid(heap, live));
    }
    for (const Live& l : live)
        heap.free(l.p);
    heap.free(nullptr);
    EXPECT_TRUE(isOneFreeBlock(heap));
}

TEST(FixedHeap, ExhaustionAndReuse)
{
    alignas(16) static uint8_t buffer[1024];
    FixedHeap heap;
    heap.init(buffer, sizeof(buffer));
    // The header needs 16 bytes too, so a request for the entire buffer cannot fit.
    EXPECT_EQ(heap.allocate(1024, 16), nullptr);
    // Rounding this size up to 16 in 32 bits would wrap to 0, so it must be refused first.
    EXPECT_EQ(heap.allocate(UINT32_MAX, 16), nullptr);
    std::vector<void*> blocks;
    while (void* p = heap.allocate(48, 16))
        blocks.push_back(p);
    // 48 + 16 = 64 bytes each, so 16 blocks fill the buffer exactly.
    EXPECT_EQ(blocks.size(), 1024u / 64);
    heap.free(blocks[3]);
    // The released block is the only free one and fits exactly.
    EXPECT_EQ(heap.allocate(48, 16), blocks[3]);
}

// Seeded random allocations and releases: after every step the blocks tile
// the buffer, no free blocks touch, the free list is ordered, and every live
// allocation keeps its contents.
TEST(FixedHeap, RandomSequenceKeepsInvariants)
{
    // The 16 extra bytes leave room for the start offset of 5.
    static uint8_t buffer[65536 + 16];
    std::mt19937 random(7);
    const uint32_t alignments[] = {0, 4, 16, 32, 64, 128};
    for (uint32_t offset : {0u, 5u}) {
        SCOPED_TRACE(offset);
        FixedHeap heap;
        heap.init(buffer + offset, 65536);
        std::vector<Live> live;
        for (int step = 0; step < 3000; ++step) {
            // About 45 in 100 steps release; above 60 live allocations a release is forced.
            const bool release = !live.empty() && (random() % 100 < 45 || live.size() > 60);
            if (release) {
                const size_t index = random() % live.size();
                const Live l = live[index];
                for (uint32_t k = 0; k < l.size; ++k)
                    ASSERT_EQ(l.p[k], l.fill) << "allocation overwritten";
                heap.free(l.p);
                live.erase(live.begin() + static_cast<ptrdiff_t>(index));
            } else {
                const uint32_t size = random() % 3000;
                const uint32_t alignment = alignments[random() % 6];
                auto* p = static_cast<uint8_t*>(heap.allocate(size, alignment));
                if (!p)
                    continue; // full for now
                ASSERT_TRUE(heap.owns(p));
                const uint8_t fill = static_cast<uint8_t>(random());
                std::memset(p, fill, size);
                live.push_back({p, size, alignment, fill});
            }
            ASSERT_TRUE(heapIsValid(heap, live)) << "after step " << step;
        }
        // A random order of release makes blocks merge with free neighbours below, above and on
        // both sides.
        std::shuffle(live.begin(), live.end(), random);
        for (const Live& l : live)
            heap.free(l.p);
        EXPECT_TRUE(isOneFreeBlock(heap));
    }
}
