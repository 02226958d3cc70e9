#pragma once
// The modes of the solvane process, chosen on the command line:
//   (neither flag)       the host: server and client of a local session
//   --server PORT        a game server on [Server] bind (0: any free port)
//   --connect HOST:PORT  a client of that server
// with --session TEXT, --player-name TEXT, --player-uuid UUID and --config
// STARTUP_INI ([Network] and [Server]; without it the start-up settings
// found under appdata or beside the executable). The host's and the
// client's world is the one the client game started (its start-up's world
// step), and their match runs in the root's in-game flow: the host asks the
// root for a local game at its first frame (unless [Debug] start_in_menu
// is 1, which leaves the menu waiting for "Play"), the client hands it the
// server's host, port and session. The server starts its own world through
// the role start-up and tells each client that joins its match's game mode
// (the game's start mode, or the one [Server] game_mode names, whose level,
// content and level logic the server makes at the first player's join and
// whose level the joining clients are told), whose level starts the
// client's match. Each mode is
// made on the frame thread's first frame and runs inside the frame; the
// online modes print their status lines to stdout ("net: ..." and
// "server: ..."). A server or client that cannot start, and a client
// that gives up connecting, end the run with exit code 1 and say why on
// stderr.
#include "KivPlatform2/BuildInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CGameSession;
class GameServer;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct OnlineOptions {
    enum class Mode : uint8_t { kOffline, kServer, kClient };
    Mode mMode = Mode::kOffline;
    std::string mHost;
    uint16_t mPort = 0;
    bool mbHasSession = false;
    std::string mSession;
    std::string mPlayerName;
    std::string mPlayerUuid;
    std::string mConfigPath;

    // From the device record's arguments; offline without --server or
    // --connect.
    static OnlineOptions fromArguments();
};

// The client's data version, sent in the hello and used as the server's
// default revision.
inline constexpr uint32_t kClientBuildNumber = Kiv::Platform::kClientDataVersion;

class OnlineMode {
public:
    virtual ~OnlineMode() = default;
    // Once a frame after the update queue (raw frame delta in seconds).
    virtual void update(float rawDeltaSeconds) = 0;
    // Once a frame after the frame's actions were flushed.
    virtual void pump() = 0;

    // The mode the options ask for; null when it cannot start, with the
    // reason in `why` (also logged). Local and online play use the running
    // client game, which started the world; the socket layer is the
    // application's.
    static std::unique_ptr<OnlineMode> create(const OnlineOptions& options, std::string& why);
    // create; a mode that cannot start (local play, a server or a client)
    // ends the run as failed: the reason goes to stderr and the host is
    // asked for exit 1.
    static std::unique_ptr<OnlineMode> createOrEndRun(const OnlineOptions& options);
};

} // namespace Kiv::Solvane
