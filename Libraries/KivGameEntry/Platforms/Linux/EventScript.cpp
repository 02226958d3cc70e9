#include "KivGameEntry/Platforms/Linux/EventScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace Kiv::GameEntry {

namespace {

constexpr size_t kMaxScriptBytes = 16u * 1024u * 1024u;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Blank-separated words; a double-quoted word may hold blanks.
bool splitWords(const std::string& text, std::vector<std::string>& words, std::string& error)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string word;
        while (i < text.size() && !isBlank(text[i])) {
            if (text[i] != '"') {
                word += text[i++];
                continue;
            }
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\'))
                    c = text[i++];
                word += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        }
        words.push_back(word);
    }
    return true;
}

bool parseUnsigned(const std::string& text, uint32_t& out)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    out = uint32_t(value);
    return true;
}

bool parseFloat(const std::string& text, float& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

struct EventName {
    const char* mpName;
    HostEventKind mKind;
};

constexpr EventName kEventNames[] = {
    {"background", HostEventKind::Background},
    {"foreground", HostEventKind::Foreground},
    {"expire", HostEventKind::Expire},
    {"terminate", HostEventKind::Terminate},
    {"memory-warning", HostEventKind::MemoryWarning},
    {"open-url", HostEventKind::OpenUrl},
    {"activity", HostEventKind::Activity},
    {"call", HostEventKind::Call},
    {"battery", HostEventKind::Battery},
    {"push-token", HostEventKind::PushToken},
    {"push-failed", HostEventKind::PushFailed},
    {"remote-notification", HostEventKind::RemoteNotification},
    {"local-notification", HostEventKind::LocalNotification},
    {"touch", HostEventKind::Touch},
    {"layout", HostEventKind::Layout},
};

bool wrongCount(const std::string& name, const char* expected, std::string& error)
{
    error = name + " takes " + expected;
    return false;
}

bool parseArguments(HostEvent& event, const std::string& name, const std::vector<std::string>& args,
                    std::string& error)
{
    switch (event.mKind) {
    case HostEventKind::Background:
    case HostEventKind::Foreground:
    case HostEventKind::Expire:
    case HostEventKind::Terminate:
        return args.empty() || wrongCount(name, "no arguments", error);
    case HostEventKind::MemoryWarning:
        if (args.size() > 1)
            return wrongCount(name, "at most a count", error);
        if (!args.empty() && (!parseUnsigned(args[0], event.mCount) || event.mCount == 0 || event.mCount > 100000)) {
            error = "memory-warning count \"" + args[0] + "\" is not 1 to 100000";
            return false;
        }
        return true;
    case HostEventKind::OpenUrl:
    case HostEventKind::PushToken:
    case HostEventKind::PushFailed:
    case HostEventKind::LocalNotification:
        if (args.size() != 1)
            return wrongCount(name, "one text", error);
        event.mText = args[0];
        return true;
    case HostEventKind::Activity:
        if (args.size() > 1)
            return wrongCount(name, "at most one URL", error);
        if (!args.empty())
            event.mText = args[0];
        return true;
    case HostEventKind::Call: {
        if (args.empty())
            return wrongCount(name, "incoming or outgoing, connected, ended (at least one)", error);
        bool directionGiven = false;
        for (const std::string& word : args) {
            if ((word == "incoming" || word == "outgoing") && !directionGiven) {
                event.mbOutgoing = word == "outgoing";
                directionGiven = true;
            } else if (word == "connected" && !event.mbConnected) {
                event.mbConnected = true;
            } else if (word == "ended" && !event.mbEnded) {
                event.mbEnded = true;
            } else {
                error = "call word \"" + word + "\" is not incoming, outgoing, connected or ended (once each)";
                return false;
            }
        }
        return true;
    }
    case HostEventKind::Battery: {
        if (args.size() != 2)
            return wrongCount(name, "a state and a level", error);
        static const char* const kStates[] = {"unknown", "unplugged", "charging", "full"};
        bool known = false;
        for (int32_t i = 0; i < 4; ++i) {
            if (args[0] == kStates[i] || args[0] == std::to_string(i)) {
                event.mBatteryState = i;
                known = true;
            }
        }
        if (!known) {
            error = "battery state \"" + args[0] + "\" is not unknown, unplugged, charging, full or 0 to 3";
            return false;
        }
        if (!parseFloat(args[1], event.mBatteryLevel) || event.mBatteryLevel < -1.0f || event.mBatteryLevel > 1.0f) {
            error = "battery level \"" + args[1] + "\" is not a number from -1 to 1";
            return false;
        }
        return true;
    }
    case HostEventKind::RemoteNotification:
        for (const std::string& arg : args) {
            size_t equals = arg.find('=');
            std::string key = equals == std::string::npos ? arg : arg.substr(0, equals);
            std::string value = equals == std::string::npos ? std::string() : arg.substr(equals + 1);
            if (equals != std::string::npos && (key == "alert" || key == "alert-body") && !event.mbHasAlert) {
                event.mAlert = value;
                event.mbHasAlert = true;
                event.mbAlertIsBody = key == "alert-body";
            } else if (equals != std::string::npos && key == "m" && !event.mbHasMessage) {
                event.mMessage = value;
                event.mbHasMessage = true;
            } else if (equals != std::string::npos && key == "u" && !event.mbHasUserData) {
                event.mUserData = value;
                event.mbHasUserData = true;
            } else {
                error = "remote-notification entry \"" + arg + "\" is not alert=, alert-body=, m= or u= (once each)";
                return false;
            }
        }
        return true;
    case HostEventKind::Touch: {
        if (args.size() < 4 || args.size() > 5)
            return wrongCount(name, "a phase, an id, x, y and optionally a tap count", error);
        static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        bool known = false;
        for (uint32_t i = 0; i < 5; ++i) {
            if (args[0] == kPhases[i]) {
                event.mTouchPhase = Kiv::Input::TouchPhase(i);
                known = true;
            }
        }
        if (!known) {
            error = "touch phase \"" + args[0] + "\" is not began, moved, stationary, ended or cancelled";
            return false;
        }
        if (!parseUnsigned(args[1], event.mTouchId)) {
            error = "touch id \"" + args[1] + "\" is not a number";
            return false;
        }
        if (!parseFloat(args[2], event.mX) || !parseFloat(args[3], event.mY)) {
            error = "touch position \"" + args[2] + " " + args[3] + "\" is not two numbers";
            return false;
        }
        if (args.size() == 5 && (!parseUnsigned(args[4], event.mTapCount) || event.mTapCount > 1000)) {
            error = "touch tap count \"" + args[4] + "\" is not 0 to 1000";
            return false;
        }
        return true;
    }
    case HostEventKind::Layout:
        if (args.size() != 2)
            return wrongCount(name, "a width and a height", error);
        if (!parseFloat(args[0], event.mWidth) || !parseFloat(args[1], event.mHeight) || event.mWidth <= 0.0f
            || event.mHeight <= 0.0f || event.mWidth > 16384.0f || event.mHeight > 16384.0f) {
            error = "layout size \"" + args[0] + " " + args[1] + "\" is not two numbers from 1 to 16384";
            return false;
        }
        return true;
    }
    error = "unknown event";
    return false;
}

} // namespace

