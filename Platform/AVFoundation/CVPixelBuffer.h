#pragma once
// A decoded frame as 32-bit BGRA rows; its bytes are readable between a lock
// and the matching unlock.
#include <cstdint>
#include <memory>

namespace Kiv::Platform {

// The four-character code 'BGRA'.
constexpr uint32_t kCVPixelFormatType_32BGRA = 1111970369u;

struct CVPixelBuffer {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mBytesPerRow = 0;
    // Shared with the decoder's picture: a copy of a buffer copies no pixels.
    std::shared_ptr<const uint8_t[]> mpBytes;
    int32_t mLocks = 0;

    const uint8_t* bytes() const { return mpBytes.get(); }
};
using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;

// 0 on success, -1 without a buffer.
int32_t CVPixelBufferLockBaseAddress(const CVPixelBufferRef& buffer, bool readOnly);
int32_t CVPixelBufferUnlockBaseAddress(const CVPixelBufferRef& buffer, bool readOnly);
// Null unless locked.
const uint8_t* CVPixelBufferGetBaseAddress(const CVPixelBufferRef& buffer);
uint32_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer);
uint32_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer);
uint32_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer);

} // namespace Kiv::Platform
