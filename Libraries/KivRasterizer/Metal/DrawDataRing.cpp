/*
 * Hands out space for per-draw constants by moving a cursor through the current buffer. At the end
 * of a frame advance sends that buffer in flight and looks for a free one, and the frame's
 * completion block rewinds the cursor and frees the buffer. The atomic state of each record is
 * what the frame thread and the completion thread share.
 */
#include "KivRasterizer/Metal/DrawDataRing.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MetalDevice.h"

#include <cstdio>

namespace Kiv::Rasterizer {

bool DrawDataRing::create(uint32_t count, uint32_t size)
{
    destroy();
    Kiv::Platform::MTLDevice* device = metalDevice();
    if (!device || count == 0)
        return false;
    mCount = count < kDrawDataBufferCount ? count : kDrawDataBufferCount;
    mSize = size;
    for (uint32_t i = 0; i < mCount; ++i) {
        Record& record = mRecords[i];
        record.mpBuffer = device->newBufferWithLength(size, Kiv::Platform::kMTLResourceStorageModeShared);
        if (!record.mpBuffer) {
            KIV_LOG(Kiv::Base::kLogError, "Metal: draw-data buffer %u of %u bytes cannot be made", i, size);
            destroy();
            return false;
        }
        char label[24];
        std::snprintf(label, sizeof label, "DrawData%u", i);
        record.mpBuffer->setLabel(label);
        record.mpBase = static_cast<uint8_t*>(record.mpBuffer->contents());
        record.mpCursor = record.mpBase;
        record.mState.store(kFree);
    }
    mRecords[0].mState.store(kCurrent);
    mCurrent = 0;
    return true;
}

uint32_t DrawDataRing::usedBytes() const
{
    if (mCount == 0)
        return 0;
    const Record& record = mRecords[mCurrent];
    return uint32_t(record.mpCursor - record.mpBase);
}

void* DrawDataRing::allocate(uint32_t bytes, uint32_t vertexIndex, uint32_t fragmentIndex, bool exact)
{
    if (mCount == 0)
        return nullptr;
    Record& record = mRecords[mCurrent];
    // Rounds the cursor up to 16 bytes: with 100 bytes used the range starts at 112, and 64 bytes
    // more leave the cursor at 176.
    const size_t start = (size_t(record.mpCursor - record.mpBase) + 15) & ~size_t(15);
    // start is compared first, because mSize - start is unsigned and would wrap if rounding passed
    // the end. A refused range does not move the cursor, so a smaller draw may still fit.
    if (start > mSize || mSize - start < bytes) {
        if (!mbWarned) {
            KIV_LOG(Kiv::Base::kLogWarning, "Metal: %u bytes of draw data do not fit the frame's %u; the draw is skipped",
                    bytes, mSize);
            mbWarned = true;
        }
        return nullptr;
    }
    record.mpCursor = record.mpBase + start + bytes;
    // Without an open encoder the range is still handed out, just not bound.
    if (Kiv::Platform::MTLRenderCommandEncoder* encoder = getCurrentEncoder()) {
        const size_t shown = exact ? bytes : 0;
        encoder->setVertexBuffer(record.mpBuffer, start, vertexIndex, shown);
        encoder->setFragmentBuffer(record.mpBuffer, start, fragmentIndex, shown);
    }
    return record.mpBase + start;
}

void DrawDataRing::advance()
{
    if (mCount == 0)
        return;
    Record& record = mRecords[mCurrent];
    const uint32_t used = uint32_t(record.mpCursor - record.mpBase);
    if (used > mHighest)
        mHighest = used;
    // Marked in flight before the completion is registered; the other way round, an early
    // completion's kFree could be overwritten.
    record.mState.store(kInFlight);
    Record* inFlight = &record;
    addFrameCompletion([inFlight](Kiv::Platform::MTLCommandBuffer*) {
        inFlight->mpCursor = inFlight->mpBase;
        // The release store pairs with the acquire load in the search below, so whoever sees kFree
        // also sees the rewound cursor.
        inFlight->mState.store(kFree, std::memory_order_release);
    });
    // The search starts after the current buffer and ends with it: with four buffers and 2
    // current, it looks at 3, 0, 1 and 2.
    for (uint32_t step = 1; step <= mCount; ++step) {
        const uint32_t index = (mCurrent + step) % mCount;
        if (mRecords[index].mState.load(std::memory_order_acquire) == kFree) {
            mRecords[index].mState.store(kCurrent);
            mCurrent = index;
            break;
        }
    }
    mbWarned = false;
}

void DrawDataRing::destroy()
{
    // Walks every record, not just mCount of them, so it also clears up after a create that
    // stopped halfway.
    for (Record& record : mRecords) {
        record.mpBuffer.reset();
        record.mpBase = nullptr;
        record.mpCursor = nullptr;
        record.mState.store(kFree);
    }
    mCount = 0;
    mCurrent = 0;
    mHighest = 0;
}

} // namespace Kiv::Rasterizer
