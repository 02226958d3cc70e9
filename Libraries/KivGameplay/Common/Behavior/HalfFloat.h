#pragma once
// IEEE binary16 storage for small node parameters. Conversion to half
// truncates the mantissa: values too large become infinity, values too small
// a subnormal or zero.
#include <cstdint>

namespace Kiv::Gameplay {

uint16_t halfFromFloat(float value);
float halfToFloat(uint16_t half);

} // namespace Kiv::Gameplay
