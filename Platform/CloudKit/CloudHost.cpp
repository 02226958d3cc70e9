#include "Platform/CloudKit/CloudHost.h"

#include "Platform/Foundation/HostProfile.h"

#include <cstdlib>
#include <mutex>

namespace Kiv::Platform::CloudHost {

namespace {

constexpr const char kDefaultAccount[] = "local";

struct State {
    std::mutex mutex;
    Settings settings{kDefaultAccount, "", kFaultNone, true, 100};
    std::function<bool()> remoteCheck;
    RemoteNotificationPoster poster;
};

State& state()
{
    static State sState;
    return sState;
}

// The account name becomes a folder under the cloud root, so a slash is refused, and so are "."
// and "..", which would lead to the root itself or above it.
bool isAccountName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 128)
        return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                           || c == '.' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

std::string withSlash(std::string path)
{
    // An empty path stays empty; adding a slash would turn "no folder" into the file system root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // A relative path counts as unset, since it would depend on the working directory.
    return value && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

bool setValue(const std::string& key, const std::string& value)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (key == "cloud_account") {
        if (!isAccountName(value))
            return false;
        s.settings.mAccount = value;
        return true;
    }
    if (key == "cloud_device") {
        if (value.find('\0') != std::string::npos)
            return false;
        s.settings.mDevice = value;
        return true;
    }
    if (key == "cloud_fault") {
        static const std::pair<const char*, Fault> kFaults[] = {
            {"none", kFaultNone}, {"network", kFaultNetwork}, {"quota", kFaultQuota}, {"no-account", kFaultNoAccount}};
        for (const auto& [name, fault] : kFaults) {
            if (value == name) {
                s.settings.mFault = fault;
                return true;
            }
        }
        return false;
    }
    if (key == "icloud_container") {
        if (value != "0" && value != "1")
            return false;
        s.settings.mbContainer = value == "1";
        return true;
    }
    if (key == "cloud_poll_ms") {
        char* end = nullptr;
        const long ms = std::strtol(value.c_str(), &end, 10);
        // "250" is accepted; "250ms" stops at the m and is refused. A number too large for a long
        // comes back as LONG_MAX or LONG_MIN and fails the range test.
        if (value.empty() || *end != '\0' || ms < 0 || ms > 60000)
            return false;
        s.settings.mPollMs = int(ms);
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

std::string deviceName()
{
    Settings current = settings();
    return current.mDevice.empty() ? HostProfile::current().deviceName() : current.mDevice;
}

std::string accountFolder()
{
    std::string root = HostProfile::current().cloudRoot();
    // With the root "/srv/cloud" and the account "local" this gives "/srv/cloud/local/".
    return root.empty() ? root : withSlash(root) + settings().mAccount + "/";
}

std::string cachesFolder()
{
    std::string cache = absoluteEnv("XDG_CACHE_HOME");
    if (cache.empty()) {
        std::string home = absoluteEnv("HOME");
        if (home.empty())
            return home;
        cache = withSlash(home) + ".cache";
    }
    return withSlash(cache) + HostProfile::current().bundleId() + "/";
}

void setRemoteNotificationsCheck(std::function<bool()> check)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.remoteCheck = std::move(check);
}

bool remoteNotificationsRegistered()
{
    std::function<bool()> check;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        check = s.remoteCheck;
    }
    return !check || check();
}

void setRemoteNotificationPoster(RemoteNotificationPoster poster)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.poster = std::move(poster);
}

bool postRemoteNotification(const RemoteNotificationPayload& payload)
{
    RemoteNotificationPoster poster;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // A poster replaced or cleared after this point is still called through the copy, so what
        // it captures has to stay valid that long.
        poster = s.poster;
    }
    if (!poster)
        return false;
    poster(payload);
    return true;
}

void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // These defaults repeat the ones in State, so a change has to be made in both places.
    s.settings = Settings{kDefaultAccount, "", kFaultNone, true, 100};
    s.remoteCheck = nullptr;
    s.poster = nullptr;
}

} // namespace Kiv::Platform::CloudHost
