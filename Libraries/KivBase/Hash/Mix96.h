#pragma once
// Bob Jenkins' 96-bit mix: the mixing step of his lookup2 hash. Shared by the
// lookup2 hash and the start-up seeding of the C generator.
#include <cstdint>

namespace Kiv::Base {

constexpr void mix96(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}

} // namespace Kiv::Base
