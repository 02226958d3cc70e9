#pragma once
// The frame memory record: the two linear arenas the renderer and the
// presentation services carve their per-frame data from. Made by the
// presentation module's init, released wholesale by its shutdown.
#include "KivBase/Arena/LinearArena.h"

#include <cstdint>

namespace Kiv::Rasterizer {

struct FrameMemory {
    static constexpr uint32_t kMinimumBlockSize = 131072;

    // Blocks come from the heap.
    FrameMemory()
        : mArenas{{&Kiv::Base::LinearArena::growHeap, kMinimumBlockSize},
                  {&Kiv::Base::LinearArena::growHeap, kMinimumBlockSize}}
    {
    }
    // Every block back to the heap.
    ~FrameMemory()
    {
        mArenas[0].reset(false);
        mArenas[1].reset(false);
    }
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;

    Kiv::Base::LinearArena mArenas[2];
};

} // namespace Kiv::Rasterizer
