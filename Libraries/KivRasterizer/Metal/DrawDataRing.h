#pragma once
// The draw-data ring: four large shared buffers into which every draw
// writes its constants, one buffer per frame in flight. A buffer is
// current while the frame thread fills it, in flight until the GPU has
// finished its frame, then free again. Frame thread, except the completion
// block that frees a buffer (Metal's completion thread).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Platform {
class MTLBuffer;
}

namespace Kiv::Rasterizer {

constexpr uint32_t kDrawDataBufferCount = 4;
constexpr uint32_t kDrawDataBufferSize = 12582912;

class DrawDataRing {
public:
    enum : uint32_t { kFree = 0, kCurrent = 1, kInFlight = 2 };

    struct Record {
        std::shared_ptr<Kiv::Platform::MTLBuffer> mpBuffer;
        uint8_t* mpBase = nullptr;
        uint8_t* mpCursor = nullptr;
        std::atomic<uint32_t> mState{kFree};
    };

    DrawDataRing() = default;
    ~DrawDataRing() { destroy(); }
    DrawDataRing(const DrawDataRing&) = delete;
    DrawDataRing& operator=(const DrawDataRing&) = delete;

    // Makes count (at most four) buffers of size bytes labelled "DrawData<i>";
    // buffer 0 becomes current. False when a buffer cannot be made.
    bool create(uint32_t count, uint32_t size);
    // The next 16-byte-aligned range of bytes in the current buffer, bound at
    // its offset as vertex and fragment buffer of the open encoder. Null
    // when the range does not fit the buffer (one Warning a frame naming the
    // bytes asked); the caller skips that draw. With exact, the functions see
    // only the range's bytes (a runtime-sized array counts its own entries),
    // else the buffer from the range on.
    void* allocate(uint32_t bytes, uint32_t vertexIndex, uint32_t fragmentIndex, bool exact = false);
    // At the end of a frame: records the bytes used, sends the current
    // buffer in flight (freed when the frame completes) and makes the next
    // free one current.
    void advance();
    void destroy();

    uint32_t count() const { return mCount; }
    uint32_t bufferSize() const { return mSize; }
    uint32_t currentIndex() const { return mCurrent; }
    uint32_t highestBytes() const { return mHighest; }
    uint32_t state(uint32_t index) const { return index < mCount ? mRecords[index].mState.load() : kFree; }
    const Kiv::Platform::MTLBuffer* buffer(uint32_t index) const
    {
        return index < mCount ? mRecords[index].mpBuffer.get() : nullptr;
    }
    // Bytes the current buffer holds so far.
    uint32_t usedBytes() const;

private:
    Record mRecords[kDrawDataBufferCount];
    uint32_t mCount = 0;
    uint32_t mCurrent = 0;
    uint32_t mSize = 0;
    uint32_t mHighest = 0;
    bool mbWarned = false;
};

} // namespace Kiv::Rasterizer
