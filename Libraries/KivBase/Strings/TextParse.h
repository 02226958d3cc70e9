#pragma once
// Number and colour parsers.
#include <cstdint>

namespace Kiv::Base {

// Red, green, blue, alpha.
struct Rgba8 {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// Base-10 text to a signed 64-bit value. `ok` is false when the value
// overflowed (result clamped, errno ERANGE) or characters follow the number.
// errno is cleared first.
int64_t parseInt(const char* text, bool& ok);

// Base-10 text (leading blanks skipped, trailing characters ignored) to an
// int: read as a 64-bit value that stops at its limits, then cut to its low
// 32 bits, so a value beyond int wraps instead of being undefined. No error
// report; 0 for null or no number.
int strToInt(const char* text);
// atof, no error report; the result in single precision.
float strToFloat(const char* text);

// sscanf; returns the number of fields converted.
int strScan(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// "#RRGGBB", "#RRGGBBAA" (alpha 255 when absent) or "r,g,b[,a]" (each clamped
// to 0..255). On any other text the colour becomes 0,0,0,255 and the result is
// false.
bool parseColor(Rgba8& colour, const char* text);

} // namespace Kiv::Base
