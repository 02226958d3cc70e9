#include "Platform/GameKit/GameKitHost.h"

#include "KivBase/Log/Log.h"
#include "Platform/UIKit/DeviceProfile.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace Kiv::Platform::GameKitHost {

namespace {

struct State {
    std::mutex mutex;
    Settings settings;
    std::vector<std::string> screens;
};

State& state()
{
    static State sState;
    return sState;
}

std::atomic<MainQueuePoster> gMainQueue{nullptr};

bool parseState(const std::string& value, PlayerState& out)
{
    static const struct {
        const char* mpName;
        PlayerState mState;
    } kStates[] = {{"signed-in", PlayerState::SignedIn},
                   {"signed-out", PlayerState::SignedOut},
                   {"offline", PlayerState::Offline},
                   {"underage", PlayerState::Underage},
                   {"restricted", PlayerState::Restricted}};
    for (const auto& entry : kStates) {
        if (value == entry.mpName) {
            out = entry.mState;
            return true;
        }
    }
    return false;
}

// "id:name[:transient]" items joined by ","; an empty text is no friends.
bool parseFriends(const std::string& value, std::vector<FriendSetting>& out)
{
    out.clear();
    size_t begin = 0;
    while (begin < value.size()) {
        size_t end = value.find(',', begin);
        if (end == std::string::npos)
            end = value.size();
        const std::string item = value.substr(begin, end - begin);
        const size_t colon = item.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        FriendSetting entry;
        entry.mPlayerId = item.substr(0, colon);
        entry.mName = item.substr(colon + 1);
        const std::string kTransient = ":transient";
        if (entry.mName.size() >= kTransient.size()
            && entry.mName.compare(entry.mName.size() - kTransient.size(), kTransient.size(), kTransient) == 0) {
            entry.mName.resize(entry.mName.size() - kTransient.size());
            entry.mbPersistent = false;
        }
        if (entry.mName.find(':') != std::string::npos)
            return false;
        out.push_back(entry);
        begin = end + 1;
    }
    return true;
}

// The next number of a version text, advancing past it and its dot.
long nextPart(const char*& text)
{
    char* end = nullptr;
    const long part = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    text = *end == '.' ? end + 1 : end;
    return part;
}

} // namespace

bool setValue(const std::string& key, const std::string& value)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Settings& settings = s.settings;
    if (key == "gc_state")
        return parseState(value, settings.mState);
    if (key == "gc_player") {
        if (value.empty())
            return false;
        settings.mPlayerId = value;
        return true;
    }
    if (key == "gc_alias") {
        settings.mAlias = value;
        return true;
    }
    if (key == "gc_friends") {
        std::vector<FriendSetting> friends;
        if (!parseFriends(value, friends))
            return false;
        settings.mFriends = friends;
        return true;
    }
    if (key == "gc_friends_auth") {
        if (value.size() != 1 || value[0] < '0' || value[0] > '3')
            return false;
        settings.mFriendsAuthorization = value[0] - '0';
        return true;
    }
    if (key == "gc_login") {
        if (value != "screen" && value != "none")
            return false;
        settings.mbLoginScreen = value == "screen";
        return true;
    }
    if (key == "gc_key") {
        if (value.empty())
            return false;
        settings.mKeyPath = value;
        return true;
    }
    if (key == "gc_public_key_url") {
        settings.mPublicKeyUrl = value;
        return true;
    }
    if (key == "gc_signature") {
        if (value != "fail" && value != "ok")
            return false;
        settings.mbSignatureFails = value == "fail";
        return true;
    }
    return false;
}

Settings settings()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.settings;
}

void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.settings = Settings();
    s.screens.clear();
}

void setMainQueue(MainQueuePoster poster) { gMainQueue.store(poster); }

bool runOnMain(std::function<void()> job, const char* what)
{
    const MainQueuePoster poster = gMainQueue.load();
    if (poster && poster(std::move(job)))
        return true;
    KIV_LOG(Kiv::Base::kLogWarning, "GameKit: no main queue took the %s; it is dropped", what);
    return false;
}

void recordScreen(const std::string& line)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.screens.push_back(line);
}

std::vector<std::string> screens()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.screens;
}

std::string topScreen()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.screens.rbegin(); it != s.screens.rend(); ++it) {
        if (it->rfind("banner ", 0) == 0)
            continue;
        return *it == "dismissed" ? std::string() : *it;
    }
    return std::string();
}

bool isSystemVersionAtLeast(const char* version)
{
    const std::string current = DeviceProfile::current().mSystemVersion;
    const char* have = current.c_str();
    const char* want = version;
    for (int i = 0; i < 3; ++i) {
        const long a = nextPart(have);
        const long b = nextPart(want);
        if (a != b)
            return a > b;
    }
    return true;
}

} // namespace Kiv::Platform::GameKitHost