const char* hostEventName(HostEventKind kind)
{
    for (const EventName& entry : kEventNames) {
        if (entry.mKind == kind)
            return entry.mpName;
    }
    return "unknown";
}

bool parseEventLine(const std::string& line, HostEvent& out, bool& isEvent, std::string& error)
{
    isEvent = false;
    size_t start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    if (start >= line.size() || line[start] == '#')
        return true;

    size_t colon = line.find(':', start);
    if (colon == std::string::npos) {
        error = "expected \"frame N: event args\"";
        return false;
    }
    std::vector<std::string> head;
    if (!splitWords(line.substr(start, colon - start), head, error))
        return false;
    HostEvent event;
    if (head.size() != 2 || head[0] != "frame" || !parseUnsigned(head[1], event.mFrame)) {
        error = "expected \"frame N:\" with N a number";
        return false;
    }
    std::vector<std::string> words;
    if (!splitWords(line.substr(colon + 1), words, error))
        return false;
    if (words.empty()) {
        error = "no event after \"frame " + head[1] + ":\"";
        return false;
    }
    bool known = false;
    for (const EventName& entry : kEventNames) {
        if (words[0] == entry.mpName) {
            event.mKind = entry.mKind;
            known = true;
        }
    }
    if (!known) {
        error = "unknown event \"" + words[0] + "\"";
        return false;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (!parseArguments(event, words[0], args, error))
        return false;
    out = event;
    isEvent = true;
    return true;
}

bool parseEventScript(const std::string& text, std::vector<HostEvent>& out, std::string& error)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    uint32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        HostEvent event;
        bool isEvent = false;
        std::string reason;
        if (!parseEventLine(line, event, isEvent, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            out.clear();
            return false;
        }
        if (isEvent) {
            event.mLine = number;
            out.push_back(event);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const HostEvent& a, const HostEvent& b) { return a.mFrame < b.mFrame; });
    return true;
}

bool loadEventScript(const std::string& path, std::vector<HostEvent>& out, std::string& error)
{
    struct stat status{};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = path + ": not a readable file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        text.append(buffer, size_t(file.gcount()));
        if (text.size() > kMaxScriptBytes) {
            error = path + ": larger than 16 MB";
            return false;
        }
    }
    if (file.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    std::string reason;
    if (!parseEventScript(text, out, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

} // namespace Kiv::GameEntry
