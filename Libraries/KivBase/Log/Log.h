#pragma once
// The one reporting channel: levelled printf-style messages to a replaceable
// sink, and the consistency report that records an error text and goes on.
#include <cstdint>

namespace Kiv::Base {

using LogLevel = int32_t;
enum : LogLevel {
    kLogDebug = 0,
    kLogInfo = 1,
    kLogNotice = 2,
    kLogWarning = 3,
    kLogError = 4,
    kLogCritical = 5,
    kLogAlert = 6,
    kLogEmergency = 7,
};

// Messages below this level never reach a sink.
constexpr LogLevel kLogThreshold = 3;
constexpr int kLogBufferSize = 8196;
constexpr int kErrorTextSize = 256;

using LogSink = void (*)(LogLevel level, const char* sourceFile, int line, const char* text);

void logMessage(LogLevel level, const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

LogSink getLogSink();
void setLogSink(LogSink sink);
void defaultLogSink(LogLevel level, const char* sourceFile, int line, const char* text);
void stdoutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A hook that sees the lines below the threshold, which never reach a sink.
// Only test builds of this library call it; elsewhere it is kept and never
// called. Null removes it.
void setBelowThresholdHook(LogSink hook);

// Label of a level ("Error:    "), or null outside 0..7.
const char* logLevelLabel(LogLevel level);

void setErrorText(const char* text);
const char* getErrorText();

} // namespace Kiv::Base

// Supplies the calling file (relative to the source root) and line.
#define KIV_LOG(level, ...) ::Kiv::Base::logMessage((level), __FILE__, __LINE__, __VA_ARGS__)
