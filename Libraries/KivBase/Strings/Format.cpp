/*
 * Wraps the printf family in three strengths: unbounded, bounded with argument checks, and bounded
 * without checks. The String builders share appendFormatV, which formats into a stack buffer first
 * and goes to the heap only when the measured length does not fit.
 */
#include "KivBase/Strings/Format.h"

#include "KivBase/Memory/Memory.h"

#include <cstdio>
#include <cstring>

namespace Kiv::Base {

namespace {

constexpr int kStackFormatSize = 1024;

void appendFormatV(String& out, const char* format, va_list args)
{
    char stackBuffer[kStackFormatSize];
    va_list again;
    // The first formatting uses up `args`, so a second pass needs its own copy, taken before that
    // call.
    va_copy(again, args);
    int length = strFormatVRaw(stackBuffer, kStackFormatSize, format, args);
    // 1023 characters still fit beside the terminator. A length of 1024 takes the other branch,
    // which allocates 1025 bytes and formats again. A negative length appends nothing.
    if (length >= 0 && length < kStackFormatSize) {
        out.append(stackBuffer, static_cast<size_t>(length));
    } else if (length >= kStackFormatSize) {
        const size_t size = static_cast<size_t>(length) + 1;
        char* heapBuffer = static_cast<char*>(memAllocArray(size));
        if (heapBuffer) {
            std::memset(heapBuffer, 0, size);
            int written = strFormatVRaw(heapBuffer, static_cast<uint32_t>(size), format, again);
            if (written >= 0)
                out.append(heapBuffer, std::strlen(heapBuffer));
            memFreeArray(heapBuffer);
        }
    }
    va_end(again);
}

} // namespace

int strFormat(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = std::vsprintf(buffer, format, args);
    va_end(args);
    return length;
}

int strFormatN(char* buffer, uint32_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = strFormatV(buffer, size, format, args);
    va_end(args);
    return length;
}

int strFormatV(char* buffer, uint32_t size, const char* format, va_list args)
{
    if (!buffer || size == 0)
        return -1;
    if (!format) {
        buffer[0] = '\0';
        return -1;
    }
    // A result of `size` or more means the text was cut: ten characters into a size of 8 return 10
    // and leave seven in the buffer.
    int length = std::vsnprintf(buffer, size, format, args);
    if (length < 0)
        buffer[0] = '\0';
    return length;
}

int strFormatNRaw(char* buffer, uint32_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

int strFormatVRaw(char* buffer, uint32_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

void formatString(String& out, const char* format, ...)
{
    // Clearing comes before formatting, so no argument may point into `out`. appendFormat allows
    // that, as it changes `out` only after the formatting is done.
    out.clear();
    va_list args;
    va_start(args, format);
    appendFormatV(out, format, args);
    va_end(args);
}

void appendFormat(String& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    appendFormatV(out, format, args);
    va_end(args);
}

} // namespace Kiv::Base
