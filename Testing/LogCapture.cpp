#include "Testing/LogCapture.h"

#include <mutex>

namespace Kiv::Testing {

namespace {

std::mutex gMutex;
std::vector<LoggedMessage> gMessages;

void captureSink(Kiv::Base::LogLevel level, const char* file, int line, const char* text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gMessages.push_back({level, file ? file : "", line, text ? text : ""});
}

} // namespace

LogCapture::LogCapture()
    : mPrevious(Kiv::Base::getLogSink())
{
    clear();
    Kiv::Base::setLogSink(&captureSink);
}

LogCapture::~LogCapture()
{
    Kiv::Base::setLogSink(mPrevious);
    clear();
}

std::vector<LoggedMessage> LogCapture::messages() const
{
    std::lock_guard<std::mutex> lock(gMutex);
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

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gMessages.clear();
}

} // namespace Kiv::Testing
