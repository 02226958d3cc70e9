/*
 * Folds a run of bytes into three 32-bit words, twelve bytes at a time, then adds the remainder
 * and the length and returns the third word.
 */
#include "KivBase/Hash/Lookup2.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Mix96.h"

namespace Kiv::Base {

uint32_t hashLookup2(const void* bytes, uint32_t length, uint32_t initial)
{
    if (!bytes)
        length = 0;
    const uint8_t* k = static_cast<const uint8_t*>(bytes);
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = initial;
    uint32_t left = length;

    while (left >= 12) {
        a += readU32(k);
        b += readU32(k + 4);
        c += readU32(k + 8);
        mix96(a, b, c);
        k += 12;
        left -= 12;
    }

    // The last 0..11 bytes; c's low byte belongs to the length.
    c += length;
    // The cases fall through, so each remaining byte is added from the last to the first. For
    // length 14 one block is mixed and two bytes are left: k[1] goes into a shifted by 8, then
    // k[0] unshifted.
    switch (left) {
    case 11: c += uint32_t(k[10]) << 24; [[fallthrough]];
    case 10: c += uint32_t(k[9]) << 16; [[fallthrough]];
    case 9: c += uint32_t(k[8]) << 8; [[fallthrough]];
    case 8: b += uint32_t(k[7]) << 24; [[fallthrough]];
    case 7: b += uint32_t(k[6]) << 16; [[fallthrough]];
    case 6: b += uint32_t(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += uint32_t(k[3]) << 24; [[fallthrough]];
    case 3: a += uint32_t(k[2]) << 16; [[fallthrough]];
    case 2: a += uint32_t(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; [[fallthrough]];
    default: break;
    }
    // Runs even when no bytes are left, so the length reaches the result.
    mix96(a, b, c);
    return c;
}

} // namespace Kiv::Base
