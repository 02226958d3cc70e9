/*
 * Counts the locks on a pixel buffer and hands out its bytes only while at least one is held. The
 * bool argument of both lock calls is ignored.
 */
#include "Platform/AVFoundation/CVPixelBuffer.h"

namespace Kiv::Platform {

int32_t CVPixelBufferLockBaseAddress(const CVPixelBufferRef& buffer, bool)
{
    if (!buffer)
        return -1;
    ++buffer->mLocks;
    return 0;
}

int32_t CVPixelBufferUnlockBaseAddress(const CVPixelBufferRef& buffer, bool)
{
    // An unlock without a matching lock fails, so the count never drops below zero.
    if (!buffer || buffer->mLocks <= 0)
        return -1;
    --buffer->mLocks;
    return 0;
}

const uint8_t* CVPixelBufferGetBaseAddress(const CVPixelBufferRef& buffer)
{
    return buffer && buffer->mLocks > 0 ? buffer->bytes() : nullptr;
}

uint32_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer) { return buffer ? buffer->mWidth : 0; }
uint32_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer) { return buffer ? buffer->mHeight : 0; }
uint32_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer) { return buffer ? buffer->mBytesPerRow : 0; }

} // namespace Kiv::Platform
