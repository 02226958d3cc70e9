#pragma once
// The frame arena pair: every per-frame renderer object lives in one of two
// linear arenas behind one spin lock. New objects go to the half at the
// recording index; the renderer start sets it to 0 and nothing changes it,
// so the first half serves every frame and both halves are reset after each
// execution. Made by the presentation module's init, released wholesale by
// its shutdown.
#include "KivBase/Arena/LinearArena.h"
#include "KivRasterizer/Frame/SpinLock.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Rasterizer {

struct FrameArenas {
    static constexpr uint32_t kMinimumBlockSize = 131072;
    // Alignments of the three kinds of frame allocation.
    static constexpr size_t kObjectAlignment = 8;
    static constexpr size_t kFloatAlignment = 4;
    static constexpr size_t kByteAlignment = 1;

    // Blocks come from the heap; recording index 0.
    FrameArenas();
    // Every block back to the heap.
    ~FrameArenas();
    FrameArenas(const FrameArenas&) = delete;
    FrameArenas& operator=(const FrameArenas&) = delete;

    // Bump-allocates from the recording half under the lock; a new block is
    // chained when the current one is too small.
    void* allocate(size_t bytes, size_t alignment);
    // A copy of an object in the recording half. The copy is never
    // destroyed: frame objects hold nothing that needs a destructor.
    template <typename T>
    T* allocateCopy(const T& object)
    {
        return new (allocate(sizeof(T), alignof(T) > kObjectAlignment ? alignof(T) : kObjectAlignment)) T(object);
    }
    template <typename T, typename... Args>
    T* make(Args&&... args)
    {
        return new (allocate(sizeof(T), alignof(T) > kObjectAlignment ? alignof(T) : kObjectAlignment))
            T(std::forward<Args>(args)...);
    }
    // Under the lock: the recording half, then the other one. Both keep
    // their blocks, so a steady frame allocates nothing after the first.
    void resetHalves();

    SpinLock mLock;
    Kiv::Base::LinearArena mArenas[2];
    uint32_t mRecordingIndex = 0;
};

// The name the presentation services know the pair by.
using FrameMemory = FrameArenas;

} // namespace Kiv::Rasterizer
