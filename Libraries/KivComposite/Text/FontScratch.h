#pragma once
// A fixed scratch area that serves the font rasteriser's allocations: a
// bump allocator reset after each glyph, whose frees do nothing. An
// allocation that does not fit fails (null), and the rasteriser then leaves
// the glyph blank.
#include <cstddef>
#include <cstdint>

namespace Kiv::Composite {

struct FontScratch {
    static constexpr uint32_t kSize = 131072;

    void reset() { mUsed = 0; }
    void* allocate(size_t bytes);

    alignas(16) uint8_t mBytes[kSize];
    uint32_t mUsed = 0;
};

// The rasteriser's allocator: null without a scratch area.
void* fontScratchAllocate(size_t bytes, void* scratch);

} // namespace Kiv::Composite
