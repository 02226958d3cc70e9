#pragma once
// The server's settings, read from the same start-up settings file as the
// client: [Network] (the secrets and "session") and [Server]:
//   bind                          IPv4 address to listen on (127.0.0.1)
//   revision                      the revision told to joining clients
//   max_peers                     identified players at once, 1..1000 (64)
//   idle_timeout_s                seconds of silence before a close, 1..3600 (10)
//   player_archetype              actor archetype of a joining player (0: none)
//   max_unidentified              connections without a hello yet, all sources
//                                 together, 1..16384 (256)
//   max_unidentified_per_address  the same from one source address,
//                                 1..max_unidentified (16)
//   game_mode                     the name of the game mode the server's
//                                 match plays (empty: the game's start mode,
//                                 of which the server holds no level)
// A new connection beyond either cap closes the oldest unidentified one (of
// its address for the second). The numbers are whole numbers in decimal (or
// hexadecimal after "0x"), nothing before or after them.
#include "KivGameplay/Common/Networking/SessionKeys.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

struct ServerSettings {
    static constexpr uint32_t kDefaultRevision = 1;
    static constexpr int32_t kDefaultMaxPeers = 64;
    static constexpr int32_t kDefaultIdleTimeoutSeconds = 10;
    static constexpr int32_t kDefaultMaxUnidentified = 256;
    static constexpr int32_t kDefaultMaxUnidentifiedPerAddress = 16;

    std::string mBind = "127.0.0.1";
    uint16_t mPort = 0; // 0: the system picks one
    uint32_t mRevision = kDefaultRevision;
    int32_t mMaxPeers = kDefaultMaxPeers;
    int32_t mIdleTimeoutSeconds = kDefaultIdleTimeoutSeconds;
    // 0: a joining player is bound to a fresh actor id and no actor is made.
    uint32_t mPlayerArchetype = 0;
    int32_t mMaxUnidentified = kDefaultMaxUnidentified;
    int32_t mMaxUnidentifiedPerAddress = kDefaultMaxUnidentifiedPerAddress;
    std::string mSession;
    // Taken as given; the game checks that it names a mode.
    std::string mGameMode;
    NetworkSecrets mSecrets = builtInNetworkSecrets();
};

// Reads the file (a missing file or key keeps the default). False, with an
// Error line naming the key and the first fault in `error`, for a malformed
// secret or a number that is not a whole number in its range (an empty
// value among them); the fault repeats the text given.
bool loadServerSettings(const char* startupSettingsPath, ServerSettings& out, std::string& error);

} // namespace Kiv::Gameplay
