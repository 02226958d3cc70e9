#include "KivBase/Components/SlotOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// Pools up to this many slots are marked a byte per slot: plain stores,
// none waiting on the one before as the bits of one word do, and the marks
// are read back eight at a time.
constexpr uint32_t kByteMarksUpTo = 8192;

// The calling thread's cleared marks for at least `count` slots, padded to
// whole words.
uint8_t* scratchMarks(uint32_t count)
{
    thread_local std::vector<uint64_t> marks;
    const size_t words = size_t(count) / 8 + 1;
    if (marks.size() < words)
        marks.resize(words, 0);
    return reinterpret_cast<uint8_t*>(marks.data());
}

bool ascendingByBytes(const uint16_t* slots, uint32_t count, uint32_t capacity, uint8_t* marks, uint16_t* sorted)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = slots[i];
        if (slot >= capacity || marks[slot] != 0) {
            std::memset(marks, 0, size_t(capacity));
            return false;
        }
        marks[slot] = 1;
    }
    uint32_t written = 0;
    for (uint32_t base = 0; base < capacity; base += 8) {
        uint64_t eight;
        std::memcpy(&eight, marks + base, sizeof(eight));
        if (eight == 0)
            continue;
        for (uint32_t byte = 0; byte < 8; ++byte) {
            if (marks[base + byte] != 0)
                sorted[written++] = uint16_t(base + byte);
        }
        std::memset(marks + base, 0, sizeof(eight));
    }
    return true;
}

bool ascendingByBytes(const uint16_t* slots, uint32_t count, uint32_t capacity, uint16_t* sorted)
{
    return ascendingByBytes(slots, count, capacity, scratchMarks(capacity), sorted);
}

} // namespace

bool ascending(const uint16_t* slots, uint32_t count, uint32_t capacity, uint16_t* sorted)
{
    if (count == 0)
        return true;
    if (capacity <= kByteMarksUpTo)
        return ascendingByBytes(slots, count, capacity, sorted);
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
