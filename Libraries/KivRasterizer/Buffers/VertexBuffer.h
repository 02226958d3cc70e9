#pragma once
// A mesh's vertex streams and the attribute layout over them. The null
// renderer keeps each stream's bytes in memory; a stream is written between
// lock and unlock through map.
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Rasterizer {

struct VertexAttribute {
    uint8_t mSlot = 0;
    uint8_t mStream = 0;
    uint8_t mFormat = 0;
    uint8_t mComponents = 0;
    uint32_t mOffset = 0;
};

class VertexBuffer {
public:
    static constexpr uint32_t kMaxStreams = 16;
    static constexpr uint32_t kMaxAttributes = 16;
    static constexpr uint8_t kUsageWriteCombined = 6;

    void setVertexCount(uint32_t count) { mVertexCount = count; }
    // Adds a stream of byteSize bytes, copied from data when given (else
    // left for map to fill). False, adding nothing, once kMaxStreams streams
    // exist.
    bool createBuffer(const void* data, uint32_t byteSize, uint8_t usage, uint32_t stride);
    // Sets the attribute of the slot; with updateStride the stream's stride
    // grows to cover it. False for a slot or stream out of range.
    bool setAttribute(uint8_t slot, uint8_t stream, uint8_t format, uint8_t components, uint32_t offset,
                      bool updateStride);
    // Streams whose bit is set in the mask become writable through map.
    void lock(uint32_t streamMask, int32_t mode);
    // The bytes of a locked stream, or null.
    void* map(uint32_t stream);
    void unlock(uint32_t streamMask, int32_t bytesWritten);

    uint32_t vertexCount() const { return mVertexCount; }
    uint32_t streamCount() const { return static_cast<uint32_t>(mStreams.size()); }
    const uint8_t* streamData(uint32_t stream) const { return mStreams[stream].mpBytes.get(); }
    uint32_t streamSize(uint32_t stream) const { return mStreams[stream].mSize; }
    uint32_t stride(uint32_t stream) const { return mStreams[stream].mStride; }
    uint8_t usage(uint32_t stream) const { return mStreams[stream].mUsage; }
    uint32_t attributeMask() const { return mAttributeMask; }
    const VertexAttribute& attribute(uint32_t slot) const { return mAttributes[slot]; }

private:
    struct Stream {
        std::unique_ptr<uint8_t[]> mpBytes;
        uint32_t mSize = 0;
        uint32_t mStride = 0;
        uint8_t mUsage = 0;
        bool mbLocked = false;
    };

    std::vector<Stream> mStreams;
    VertexAttribute mAttributes[kMaxAttributes];
    uint32_t mAttributeMask = 0;
    uint32_t mVertexCount = 0;
};

} // namespace Kiv::Rasterizer
