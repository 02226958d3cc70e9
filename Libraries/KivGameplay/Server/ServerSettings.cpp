#include "KivGameplay/Server/ServerSettings.h"

#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

namespace {

bool readRange(const char* path, const char* key, int64_t low, int64_t high, int64_t& value, std::string& error)
{
    const int64_t read = Kiv::Base::IniSettings::getLong(path, "Server", key, value);
    if (read < low || read > high) {
        KIV_LOG(Kiv::Base::kLogError, "Startup settings [Server] %s must lie in %lld..%lld", key, (long long)low,
                (long long)high);
        if (error.empty())
            error = std::string("[Server] ") + key + " must lie in " + std::to_string(low) + ".." + std::to_string(high)
                + " (it is " + std::to_string(read) + ")";
        return false;
    }
    value = read;
    return true;
}

} // namespace

bool loadServerSettings(const char* path, ServerSettings& out, std::string& error)
{
    out = ServerSettings();
    bool valid = loadNetworkSecrets(path, out.mSecrets, error);
    if (!path || !*path)
        return valid;
    out.mSession = Kiv::Base::IniSettings::getString(path, "Network", "session", "").c_str();
    out.mBind = Kiv::Base::IniSettings::getString(path, "Server", "bind", out.mBind.c_str()).c_str();
    int64_t revision = out.mRevision, peers = out.mMaxPeers, idle = out.mIdleTimeoutSeconds,
            archetype = out.mPlayerArchetype, unidentified = out.mMaxUnidentified,
            perAddress = out.mMaxUnidentifiedPerAddress;
    valid &= readRange(path, "revision", 0, UINT32_MAX, revision, error);
    valid &= readRange(path, "max_peers", 1, 1000, peers, error);
    valid &= readRange(path, "idle_timeout_s", 1, 3600, idle, error);
    valid &= readRange(path, "player_archetype", 0, UINT32_MAX, archetype, error);
    valid &= readRange(path, "max_unidentified", 1, 16384, unidentified, error);
    valid &= readRange(path, "max_unidentified_per_address", 1, unidentified, perAddress, error);
    out.mRevision = uint32_t(revision);
    out.mMaxPeers = int32_t(peers);
    out.mIdleTimeoutSeconds = int32_t(idle);
    out.mPlayerArchetype = uint32_t(archetype);
    out.mMaxUnidentified = int32_t(unidentified);
    out.mMaxUnidentifiedPerAddress = int32_t(perAddress);
    return valid;
}

} // namespace Kiv::Gameplay
