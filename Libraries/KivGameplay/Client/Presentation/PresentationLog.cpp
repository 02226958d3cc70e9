/*
 * Formats one line at a time and passes it to a single installed sink, held with its user value in
 * two file-wide variables without a lock.
 */
#include "KivGameplay/Client/Presentation/PresentationLog.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Gameplay::PresentationLog {

namespace {
Sink gpSink = nullptr;
void* gpUser = nullptr;
} // namespace

void setSink(Sink sink, void* user)
{
    gpSink = sink;
    gpUser = sink ? user : nullptr;
}

bool isOn() { return gpSink != nullptr; }

void note(const char* format, ...)
{
    if (!gpSink)
        return;
    // Longer text is cut to 511 characters and the terminator. The buffer ends with this call, so
    // a sink that keeps a line must copy it.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gpSink(gpUser, line);
}

} // namespace Kiv::Gameplay::PresentationLog
