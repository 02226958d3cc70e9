/*
 * Checks a heap that moves its blocks to close gaps and tells the owners where their data went.
 * Each case builds its own small heap through HeapFixture, which gives the heap an Owner with
 * every request and fills the block with that owner's byte. The heap calls recordMove when it
 * moves a block, so an Owner's pointer stays current through later allocations and frees. Expected
 * addresses and free sizes follow from the layout: a header, then the data, block after block from
 * the start of the region.
 */
#include "KivRasterizer/Animation/AnimHeap.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

// Bytes in front of each block's data. The figures written out below, such as 216 bytes free, hold
// for a header of 24.
constexpr uint32_t kHeader = AnimHeap::kHeaderSize;

// A block's owner: where its data is and the byte it was filled with.
struct Owner {
    // Null marks an owner without a block, either freed or never served, and expectIntact passes
    // over it.
    uint8_t* mpData = nullptr;
    uint32_t mSize = 0;
    uint8_t mFill = 0;
    int mMoves = 0;
};

// The heap passes back the owner pointer given to allocate, together with the block's new data
// address.
void recordMove(void* owner, void* data)
{
    auto* o = static_cast<Owner*>(owner);
    o->mpData = static_cast<uint8_t*>(data);
    ++o->mMoves;
}

// A heap over a small region, with owners that fill their blocks so that a
// move that loses bytes shows.
class HeapFixture {
public:
    // Storage of 64-bit words gives the region 8-byte alignment. The extra word covers sizes that
    // are not a multiple of 8, and the heap is told just the requested size.
    explicit HeapFixture(uint32_t size) : mRegion(size / 8 + 1)
    {
        mHeap.init(mRegion.data(), size, recordMove);
        // The heap keeps pointers to these records, so the vector must not reallocate. A fixture
        // therefore has room for 16 allocate calls, failed ones included.
        mOwners.reserve(16);
    }

    uint8_t* regionStart() { return reinterpret_cast<uint8_t*>(mRegion.data()); }

    Owner* allocate(uint32_t size)
    {
        // The record comes first because the heap needs its address. If the request fails, it
        // stays behind with a null pointer.
        mOwners.push_back(Owner{});
        Owner* owner = &mOwners.back();
        owner->mpData = static_cast<uint8_t*>(mHeap.allocate(size, owner));
        if (!owner->mpData)
            return nullptr;
        owner->mSize = size;
        // The byte differs from owner to owner, 0x41 for the first and 0x42 for the second, so
        // swapped blocks show as well as damaged ones.
        owner->mFill = static_cast<uint8_t>(0x40 + mOwners.size());
        std::memset(owner->mpData, owner->mFill, size);
        return owner;
    }

    void free(Owner* owner)
    {
        // This call may slide another block down and update that block's Owner through recordMove.
        // The freed owner gets no such update, so its pointer is cleared by hand.
        mHeap.free(owner->mpData);
        owner->mpData = nullptr;
    }

    // Every live owner still finds its own bytes.
    void expectIntact() const
    {
        for (const Owner& owner : mOwners) {
            if (!owner.mpData)
                continue;
            // Covers the requested size, not the padding added by rounding.
            for (uint32_t i = 0; i < owner.mSize; ++i)
                ASSERT_EQ(owner.mpData[i], owner.mFill) << "byte " << i;
        }
    }

    std::vector<uint64_t> mRegion;
    AnimHeap mHeap;
    std::vector<Owner> mOwners;
};

struct HeapCase {
    const char* mName;
    std::function<void()> mRun;
};

