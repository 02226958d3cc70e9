/*
 * Turns text into numbers and colours. parseInt and parseColor report whether the text was
 * acceptable, while strToInt and strToFloat give just a value.
 */
#include "KivBase/Strings/TextParse.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Kiv::Base {

namespace {

// Any other character counts as 0, so callers get no sign of a bad digit.
int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 0;
}

uint8_t hexByte(const char* pair)
{
    return static_cast<uint8_t>(hexDigit(pair[0]) * 16 + hexDigit(pair[1]));
}

uint8_t clampByte(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

int64_t parseInt(const char* text, bool& ok)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // taken for a new one. "12x" gives 12 with `ok` false, because text is left over.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    ok = errno != ERANGE && *end == '\0';
    return static_cast<int64_t>(value);
}

int strToInt(const char* text)
{
    if (!text)
        return 0;
    // strtoll saturates at the 64-bit limits; the int keeps the low 32 bits.
    const long long value = std::strtoll(text, nullptr, 10);
    // Going through unsigned keeps the low bits: 4294967297 becomes 1.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

float strToFloat(const char* text) { return static_cast<float>(std::atof(text)); }

int strScan(const char* text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int fields = std::vsscanf(text, format, args);
    va_end(args);
    return fields;
}

bool parseColor(Rgba8& colour, const char* text)
{
    const size_t length = std::strlen(text);
    // Either #RRGGBB or #RRGGBBAA: "#FF8000" gives 255, 128, 0 and full alpha.
    if ((length == 7 || length == 9) && text[0] == '#') {
        colour.red = hexByte(text + 1);
        colour.green = hexByte(text + 3);
        colour.blue = hexByte(text + 5);
        colour.alpha = length == 9 ? hexByte(text + 7) : 255;
        return true;
    }
    int values[4] = {0, 0, 0, 255};
    // Three or four decimal parts are accepted, and values outside a byte are clamped: "10,20,300"
    // gives 10, 20, 255 with alpha 255. With fewer parts the colour becomes opaque black and the
    // result is false.
    int fields = std::sscanf(text, "%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3]);
    if (fields != 3 && fields != 4) {
        colour = Rgba8{0, 0, 0, 255};
        return false;
    }
    colour.red = clampByte(values[0]);
    colour.green = clampByte(values[1]);
    colour.blue = clampByte(values[2]);
    colour.alpha = fields == 4 ? clampByte(values[3]) : 255;
    return true;
}

} // namespace Kiv::Base
