#pragma once
// Search over an ascending array of 32-bit hash ids. Hash ids spread evenly
// over the 32-bit range, so the first guess, (id x count) >> 32, usually lands
// on or next to the answer; from there the search steps down while the
// element is greater and up while it is smaller.
#include <cstdint>

namespace Kiv::Base {

// The index of id, or the index it would be inserted at to keep the order
// (count when every element is smaller). Reads only elements 0..count-1;
// an empty array gives 0 without reading anything.
inline uint32_t interpolationSearch(const uint32_t* ids, uint32_t count, uint32_t id)
{
    if (count == 0 || !ids)
        return 0;
    uint32_t index = uint32_t((uint64_t(id) * count) >> 32);
    while (index > 0 && ids[index] > id)
        --index;
    while (index < count && ids[index] < id)
        ++index;
    return index;
}

} // namespace Kiv::Base