TEST(AnimHeap, CompactsAsBlocksComeAndGo)
{
    const HeapCase cases[] = {
        {"a free slides the next block down at once, the next allocation the one after",
         [] {
             HeapFixture f(1024);
             Owner* a = f.allocate(64);
             Owner* b = f.allocate(64);
             Owner* c = f.allocate(64);
             uint8_t* aData = a->mpData;
             uint8_t* cData = c->mpData;
             // A free performs one compaction step: b drops into a's place and the gap moves up
             // behind it. c stays until the allocation of d performs the next step.
             f.free(a);
             EXPECT_EQ(b->mpData, aData);
             EXPECT_EQ(b->mMoves, 1);
             EXPECT_EQ(c->mpData, cData);
             f.expectIntact();
             Owner* d = f.allocate(16);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(c->mpData, b->mpData + 64 + kHeader);
             EXPECT_EQ(c->mMoves, 1);
             EXPECT_EQ(d->mpData, c->mpData + 64 + kHeader);
             f.expectIntact();
         }},
        {"a request above every free block but within the free total less a header compacts fully",
         [] {
             HeapFixture f(5 * (64 + kHeader) + 40);
             Owner* a = f.allocate(64);
             Owner* b = f.allocate(64);
             Owner* c = f.allocate(64);
             Owner* d = f.allocate(64);
             Owner* e = f.allocate(64);
             f.free(a); // b slides down
             f.free(c); // merges with the hole b left
             ASSERT_EQ(f.mHeap.usage().mLargestFree, 2 * (64 + kHeader));
             ASSERT_EQ(f.mHeap.usage().mFreeBytes, 2 * (64 + kHeader) + 40);
             // The heap has 5 * 88 + 40 = 480 bytes, of which 216 are free, the largest piece
             // being 176. A request of 192 plus its header needs exactly those 216, so b, d and e
             // must close up first.
             const uint32_t size = 2 * (64 + kHeader) + 40 - kHeader;
             Owner* big = f.allocate(size);
             ASSERT_NE(big, nullptr);
             EXPECT_EQ(b->mpData, f.regionStart() + kHeader);
             EXPECT_EQ(d->mpData, b->mpData + 64 + kHeader);
             EXPECT_EQ(e->mpData, d->mpData + 64 + kHeader);
             EXPECT_EQ(big->mpData, e->mpData + 64 + kHeader);
             EXPECT_GE(d->mMoves, 1);
             EXPECT_GE(e->mMoves, 1);
             EXPECT_EQ(f.mHeap.usage().mFreeBytes, 0u);
             f.expectIntact();
         }},
        {"an extent of size + 24 to size + 48 is taken whole, size + 56 is split",
         [] {
             const struct {
                 uint32_t mExtra;
                 uint32_t mFreeAfter;
             } rows[] = {{kHeader, 0}, {kHeader + 8, 0}, {kHeader + 24, 0}, {kHeader + 32, 32}};
             // After the block of 64 + 24 bytes, 0, 8, 24 or 32 bytes are left over. 24 would hold
             // a header and no data, so the block absorbs it; 32 holds a header and 8 bytes and
             // becomes a free block. Free sizes include the header.
             for (const auto& row : rows) {
                 SCOPED_TRACE(row.mExtra);
                 HeapFixture f(64 + row.mExtra);
                 ASSERT_NE(f.allocate(64), nullptr);
                 EXPECT_EQ(f.mHeap.usage().mFreeBytes, row.mFreeAfter);
                 EXPECT_EQ(f.mHeap.usage().mUsedBlocks, 1u);
             }
         }},
        {"sizes are rounded up to 8, so every header stays aligned",
         [] {
             HeapFixture f(1024);
             Owner* a = f.allocate(1);
             Owner* b = f.allocate(13);
             // A request for 0 bytes still gets a block of its own, a bare header, so d's header
             // starts right at c's data address.
             Owner* c = f.allocate(0);
             Owner* d = f.allocate(8);
             EXPECT_EQ(b->mpData, a->mpData + 8 + kHeader);
             EXPECT_EQ(c->mpData, b->mpData + 16 + kHeader);
             EXPECT_EQ(d->mpData, c->mpData + kHeader);
             f.free(a);
             f.free(c);
             f.expectIntact();
         }},
        {"two adjacent free blocks merge in the next step",
         [] {
             HeapFixture f(1024);
             f.allocate(64);
             f.allocate(64);
             Owner* c = f.allocate(64);
             Owner* d = f.allocate(64);
             f.free(c); // d slides into c's place; its old extent is free before the rest
             // The rest is 1024 - 4 * 88 = 672 bytes. The 88 bytes d left lie just before it but
             // still count separately, until one step joins them to 760.
             const uint32_t rest = 1024 - 4 * (64 + kHeader);
             ASSERT_EQ(f.mHeap.usage().mLargestFree, rest);
             f.mHeap.compactStep();
             EXPECT_EQ(f.mHeap.usage().mLargestFree, rest + 64 + kHeader);
             const int movesBefore = d->mMoves;
             // 736 bytes plus the header take the joined 760 exactly. No gap lies below d, so it
             // must not move again.
             Owner* fill = f.allocate(rest + 64);
             ASSERT_NE(fill, nullptr);
             EXPECT_EQ(fill->mpData, d->mpData + 64 + kHeader);
             EXPECT_EQ(d->mMoves, movesBefore);
             f.expectIntact();
         }},
        {"a request that cannot be met reports the heap as a Warning and leaves it compacted",
         [] {
             HeapFixture f(5 * (64 + kHeader) + 40);
             const uint32_t instances = 7;
             const uint32_t resources = 3;
             // The counts are passed by address, and their values appear in the message as clips
             // and cliprscs.
             f.mHeap.setPoolCounts(&instances, &resources);
             Owner* a = f.allocate(64);
             Owner* b = f.allocate(64);
             Owner* c = f.allocate(64);
             Owner* d = f.allocate(64);
             Owner* e = f.allocate(64);
             f.free(a);
             f.free(c);
             // Capture starts after the frees, so the single message expected comes from the
             // failed request.
             Kiv::Testing::LogCapture log;
             // 1000 bytes exceed the whole heap of 480. The message gives 216 both as free and as
             // largest free, so compaction came before the report.
             EXPECT_EQ(f.allocate(1000), nullptr);
             ASSERT_EQ(log.count(), 1u);
             EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
             EXPECT_EQ(log.messages()[0].text, "AnimationManager alloc of 1000 bytes failed. Free: 216, num allocs: "
                                               "3, largest free: 216, clips: 7, cliprscs: 3");
             EXPECT_EQ(b->mpData, f.regionStart() + kHeader);
             EXPECT_EQ(d->mpData, b->mpData + 64 + kHeader);
             EXPECT_EQ(e->mpData, d->mpData + 64 + kHeader);
             f.expectIntact();
         }},
        {"a free of an address the heap did not give is ignored",
         [] {
             HeapFixture f(1024);
             Owner* a = f.allocate(64);
             // This address is inside a live block but is not where its data starts.
             f.mHeap.free(a->mpData + 8);
             f.mHeap.free(nullptr);
             uint8_t outside[32];
             // The place where a header would be for this address is the start of the local array,
             // outside the region.
             f.mHeap.free(outside + kHeader);
             EXPECT_EQ(f.mHeap.usage().mUsedBlocks, 1u);
             EXPECT_TRUE(f.mHeap.ownsData(a->mpData));
             f.expectIntact();
         }},
    };
    for (const HeapCase& c : cases) {
        SCOPED_TRACE(c.mName);
        c.mRun();
    }
}

} // namespace
