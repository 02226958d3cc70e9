#pragma once
// Geometry records of the back end: plain buffers, index buffers and vertex
// layouts (up to three vertex buffers and twelve attributes in them).
// Records belong to their callers; the member operations go through the
// back-end table.
#include "KivRasterizer/Backend/Backend.h"

#include <cstdint>
#include <memory>

namespace Kiv::Platform {
class MTLBuffer;
}

namespace Kiv::Rasterizer {

constexpr uint32_t kMaxVertexAttributes = 12;
constexpr uint32_t kMaxLayoutBuffers = 3;

// Index kinds: 0 (8-bit) is widened to 1 at creation.
enum : uint32_t {
    kIndex8 = 0,
    kIndex16 = 1,
    kIndex32 = 2,
};

// Attribute component types.
enum : uint32_t {
    kAttributeUByte = 0,
    kAttributeUShort = 1,
    kAttributeUInt = 2,
    kAttributeHalf = 3,
    kAttributeFloat = 4,
    kAttributeUByteNormalized = 5,
    kAttributeUShortNormalized = 6,
};

struct Buffer {
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpBuffer;
    uint32_t mFlags;
    uint32_t mLength;

    void construct() { gBackendTable.mpBufferConstruct(this); }
    void destroy() { gBackendTable.mpBufferDestroy(this); }
    // Shared storage with initial bytes or flag bit 0 or 2, else private.
    bool create(uint32_t length, uint32_t flags, const void* bytes)
    {
        return gBackendTable.mpBufferCreate(this, length, flags, bytes);
    }
    void release() { gBackendTable.mpBufferRelease(this); }
    void lock() { gBackendTable.mpBufferLock(this); }
    void unlock() { gBackendTable.mpBufferUnlock(this); }
    void* contents() { return gBackendTable.mpBufferContents(this); }
};

struct IndexBuffer {
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpBuffer;
    uint32_t mKind;

    void construct() { gBackendTable.mpIndexBufferConstruct(this); }
    void destroy() { gBackendTable.mpIndexBufferDestroy(this); }
    void reset() { gBackendTable.mpIndexBufferReset(this); }
    bool create(const void* indexes, uint32_t count, uint32_t kind)
    {
        return gBackendTable.mpIndexBufferCreate(this, indexes, count, kind);
    }
};

struct VertexLayout {
    struct Stream {
        std::shared_ptr<Kiv::Platform::MTLBuffer> mpBuffer;
        uint32_t mLengthStride; // length in bits 0-23, stride in 24-31
        uint16_t mMaskUsage;    // attribute mask in bits 0-11, usage in 12-15
    };
    // Offset, then type (bits 0-2), count (3-5) and buffer index (6-7).
    uint8_t mAttributes[kMaxVertexAttributes][2];
    Stream mBuffers[kMaxLayoutBuffers];
    uint32_t mVertexCount;
    uint16_t mPresent;
    uint8_t mCounts; // attributes in bits 0-3, buffers in 4-7

    void construct() { gBackendTable.mpLayoutConstruct(this); }
    void destroy() { gBackendTable.mpLayoutDestroy(this); }
    void reset(uint32_t vertexCount) { gBackendTable.mpLayoutReset(this, vertexCount); }
    void release() { gBackendTable.mpLayoutRelease(this); }
    // The new buffer's index; -1 (one Error line) when the layout has three.
    int32_t addBuffer(const void* bytes, uint32_t length, uint32_t usage, uint32_t stride)
    {
        return gBackendTable.mpLayoutAddBuffer(this, bytes, length, usage, stride);
    }
    // Changes nothing (one Error line) for a slot above 11, a buffer index
    // above 2 or a type or count without a size.
    void addAttribute(uint32_t slot, uint32_t buffer, uint32_t type, uint32_t count, uint32_t offset, bool addToStride)
    {
        gBackendTable.mpLayoutAddAttribute(this, slot, buffer, type, count, offset, addToStride);
    }
    void lock() { gBackendTable.mpLayoutLock(this); }
    void unlock() { gBackendTable.mpLayoutUnlock(this); }
    void* bufferContents(uint32_t buffer) { return gBackendTable.mpLayoutBufferContents(this, buffer); }
    // Null for an attribute that was never added.
    void* attributePointer(uint32_t slot) { return gBackendTable.mpLayoutAttributePointer(this, slot); }
    uint32_t attributeStride(uint32_t slot) const { return gBackendTable.mpLayoutAttributeStride(this, slot); }
    uint32_t getVertexCount() const { return gBackendTable.mpLayoutGetVertexCount(this); }
};

// Size in bytes of an attribute (0: the type and count have no Metal format).
uint32_t attributeSize(uint32_t type, uint32_t count);
uint32_t layoutStride(const VertexLayout& layout, uint32_t buffer);
void bindMetalBuffers(BackendTable& table);

} // namespace Kiv::Rasterizer
