#include "KivGameEntry/Platforms/Linux/EventScript.h"

#include "Platform/GameController/VirtualController.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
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
    {"key", HostEventKind::Key},
    {"text", HostEventKind::Text},
    {"keyboard-will-show", HostEventKind::KeyboardWillShow},
    {"pad", HostEventKind::Pad},
    {"share-done", HostEventKind::ShareDone},
    {"gamecenter-login", HostEventKind::GameCenterLogin},
    {"advance-clock", HostEventKind::AdvanceClock},
    {"autoplay", HostEventKind::AutoPlay},
};

constexpr uint32_t kMaxHidUsage = 0xFFFF;

bool wrongCount(const std::string& name, const char* expected, std::string& error)
{
    error = name + " takes " + expected;
    return false;
}

bool parseKey(HostEvent& event, const std::vector<std::string>& args, std::string& error)
{
    if (args.size() < 2 || args.size() > 3 || (args[0] != "down" && args[0] != "up"))
        return wrongCount("key", "down or up, a usage and optionally a phase", error);
    event.mbDown = args[0] == "down";
    if (!parseUnsigned(args[1], event.mUsage) || event.mUsage > kMaxHidUsage) {
        error = "key usage \"" + args[1] + "\" is not 0 to 65535";
        return false;
    }
    event.mPressPhase = event.mbDown ? Kiv::Platform::UIPressPhase::Began : Kiv::Platform::UIPressPhase::Ended;
    if (args.size() == 3) {
        static const char* const kPhases[] = {"began", "changed", "stationary", "ended", "cancelled"};
        bool known = false;
        for (int32_t i = 0; i < 5; ++i) {
            if (args[2] == kPhases[i]) {
                event.mPressPhase = Kiv::Platform::UIPressPhase(i);
                known = true;
            }
        }
        if (!known) {
            error = "key phase \"" + args[2] + "\" is not began, changed, stationary, ended or cancelled";
            return false;
        }
    }
    return true;
}

bool parseText(HostEvent& event, const std::vector<std::string>& args, std::string& error)
{
    static const char* const kActions[] = {"begin", "type", "return", "end"};
    bool known = false;
    for (uint32_t i = 0; i < 4 && !args.empty(); ++i) {
        if (args[0] == kActions[i]) {
            event.mTextAction = HostTextAction(i);
            known = true;
        }
    }
    if (!known)
        return wrongCount("text", "begin, type TEXT, return or end", error);
    if (event.mTextAction == HostTextAction::Type) {
        if (args.size() != 2)
            return wrongCount("text type", "one text", error);
        event.mText = args[1];
        return true;
    }
    return args.size() == 1 || wrongCount("text " + args[0], "no further arguments", error);
}

// A number from low to high; what names the value in the error.
bool parseRange(const std::string& text, float low, float high, const std::string& what, float& out,
                std::string& error)
{
    if (parseFloat(text, out) && out >= low && out <= high)
        return true;
    char range[64];
    std::snprintf(range, sizeof(range), "%g to %g", double(low), double(high));
    error = what + " \"" + text + "\" is not a number from " + range;
    return false;
}

// "left" or "right": the left or the right one of a pair of elements.
bool parseSide(const std::string& text, Kiv::Platform::GCElement left, Kiv::Platform::GCElement right,
               const std::string& what, uint32_t& out, std::string& error)
{
    if (text == "left" || text == "right") {
        out = text == "left" ? left : right;
        return true;
    }
    error = what + " \"" + text + "\" is not left or right";
    return false;
}

