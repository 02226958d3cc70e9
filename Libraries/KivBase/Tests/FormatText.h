#pragma once
// printf-style text for expected event lines (std::string's operator+ trips
// a false -Wrestrict of g++ 12 at -O3). Up to 255 characters.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace Kiv::Testing {

inline std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string text(const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

} // namespace Kiv::Testing
