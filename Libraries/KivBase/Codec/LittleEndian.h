#pragma once
// Unsigned integers read from and written to little-endian bytes at any
// alignment: the byte order of every data format the engine loads and of
// every network packet.
#include <cstdint>
#include <cstring>

namespace Kiv::Base {

inline uint16_t readU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

inline uint32_t readU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

inline uint64_t readU64(const uint8_t* at) { return readU32(at) | static_cast<uint64_t>(readU32(at + 4)) << 32; }

inline float readF32(const uint8_t* at)
{
    const uint32_t bits = readU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline void writeU8(uint8_t* at, uint8_t value) { at[0] = value; }

inline void writeU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeU32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

inline void writeU64(uint8_t* at, uint64_t value)
{
    writeU32(at, static_cast<uint32_t>(value));
    writeU32(at + 4, static_cast<uint32_t>(value >> 32));
}

inline void writeF32(uint8_t* at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    writeU32(at, bits);
}

} // namespace Kiv::Base
