#pragma once
// A block of 32 parameter slots of 16 bytes each, filled value by value
// before the particle renderer hands it on.
#include <cstdint>

namespace Kiv::Rasterizer {

struct ParameterSlots {
    static constexpr uint32_t kSlotCount = 32;
    static constexpr uint32_t kSlotBytes = 16;

    // Value kinds: how many 4-byte words a value has.
    enum : uint32_t {
        kFloat1 = 1,
        kFloat2 = 2,
        kFloat3 = 3,
        kFloat4 = 4,
    };

    // Zeroes all 32 slots (512 bytes) and answers the block.
    static ParameterSlots* clear(ParameterSlots* block);
    // Copies kind x 4 bytes of value into the slot; a slot past the last or
    // another kind leaves the block as it was. Answers the slot.
    static uint32_t set(uint32_t slot, const void* value, uint32_t kind, ParameterSlots* block);

    alignas(16) uint8_t mBytes[kSlotCount][kSlotBytes];
};
static_assert(sizeof(ParameterSlots) == 512);

} // namespace Kiv::Rasterizer
