#include "KivBase/Components/SlotOrder.h"

#include <bit>
#include <vector>

namespace Kiv::Gameplay::SlotOrder {

namespace {

// The calling thread's cleared bitmap of at least `words` words. Grown,
// never shrunk; every user clears what it marked.
uint64_t* scratchBits(uint32_t words)
{
    thread_local std::vector<uint64_t> bits;
    if (bits.size() < words)
        bits.resize(words, 0);
    return bits.data();
}

} // namespace

bool ascending(const uint16_t* slots, uint32_t count, uint32_t capacity, uint16_t* sorted)
{
    if (count == 0)
        return true;
    const uint32_t words = capacity / 64 + 1;
    uint64_t* bits = scratchBits(words);
    uint32_t lowest = words;
    uint32_t highest = 0;
    bool distinct = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = slots[i];
        const uint32_t word = slot / 64;
        const uint64_t bit = uint64_t(1) << (slot % 64);
        if (slot >= capacity || (bits[word] & bit) != 0) {
            distinct = false;
            break;
        }
        bits[word] |= bit;
        lowest = std::min(lowest, word);
        highest = std::max(highest, word);
    }
    if (!distinct) {
        for (uint32_t word = lowest; word <= highest && word < words; ++word)
            bits[word] = 0;
        return false;
    }
    uint32_t written = 0;
    for (uint32_t word = lowest; word <= highest; ++word) {
        uint64_t marked = bits[word];
        bits[word] = 0;
        while (marked != 0) {
            sorted[written++] = uint16_t(word * 64 + uint32_t(std::countr_zero(marked)));
            marked &= marked - 1;
        }
    }
    return true;
}

uint16_t* scratchSlots(uint32_t count)
{
    thread_local std::vector<uint16_t> slots;
    if (slots.size() < count)
        slots.resize(count);
    return slots.data();
}

} // namespace Kiv::Gameplay::SlotOrder
