/*
 * Fills a parameter block by plain byte copies, silently ignoring unusable input.
 */
#include "KivRasterizer/ParameterSlots.h"

#include <cstring>

namespace Kiv::Rasterizer {

ParameterSlots* ParameterSlots::clear(ParameterSlots* block)
{
    if (block)
        std::memset(block->mBytes, 0, sizeof(block->mBytes));
    return block;
}

uint32_t ParameterSlots::set(uint32_t slot, const void* value, uint32_t kind, ParameterSlots* block)
{
    if (slot >= kSlotCount || kind < kFloat1 || kind > kFloat4 || !value || !block)
        return slot;
    // A kFloat3 value copies 12 bytes, so the slot's last 4 keep what they held.
    std::memcpy(block->mBytes[slot], value, size_t(kind) * 4);
    return slot;
}

} // namespace Kiv::Rasterizer
