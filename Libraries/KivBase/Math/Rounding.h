#pragma once
// Rounding to a whole number with halves away from zero, as std::round does
// (the same value and sign for every float, NaN and infinities included),
// written inline so per-node pixel snapping costs no library call.
#include <cmath>
#include <cstdint>

namespace Kiv::Math {

inline float roundHalfAway(float value)
{
    // From 2^23 up every float is whole already; NaN and infinities stay.
    if (!(std::fabs(value) < 8388608.0f))
        return value;
    const float whole = float(int32_t(value));
    // Exact: value and whole share sign and exponent range. The steps are
    // selected without branches (fractions of .5 and .0 alternate in pixel
    // work and would defeat a predictor).
    const float fraction = value - whole;
    const float up = fraction >= 0.5f ? 1.0f : 0.0f;
    const float down = fraction <= -0.5f ? 1.0f : 0.0f;
    // -0.4 rounds to -0, as std::round gives it.
    return std::copysign(whole + up - down, value);
}

} // namespace Kiv::Math
