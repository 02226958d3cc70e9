/*
 * Converts between float and half by rearranging bits, which memcpy moves in and out without
 * breaking aliasing rules. halfAwayFromZero sends a value both ways and compares, so it relies on
 * narrowing cutting toward zero and on widening being exact.
 */
#include "KivBase/Math/HalfFloat.h"

#include <cmath>
#include <cstring>

namespace Kiv::Base {

uint16_t halfFromFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    uint32_t half = (bits >> 16) & 0x8000u;
    const uint32_t exponent = (bits >> 23) & 0xffu;
    const uint32_t fraction = bits & 0x7fffffu;
    if (exponent == 0) // zero or a float subnormal
        return uint16_t(half);
    if (exponent == 0xff) // infinity stays infinity; every NaN gets fraction 1
        return uint16_t(half | 0x7c00u | (fraction ? 1u : 0u));
    const int32_t e = int32_t(exponent) - 127;
    if (e > 15)
        half |= 0x7c00u;
    else if (e >= -14)
        half |= uint32_t(e + 15) << 10 | fraction >> 13;
    else if (e >= -24) {
        // Below 2^-14 a half has no implied leading 1, so it is shifted in along with the
        // fraction: 2^-24 has k = 10 and gives 0x400 >> 10 = 1.
        const int32_t k = -14 - e; // 1 to 10
        half |= ((0x400u >> k) + (fraction >> (13 + k))) & 0x3ffu;
    }
    return uint16_t(half);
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
        // For mantissa 1 the loop shifts ten times, and the exponent becomes 113 - 10 = 103, which
        // is 2^-24.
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

float halfAwayFromZero(float value)
{
    constexpr float kLargestHalf = 65504.0f;
    // Written as a negation so that a NaN, which fails the comparison, returns here too. The limit
    // also keeps the step up from reaching infinity.
    if (!(std::fabs(value) <= kLargestHalf))
        return value;
    const uint16_t half = halfFromFloat(value);
    // 0.1 narrows to 0x2e66, about 0.09998, so it steps up to 0x2e67, about 0.10004. A full
    // mantissa carries into the exponent, which is still the next half.
    if (halfToFloat(half) == value)
        return value;
    // Truncation dropped bits: one step up in magnitude (the sign bit stays).
    return halfToFloat(uint16_t(half + 1u));
}

namespace Float3 {

uint16_t* toHalf3(uint16_t* out, const float* in)
{
    for (int i = 0; i < 3; ++i)
        out[i] = halfFromFloat(in[i]);
    return out;
}

} // namespace Float3

} // namespace Kiv::Base