bool parsePad(HostEvent& event, const std::vector<std::string>& args, std::string& error)
{
    struct Action {
        const char* mpName;
        HostPadAction mAction;
        size_t mArgCount; // after the action's name
        const char* mpUsage;
    };
    static const Action kActions[] = {
        {"connect", HostPadAction::Connect, 3, "an id, a product category and a vendor name"},
        {"disconnect", HostPadAction::Disconnect, 1, "an id"},
        {"press", HostPadAction::Press, 3, "an id, an element and 0 or 1"},
        {"stick", HostPadAction::Stick, 4, "an id, left or right, x and y"},
        {"trigger", HostPadAction::Trigger, 3, "an id, left or right and a value"},
    };
    const Action* action = nullptr;
    for (const Action& entry : kActions) {
        if (!args.empty() && args[0] == entry.mpName)
            action = &entry;
    }
    if (!action)
        return wrongCount("pad", "connect, disconnect, press, stick or trigger", error);
    if (args.size() != action->mArgCount + 1)
        return wrongCount(std::string("pad ") + action->mpName, action->mpUsage, error);
    event.mPadAction = action->mAction;
    if (!parseUnsigned(args[1], event.mPadId)) {
        error = "pad id \"" + args[1] + "\" is not a number";
        return false;
    }
    switch (event.mPadAction) {
    case HostPadAction::Connect:
        event.mText = args[2];
        event.mVendor = args[3];
        return true;
    case HostPadAction::Disconnect:
        return true;
    case HostPadAction::Press: {
        Kiv::Platform::GCElement element;
        if (!Kiv::Platform::elementFromName(args[2].c_str(), element)
            || element >= Kiv::Platform::kPressableElementCount) {
            error = "pad element \"" + args[2] + "\" is not a button (buttonA, leftShoulder, dpadUp, ...)";
            return false;
        }
        event.mElement = element;
        if (args[3] != "0" && args[3] != "1") {
            error = "pad press state \"" + args[3] + "\" is not 0 or 1";
            return false;
        }
        event.mbPressed = args[3] == "1";
        return true;
    }
    case HostPadAction::Stick:
        return parseSide(args[2], Kiv::Platform::kElementLeftThumbstick, Kiv::Platform::kElementRightThumbstick,
                         "pad stick", event.mElement, error)
            && parseRange(args[3], -1.0f, 1.0f, "pad stick x", event.mX, error)
            && parseRange(args[4], -1.0f, 1.0f, "pad stick y", event.mY, error);
    case HostPadAction::Trigger:
        return parseSide(args[2], Kiv::Platform::kElementLeftTrigger, Kiv::Platform::kElementRightTrigger,
                         "pad trigger", event.mElement, error)
            && parseRange(args[3], 0.0f, 1.0f, "pad trigger value", event.mValue, error);
    }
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
    case HostEventKind::ShareDone:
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
    case HostEventKind::Key:
        return parseKey(event, args, error);
    case HostEventKind::Text:
        return parseText(event, args, error);
    case HostEventKind::KeyboardWillShow:
        if (args.size() != 4)
            return wrongCount(name, "x, y, a width and a height", error);
        if (!parseFloat(args[0], event.mX) || !parseFloat(args[1], event.mY)) {
            error = "keyboard position \"" + args[0] + " " + args[1] + "\" is not two numbers";
            return false;
        }
        return parseRange(args[2], 0.0f, 16384.0f, "keyboard width", event.mWidth, error)
            && parseRange(args[3], 0.0f, 16384.0f, "keyboard height", event.mHeight, error);
    case HostEventKind::Pad:
        return parsePad(event, args, error);
    case HostEventKind::GameCenterLogin:
        if (args.size() != 1 || (args[0] != "ok" && args[0] != "cancel" && args[0] != "offline"))
            return wrongCount(name, "ok, cancel or offline", error);
        event.mText = args[0];
        return true;
    case HostEventKind::AdvanceClock:
        if (args.size() != 1)
            return wrongCount(name, "a number of seconds", error);
        if (!parseUnsigned(args[0], event.mSeconds)) {
            error = "advance-clock seconds \"" + args[0] + "\" is not 0 to 4294967295";
            return false;
        }
        return true;
    case HostEventKind::AutoPlay:
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
            return wrongCount(name, "on or off", error);
        event.mbOn = args[0] == "on";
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
