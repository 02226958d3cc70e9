/*
 * Writes trace lines from any thread to one shared file, guarded by a mutex, with an atomic flag
 * that makes tracing cheap while no file is open.
 */
#include "KivGameEntry/Platforms/Linux/HostTrace.h"

#include "KivBase/Log/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Kiv::GameEntry {

namespace {

std::mutex gTraceMutex;
std::FILE* gpTraceFile = nullptr;
// Lets writers skip the lock while no trace is open.
std::atomic<bool> gbTraceOpen{false};

} // namespace

bool openHostTrace(const char* path)
{
    // A trace already open is closed first, even when the new path is empty or cannot be opened.
    std::lock_guard<std::mutex> lock(gTraceMutex);
    if (gpTraceFile) {
        std::fclose(gpTraceFile);
        gpTraceFile = nullptr;
        gbTraceOpen = false;
    }
    if (!path || !*path)
        return false;
    gpTraceFile = std::fopen(path, "w");
    if (!gpTraceFile) {
        KIV_LOG(Kiv::Base::kLogError, "Host: cannot open the trace \"%s\" (errno %d)", path, errno);
        return false;
    }
    gbTraceOpen = true;
    return true;
}

void closeHostTrace()
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    if (gpTraceFile)
        std::fclose(gpTraceFile);
    gpTraceFile = nullptr;
    gbTraceOpen = false;
}

bool isHostTraceOpen() { return gbTraceOpen.load(); }

void hostTrace(const char* format, ...)
{
    if (!gbTraceOpen.load() || !format)
        return;
    // Longer lines are cut to 1023 characters. Formatting happens before the lock, which then
    // covers only the writing.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(gTraceMutex);
    // Looked at again under the lock, because another thread may have closed the trace since the
    // flag was read.
    if (!gpTraceFile)
        return;
    std::fputs(line, gpTraceFile);
    std::fputc('\n', gpTraceFile);
    std::fflush(gpTraceFile);
}

void hostTraceLine(const char* line)
{
    // Passed through "%s" so that percent signs in the line stay text.
    if (line)
        hostTrace("%s", line);
}

} // namespace Kiv::GameEntry
