/*
 * Formats a message once into a stack buffer and hands the same text to the observer, if one is
 * called, and then to the sink. The sink, the observer and the hook are atomic pointers, stored
 * with release and loaded with acquire, so they can be swapped while other threads log. The
 * default sink adds time and label and prints to stdout. The error text is a separate buffer that
 * logging does not touch.
 */
#include "KivBase/Log/Log.h"
#include "KivBase/Log/LogObserver.h"

#include "KivBase/Strings/BoundedCopy.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Kiv::Base {

namespace {

// Indexed by level; each label is padded to ten characters so that the messages line up.
const char* const kLabels[8] = {
    "Debug:    ", "Info:     ", "Notice:   ", "Warning:  ",
    "Error:    ", "Critical: ", "Alert:    ", "Emergency:",
};

std::atomic<LogSink> gSink{&defaultLogSink};
char gErrorText[kErrorTextSize];
std::atomic<LogSink> gBelowThresholdHook{nullptr};
std::atomic<LogSink> gObserver{nullptr};

} // namespace

void setBelowThresholdHook(LogSink hook) { gBelowThresholdHook.store(hook, std::memory_order_release); }

// The exchange hands back the old observer in one step, so a caller can restore it later.
LogSink setLogObserver(LogSink observer) { return gObserver.exchange(observer, std::memory_order_acq_rel); }

const char* logLevelLabel(LogLevel level)
{
    if (level < 0 || level > 7)
        return nullptr;
    return kLabels[level];
}

void logMessage(LogLevel level, const char* sourceFile, int line, const char* format, ...)
{
    LogSink sink = gSink.load(std::memory_order_acquire);
    LogSink observer = nullptr;
#ifdef KIV_TEST_BUILD
    // In test builds level 2 goes to the hook in place of the sink, while level 3 goes to the
    // observer and the sink.
    if (level < kLogThreshold)
        sink = gBelowThresholdHook.load(std::memory_order_acquire);
    else
        observer = gObserver.load(std::memory_order_acquire);
#else
    if (level < kLogThreshold)
        return;
#endif
    // With nobody to receive the line, the formatting is skipped; a null sink thus silences the
    // log.
    if ((!sink && !observer) || !format)
        return;
    char buffer[kLogBufferSize];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Drops empty messages and formatting errors. A longer text gives a count above the buffer
    // size and is still delivered, cut to 8195 characters.
    if (written < 1)
        return;
    if (observer)
        observer(level, sourceFile, line, buffer);
    if (sink)
        sink(level, sourceFile, line, buffer);
}

LogSink getLogSink() { return gSink.load(std::memory_order_acquire); }

void setLogSink(LogSink sink) { gSink.store(sink, std::memory_order_release); }

void stdoutPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void defaultLogSink(LogLevel level, const char*, int, const char* text)
{
    const char* label = logLevelLabel(level);
    time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char timeText[64];
    if (!asctime_r(&local, timeText))
        timeText[0] = '\0';
    size_t length = std::strlen(timeText);
    // asctime_r ends its text with a line feed, which would split the log line.
    if (length > 0)
        timeText[length - 1] = '\0';
    stdoutPrintf("[%s] %s %s\n", timeText, label ? label : "(null)", text);
}

void setErrorText(const char* text)
{
    if (!text)
        return;
    strCopy(gErrorText, sizeof(gErrorText), text);
}

const char* getErrorText() { return gErrorText; }

} // namespace Kiv::Base
