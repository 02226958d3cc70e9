#pragma once
// The roles this process plays in a session (server, client, or both: the
// host) and the per-session settings copied from the world configuration.
// The flags are plain process-wide bytes, false at program load; gameplay
// code asks them before it simulates, replicates or registers anything.
// They are written on the frame thread only and do not change during a
// frame, so worker jobs may read them.
#include <cstdint>

namespace Kiv::Gameplay {

// The record startWorld reads.
struct WorldConfig {
    uint8_t startNetworking;     // make the peer manager at start
    int32_t peerTimeoutSeconds;  // how long a peer may stay unidentified
    int32_t maxPeers;            // negative: no limit
    uint8_t immediateActions;    // actions may run at once when posted
    uint8_t localPlayerAuthority; // a peer drives its local players' actors itself
    uint8_t networkedSession;    // simulation is split between peers

    // 1, 5, -1, 0, 0, 0.
    void setDefaults();
};

bool isServer();
void setServer(bool server);
bool isClient();
void setClient(bool client);
// Client and server both: a single-player game plays both roles.
bool isHost();
bool isNotHost();
// The server role without the client's: a dedicated server, which has no
// local players of its own.
bool isDedicatedServer();
// No start-up path sets it: false unless a test world sets it.
bool isRemoteAuthority();
void setRemoteAuthority(bool on);
// Copied from the configuration by startWorld.
bool hasLocalPlayerAuthority();
// The world option, configuration byte 13 (localPlayerAuthority): local
// prediction. A client's own player actor then moves from its predicted
// state and ignores the move, stop and jump orders that come back for it.
bool getWorldOption();
// A networked session in which this process is not the host.
bool isNetworkedNonHost();

// Whether this process runs the simulation of the actor with the 48-bit
// world id: always on the host; outside a networked session when it is the
// server; on a networked peer, with remote authority when the id is 0 or no
// peer has the actor, else when the actor is controlled locally.
bool shouldSimulateActor(uint64_t actorId);

// Written by startWorld from the configuration.
void setLocalPlayerAuthority(bool on);
void setNetworkedSession(bool on);

} // namespace Kiv::Gameplay
