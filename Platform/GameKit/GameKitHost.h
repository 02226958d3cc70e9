#pragma once
// The player network's host settings, set like the host's other "--set
// key=value" values:
//   gc_state   signed-in or signed-out (default): whether the local player
//              authenticates
//   gc_player  the local player's id (default "local-player"; not empty)
//   gc_alias   the local player's alias (default "Player")
// Read by the Game Center stand-in when it answers an authentication.
#include <string>

namespace Kiv::Platform::GameKitHost {

struct LocalPlayer {
    bool mbSignedIn = false;
    std::string mPlayerId;
    std::string mAlias;
};

// False for an unknown key or a bad value (nothing changes then).
bool setValue(const std::string& key, const std::string& value);
// A copy of the current settings.
LocalPlayer localPlayer();
// Back to the defaults (tests).
void reset();

} // namespace Kiv::Platform::GameKitHost
