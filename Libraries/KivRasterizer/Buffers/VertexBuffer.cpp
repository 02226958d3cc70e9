/*
 * Keeps vertex streams as owned byte arrays, with a table of attributes that refer to them by
 * stream number. Streams come first: setAttribute refuses a stream that createBuffer has not
 * added, and map hands out bytes only between lock and unlock.
 */
#include "KivRasterizer/Buffers/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Rasterizer {

bool VertexBuffer::createBuffer(const void* data, uint32_t byteSize, uint8_t usage, uint32_t stride)
{
    if (mStreams.size() >= kMaxStreams)
        return false;
    Stream& stream = mStreams.emplace_back();
    // A zero-size stream still gets one byte, so map returns a non-null pointer for it once it is
    // locked.
    stream.mpBytes.reset(new uint8_t[byteSize ? byteSize : 1]);
    stream.mSize = byteSize;
    if (data && byteSize)
        std::memcpy(stream.mpBytes.get(), data, byteSize);
    stream.mStride = stride;
    stream.mUsage = usage;
    return true;
}

bool VertexBuffer::setAttribute(uint8_t slot, uint8_t stream, uint8_t format, uint8_t components, uint32_t offset,
                                bool updateStride)
{
    if (slot >= kMaxAttributes || stream >= mStreams.size())
        return false;
    mAttributes[slot] = VertexAttribute{slot, stream, format, components, offset};
    mAttributeMask |= 1u << slot;
    // Counts four bytes per component and never shrinks: two components at offset 16 need a stride
    // of 16 + 2 * 4 = 24.
    if (updateStride)
        mStreams[stream].mStride = std::max(mStreams[stream].mStride, offset + components * 4u);
    return true;
}

void VertexBuffer::lock(uint32_t streamMask, int32_t)
{
    for (uint32_t index = 0; index < mStreams.size(); ++index) {
        if (streamMask & (1u << index))
            mStreams[index].mbLocked = true;
    }
}

void* VertexBuffer::map(uint32_t stream)
{
    if (stream >= mStreams.size() || !mStreams[stream].mbLocked)
        return nullptr;
    return mStreams[stream].mpBytes.get();
}

void VertexBuffer::unlock(uint32_t streamMask, int32_t)
{
    for (uint32_t index = 0; index < mStreams.size(); ++index) {
        if (streamMask & (1u << index))
            mStreams[index].mbLocked = false;
    }
}

} // namespace Kiv::Rasterizer
