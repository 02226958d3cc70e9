#pragma once
// Installs a sink that records every message that reaches it, and puts the
// previous sink back when it goes out of scope. Asked to, it also records the
// lines below the log threshold, which no sink sees (test builds only).
#include "KivBase/Log/Log.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

struct LoggedMessage {
    Kiv::Base::LogLevel level;
    std::string file;
    int line;
    std::string text;
};

class LogCapture {
public:
    enum Levels { kSinkLevels, kAllLevels };

    explicit LogCapture(Levels levels = kSinkLevels);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedMessage> messages() const;
    // True when some message's text contains the fragment.
    bool contains(const std::string& fragment) const;
    size_t count() const;
    // How many messages have exactly this text at this level.
    size_t countExact(Kiv::Base::LogLevel level, const std::string& text) const;
    void clear();

private:
    Kiv::Base::LogSink mPrevious;
    bool mbAllLevels;
};

} // namespace Kiv::Testing
