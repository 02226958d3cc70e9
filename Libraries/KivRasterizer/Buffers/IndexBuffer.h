#pragma once
// A mesh's index buffer record. 8-bit source indices are kept as 16-bit
// ones; 16- and 32-bit ones as they are. The null renderer keeps the bytes
// in memory.
#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

struct IndexBufferRecord {
    std::vector<uint8_t> mBytes;
    uint32_t mCount = 0;
    uint32_t mSizeCode = 1; // 1 16-bit, 2 32-bit

    uint32_t indexAt(uint32_t index) const;
};

namespace IndexBuffer {

// Empties the record.
void reset(IndexBufferRecord& record);
// Fills the record from count indices of the size code (0 8-bit, 1 16-bit,
// 2 32-bit). False, leaving the record empty, for another code.
bool create(IndexBufferRecord& record, const void* data, uint32_t count, uint32_t sizeCode);

} // namespace IndexBuffer

} // namespace Kiv::Rasterizer
