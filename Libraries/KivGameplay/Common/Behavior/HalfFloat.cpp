/*
 * Packs floats into binary16 bit patterns and unpacks them, working on the raw bits with integer
 * shifts. Unpacking is exact, so precision is lost only when packing: 65535 comes back as 65504.
 */
#include "KivGameplay/Common/Behavior/HalfFloat.h"

#include <cstring>

namespace Kiv::Gameplay {

uint16_t halfFromFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xffu);
    uint32_t mantissa = bits & 0x7fffffu;
    if (exponent == 0xff) // infinity stays infinity, NaN stays NaN
        return static_cast<uint16_t>(sign | 0x7c00u | (mantissa ? 0x200u : 0u));
    const int32_t halfExponent = exponent - 127 + 15;
    if (halfExponent >= 31)
        return static_cast<uint16_t>(sign | 0x7c00u);
    if (halfExponent <= 0) {
        if (halfExponent < -10)
            return sign;
        // A subnormal has no implicit leading one, so it is made explicit before the shift: 2^-15
        // gives halfExponent 0 and 0x800000 >> 14 = 0x200. The early return above also keeps the
        // shift count at 24 or less.
        mantissa |= 0x800000u;
        return static_cast<uint16_t>(sign | (mantissa >> (14 - halfExponent)));
    }
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(halfExponent) << 10) | (mantissa >> 13));
}

float halfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1fu;
    uint32_t mantissa = half & 0x3ffu;
    uint32_t bits;
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal: normalise the mantissa.
        uint32_t shifted = 0;
        // Ends because the mantissa is not zero here. For 0x200 one shift reaches 0x400, and the
        // exponent field becomes 113 - 1 = 112, which is 2^-15 again.
        while (!(mantissa & 0x400u)) {
            mantissa <<= 1;
            ++shifted;
        }
        mantissa &= 0x3ffu;
        bits = sign | ((127 - 15 + 1 - shifted) << 23) | (mantissa << 13);
    }
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace Kiv::Gameplay
