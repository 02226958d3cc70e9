/*
 * Collects log messages in one file-wide list, since the sink is a plain function with no instance
 * to write to. A capture empties the list and installs the sink; queries read under the same
 * mutex. Captures alive together share messages, and starting or ending one empties the list for
 * all.
 */
#include "Testing/LogCapture.h"

#include <mutex>

namespace Kiv::Testing {

namespace {

std::mutex gMutex;
std::vector<LoggedMessage> gMessages;

void captureSink(Kiv::Base::LogLevel level, const char* file, int line, const char* text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Null becomes an empty string, because a std::string must not be built from a null pointer.
    gMessages.push_back({level, file ? file : "", line, text ? text : ""});
}

} // namespace

LogCapture::LogCapture(Levels levels)
    : mPrevious(Kiv::Base::getLogSink()), mbAllLevels(levels == kAllLevels)
{
    clear();
    Kiv::Base::setLogSink(&captureSink);
    if (mbAllLevels)
        Kiv::Base::setBelowThresholdHook(&captureSink);
}

LogCapture::~LogCapture()
{
    if (mbAllLevels)
        Kiv::Base::setBelowThresholdHook(nullptr);
    Kiv::Base::setLogSink(mPrevious);
    clear();
}

std::vector<LoggedMessage> LogCapture::messages() const
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The copy is made before the lock is released.
    return gMessages;
}

bool LogCapture::contains(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(gMutex);
    for (const LoggedMessage& message : gMessages)
        if (message.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

size_t LogCapture::count() const
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gMessages.size();
}

size_t LogCapture::countExact(Kiv::Base::LogLevel level, const std::string& text) const
{
    std::lock_guard<std::mutex> lock(gMutex);
    size_t matches = 0;
    // The comparisons bind before the conditional, so each message adds 1 or 0.
    for (const LoggedMessage& message : gMessages)
        matches += message.level == level && message.text == text ? 1 : 0;
    return matches;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gMessages.clear();
}

} // namespace Kiv::Testing
