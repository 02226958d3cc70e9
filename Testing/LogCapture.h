#pragma once
// Installs a sink that records every message that reaches it, and puts the
// previous sink back when it goes out of scope.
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
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedMessage> messages() const;
    // True when some message's text contains the fragment.
    bool contains(const std::string& fragment) const;
    size_t count() const;
    void clear();

private:
    Kiv::Base::LogSink mPrevious;
};

} // namespace Kiv::Testing
