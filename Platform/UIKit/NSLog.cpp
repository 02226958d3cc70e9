/*
 * Formats into a fixed buffer, so text beyond 4095 bytes is cut off, then flushes the line at
 * once.
 */
#include "Platform/UIKit/NSLog.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Platform {

void NSLog(const char* format, ...)
{
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

} // namespace Kiv::Platform
