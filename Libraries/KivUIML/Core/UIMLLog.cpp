/*
 * Composes a log line in a stack buffer, the level's prefix first and the caller's formatted text
 * behind it, and hands it to the engine log.
 */
#include "KivUIML/Core/UIMLLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Kiv::UI {

namespace {

const char* prefixOf(Kiv::Base::LogLevel level)
{
    switch (level) {
    case Kiv::Base::kLogError:
        return "[UIML] ERROR ";
    case Kiv::Base::kLogWarning:
        return "[UIML] WARN  ";
    case Kiv::Base::kLogInfo:
        return "[UIML] INFO  ";
    default:
        return "";
    }
}

} // namespace

void uimlLog(Kiv::Base::LogLevel level, const char* sourceFile, int line, const char* format, ...)
{
    char buffer[kUimlLogBufferSize];
    const char* prefix = prefixOf(level);
    const size_t prefixLength = std::strlen(prefix);
    std::memcpy(buffer, prefix, prefixLength);
    // Terminated here because a null format skips the formatting and logs the prefix alone.
    buffer[prefixLength] = '\0';
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer + prefixLength, sizeof buffer - prefixLength, format, arguments);
        va_end(arguments);
    }
    // Passed as an argument to "%s", so percent signs in the finished text are not read as a
    // format again.
    Kiv::Base::logMessage(level, sourceFile, line, "%s", buffer);
}

} // namespace Kiv::UI
