#pragma once
// Hexadecimal digits of pi's fraction by digit extraction (the
// Bailey-Borwein-Plouffe series): any digit position is reached without the
// digits before it. Slow (quadratic over a table) but exact enough for the
// first hundred thousand digits; it feeds the table generator and the test
// that checks the generated tables.
#include <cstdint>

namespace Kiv::Tools {

namespace PiDigitsDetail {

inline uint64_t powMod16(uint64_t exponent, uint64_t modulus)
{
    uint64_t result = 1 % modulus;
    uint64_t base = 16 % modulus;
    while (exponent) {
        if (exponent & 1)
            result = result * base % modulus;
        base = base * base % modulus;
        exponent >>= 1;
    }
    return result;
}

// The fraction of sum over k of 16^(position - k) / (8k + j).
inline long double series(uint32_t j, uint32_t position)
{
    long double sum = 0;
    for (uint64_t k = 0; k <= position; ++k) {
        const uint64_t divisor = 8 * k + j;
        sum += static_cast<long double>(powMod16(position - k, divisor)) / static_cast<long double>(divisor);
        sum -= static_cast<uint64_t>(sum);
    }
    long double scale = 1.0L / 16;
    for (uint64_t k = uint64_t(position) + 1; scale > 1e-24L; ++k) {
        sum += scale / static_cast<long double>(8 * k + j);
        scale /= 16;
    }
    return sum - static_cast<uint64_t>(sum);
}

} // namespace PiDigitsDetail

// Four hex digits of pi's fraction starting at the zero-based position:
// position 0 gives 0x243F.
inline uint32_t piHexDigits4(uint32_t position)
{
    using PiDigitsDetail::series;
    long double fraction = 4 * series(1, position) - 2 * series(4, position) - series(5, position) -
                           series(6, position);
    fraction -= static_cast<long double>(static_cast<int64_t>(fraction));
    if (fraction < 0)
        fraction += 1;
    return static_cast<uint32_t>(fraction * 65536.0L) & 0xFFFFu;
}

// The 32-bit word made of the digits 8 * index to 8 * index + 7.
inline uint32_t piHexWord(uint32_t index)
{
    return piHexDigits4(8 * index) << 16 | piHexDigits4(8 * index + 4);
}

} // namespace Kiv::Tools
