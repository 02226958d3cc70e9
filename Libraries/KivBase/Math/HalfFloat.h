#pragma once
// IEEE binary16 ("half") values: the wire form of many vectors and scalars
// and the storage of small node parameters.
//
// Conversion to half truncates: the low 13 fraction bits are dropped
// (rounding toward zero); values too large become infinity of the same sign
// (no clamp to the largest finite half); a NaN becomes the NaN with fraction
// 1 and the same sign (0x7c01 / 0xfc01); float subnormals and values below
// the smallest half subnormal become a signed zero. Widening is exact and
// keeps infinities; a NaN stays a NaN.
#include <cstdint>

namespace Kiv::Base {

uint16_t halfFromFloat(float value);
float halfToFloat(uint16_t half);
// The value a half carries exactly, rounded away from zero: the value itself
// when a half holds it, else the half of the next larger magnitude. Amounts
// that sender and receivers must both apply use it, so that what travels
// truncated is what the sender applied, and N steps of 1/N still add up to a
// whole. Magnitudes beyond the largest finite half, infinities and NaNs are
// answered unchanged.
float halfAwayFromZero(float value);

namespace Float3 {

// Converts x, y and z one by one; answers `out`.
uint16_t* toHalf3(uint16_t* out, const float* in);

} // namespace Float3

} // namespace Kiv::Base
