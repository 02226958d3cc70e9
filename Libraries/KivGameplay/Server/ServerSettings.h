#pragma once
// The server's settings, read from the same start-up settings file as the
// client: [Network] (the secrets and "session") and [Server] ("bind",
// "revision", "max_peers", "idle_timeout_s", "player_archetype").
#include "KivGameplay/Common/Networking/SessionKeys.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

struct ServerSettings {
    static constexpr uint32_t kDefaultRevision = 1;
    static constexpr int32_t kDefaultMaxPeers = 64;
    static constexpr int32_t kDefaultIdleTimeoutSeconds = 10;

    std::string mBind = "127.0.0.1";
    uint16_t mPort = 0; // 0: the system picks one
    uint32_t mRevision = kDefaultRevision;
    int32_t mMaxPeers = kDefaultMaxPeers;
    int32_t mIdleTimeoutSeconds = kDefaultIdleTimeoutSeconds;
    // 0: a joining player is bound to a fresh actor id and no actor is made.
    uint32_t mPlayerArchetype = 0;
    std::string mSession;
    NetworkSecrets mSecrets = builtInNetworkSecrets();
};

// Reads the file (a missing file or key keeps the default). False, with an
// Error line naming the key and the first fault in `error`, for a malformed
// secret or an out-of-range value.
bool loadServerSettings(const char* startupSettingsPath, ServerSettings& out, std::string& error);

} // namespace Kiv::Gameplay
