/*
 * Fills an index record and reads indices back, widening 8-bit sources to 16 bits so that readers
 * meet only two element sizes, told apart by the size code.
 */
#include "KivRasterizer/Buffers/IndexBuffer.h"

#include <cstring>

namespace Kiv::Rasterizer {

uint32_t IndexBufferRecord::indexAt(uint32_t index) const
{
    if (mSizeCode == 2) {
        uint32_t value;
        // memcpy reads the value without assuming that the byte vector is aligned for it; the
        // caller keeps index below mCount.
        std::memcpy(&value, mBytes.data() + index * 4u, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, mBytes.data() + index * 2u, 2);
    return value;
}

namespace IndexBuffer {

void reset(IndexBufferRecord& record)
{
    record.mBytes.clear();
    record.mCount = 0;
    record.mSizeCode = 1;
}

bool create(IndexBufferRecord& record, const void* data, uint32_t count, uint32_t sizeCode)
{
    reset(record);
    if (sizeCode > 2)
        return false;
    const auto* source = static_cast<const uint8_t*>(data);
    // Each byte is zero-extended, so 255 is stored as a 16-bit 255, and the size code becomes 1
    // although the caller passed 0.
    if (sizeCode == 0) {
        record.mBytes.resize(size_t(count) * 2u);
        for (uint32_t index = 0; index < count; ++index) {
            const uint16_t wide = source[index];
            std::memcpy(record.mBytes.data() + index * 2u, &wide, 2);
        }
        record.mSizeCode = 1;
    } else {
        const size_t bytes = size_t(count) * (sizeCode == 1 ? 2u : 4u);
        record.mBytes.resize(bytes);
        if (bytes)
            std::memcpy(record.mBytes.data(), source, bytes);
        record.mSizeCode = sizeCode;
    }
    record.mCount = count;
    return true;
}

} // namespace IndexBuffer

} // namespace Kiv::Rasterizer
