#pragma once
// Bob Jenkins' lookup2 hash: the hash of data-schema type names, pack
// prefixes, event names and other keys that the data files store. Usable at
// compile time, so that ids made from names can be constants.
#include "KivBase/Hash/Mix96.h"

#include <cstdint>
#include <string_view>

namespace Kiv::Base {

// Initial value under which type names are hashed.
constexpr uint32_t kLookup2TypeSeed = 0x12345678u;

namespace Lookup2Detail {

// Reads bytes as unsigned whatever the signedness of the element type.
template <class Byte>
constexpr uint32_t byteAt(const Byte* k, uint32_t index)
{
    return uint32_t(uint8_t(k[index]));
}

template <class Byte>
constexpr uint32_t wordAt(const Byte* k, uint32_t index)
{
    return byteAt(k, index) | byteAt(k, index + 1) << 8 | byteAt(k, index + 2) << 16 | byteAt(k, index + 3) << 24;
}

template <class Byte>
constexpr uint32_t hashBytes(const Byte* k, uint32_t length, uint32_t initial)
{
    if (!k)
        length = 0;
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = initial;
    uint32_t left = length;
    uint32_t at = 0;

    while (left >= 12) {
        a += wordAt(k, at);
        b += wordAt(k, at + 4);
        c += wordAt(k, at + 8);
        mix96(a, b, c);
        at += 12;
        left -= 12;
    }

    // The last 0..11 bytes; c's low byte belongs to the length.
    c += length;
    switch (left) {
    case 11: c += byteAt(k, at + 10) << 24; [[fallthrough]];
    case 10: c += byteAt(k, at + 9) << 16; [[fallthrough]];
    case 9: c += byteAt(k, at + 8) << 8; [[fallthrough]];
    case 8: b += byteAt(k, at + 7) << 24; [[fallthrough]];
    case 7: b += byteAt(k, at + 6) << 16; [[fallthrough]];
    case 6: b += byteAt(k, at + 5) << 8; [[fallthrough]];
    case 5: b += byteAt(k, at + 4); [[fallthrough]];
    case 4: a += byteAt(k, at + 3) << 24; [[fallthrough]];
    case 3: a += byteAt(k, at + 2) << 16; [[fallthrough]];
    case 2: a += byteAt(k, at + 1) << 8; [[fallthrough]];
    case 1: a += byteAt(k, at); [[fallthrough]];
    default: break;
    }
    mix96(a, b, c);
    return c;
}

} // namespace Lookup2Detail

// Hashes `length` bytes in 12-byte blocks; the final block is folded in
// little-endian order with the length added to c. A length of 0 hashes no
// bytes (and so does null `bytes`, whatever the length).
inline uint32_t hashLookup2(const void* bytes, uint32_t length, uint32_t initial)
{
    return Lookup2Detail::hashBytes(static_cast<const uint8_t*>(bytes), length, initial);
}

// The same hash over the characters of a text, at compile time or run time.
constexpr uint32_t hashLookup2(std::string_view text, uint32_t initial)
{
    return Lookup2Detail::hashBytes(text.data(), uint32_t(text.size()), initial);
}

} // namespace Kiv::Base
