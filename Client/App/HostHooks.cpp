/*
 * Keeps one process-wide copy of the host's callbacks and passes exit requests and formatted trace
 * lines through it.
 */
#include "Client/App/HostHooks.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Solvane {

namespace {

HostHooks gHooks;

} // namespace

void setHostHooks(const HostHooks& hooks) { gHooks = hooks; }

const HostHooks& getHostHooks() { return gHooks; }

void requestHostExit(int code)
{
    if (gHooks.mpRequestExit)
        gHooks.mpRequestExit(code);
}

void traceLine(const char* format, ...)
{
    if (!gHooks.mpTrace || !format)
        return;
    // Longer text is cut to 511 characters plus the terminator.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    gHooks.mpTrace(line);
}

} // namespace Kiv::Solvane
