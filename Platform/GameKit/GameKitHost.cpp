#include "Platform/GameKit/GameKitHost.h"

#include <mutex>

namespace Kiv::Platform::GameKitHost {

namespace {

constexpr const char kDefaultPlayerId[] = "local-player";
constexpr const char kDefaultAlias[] = "Player";

struct Settings {
    std::mutex mutex;
    LocalPlayer player{false, kDefaultPlayerId, kDefaultAlias};
};

Settings& settings()
{
    static Settings sSettings;
    return sSettings;
}

} // namespace

bool setValue(const std::string& key, const std::string& value)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (key == "gc_state") {
        if (value == "signed-in")
            s.player.mbSignedIn = true;
        else if (value == "signed-out")
            s.player.mbSignedIn = false;
        else
            return false;
        return true;
    }
    if (key == "gc_player") {
        if (value.empty())
            return false;
        s.player.mPlayerId = value;
        return true;
    }
    if (key == "gc_alias") {
        s.player.mAlias = value;
        return true;
    }
    return false;
}

LocalPlayer localPlayer()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.player;
}

void reset()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.player = LocalPlayer{false, kDefaultPlayerId, kDefaultAlias};
}

} // namespace Kiv::Platform::GameKitHost
