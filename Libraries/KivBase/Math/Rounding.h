#pragma once
// Rounding to a whole number with halves away from zero, as std::round does
// (the same value and sign for every float, NaN and infinities included),
// written inline so per-node pixel snapping costs no library call.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kiv::Math {

inline float roundHalfAway(float value)
{
    const float magnitude = std::fabs(value);
    // From 2^23 up every float is whole already; NaN and infinities stay.
    if (!(magnitude < 8388608.0f))
        return value;
    // Adding 2^23 leaves no fraction bits: the sum rounds to the nearest
    // whole number, ties to even, and taking 2^23 off again is exact.
    // (The default rounding mode is assumed; the code never changes it.)
    float whole = (magnitude + 8388608.0f) - 8388608.0f;
    // A tie that went down to the even neighbour (the only way the rest can
    // reach one half) goes up instead. Selected without branches: fractions
    // of .5 and .0 alternate in pixel work and would defeat a predictor.
    whole += (magnitude - whole >= 0.5f) ? 1.0f : 0.0f;
    // -0.4 rounds to -0, as std::round gives it.
    return std::copysign(whole, value);
}

// Four values rounded in place, each to exactly what roundHalfAway gives
// it, the same steps done on all four lanes at once and without a branch
// (a pixel rectangle's corner and extent are rounded together).
inline void roundHalfAway4(float (&values)[4])
{
    using Floats = float __attribute__((vector_size(16)));
    using Bits = int32_t __attribute__((vector_size(16)));
    constexpr int32_t kSign = int32_t(0x80000000u);
    const Floats kWholeFrom = {8388608.0f, 8388608.0f, 8388608.0f, 8388608.0f};
    const Floats kHalf = {0.5f, 0.5f, 0.5f, 0.5f};
    const Floats kOne = {1.0f, 1.0f, 1.0f, 1.0f};
    Bits bits;
    std::memcpy(&bits, values, sizeof bits);
    const Bits sign = bits & kSign;
    const Floats magnitude = Floats(bits & ~kSign);
    // Lanes from 2^23 up, NaN and infinities keep their value.
    const Bits rounds = magnitude < kWholeFrom;
    Floats whole = (magnitude + kWholeFrom) - kWholeFrom;
    whole += Floats(((magnitude - whole) >= kHalf) & Bits(kOne));
    const Bits result = ((Bits(whole) | sign) & rounds) | (bits & ~rounds);
    std::memcpy(values, &result, sizeof result);
}

} // namespace Kiv::Math
