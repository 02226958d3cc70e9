#pragma once
// Unsigned integers read from little-endian bytes at any alignment: the byte
// order of every data format the engine loads.
#include <cstdint>

namespace Kiv::Base {

inline uint16_t readU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

inline uint32_t readU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

} // namespace Kiv::Base
