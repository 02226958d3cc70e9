/*
 * Collects the variadic arguments in a va_list and hands them, with the fixed buffer size, to
 * strFormatV.
 */
#include "Client/Flows/FormatShort.h"

#include "KivBase/Strings/Format.h"

#include <cstdarg>

namespace Kiv::Solvane {

int formatShort(char (&buffer)[kShortTextSize], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = Kiv::Base::strFormatV(buffer, kShortTextSize, format, args);
    va_end(args);
    return length;
}

} // namespace Kiv::Solvane
