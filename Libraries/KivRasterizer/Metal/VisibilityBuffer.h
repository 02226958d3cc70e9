#pragma once
// An occlusion visibility-result buffer: shared storage in which the point
// depth test sets the entry of each point that passes (one byte a point;
// four on back-end kind 3), read by the CPU once the GPU is done with it.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <cstdint>

namespace Kiv::Rasterizer {

struct VisibilityBuffer : Buffer {
    // Where the test's fragment function finds the entries.
    static constexpr uint32_t kFragmentBufferSlot = 0;

    // For the draws that follow. The mode (5 on back-end kind 3, else 0)
    // changes nothing here: the test's fragment function writes the entries.
    void bind(uint32_t mode)
    {
        (void)mode;
        Backend::bindFragmentBuffer(kFragmentBufferSlot, this);
    }
    // The entries; null without a GPU side.
    void* map() { return contents(); }
};

} // namespace Kiv::Rasterizer
