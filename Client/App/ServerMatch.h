#pragma once
// The dedicated server's side of a player's set-up ("PktInitializePlayer",
// 161): a joined player that sends it and has no actor yet gets its hero.
// The hero is the one its game-state record's run names (the first hero of
// the list when it names none that exists), on the player's team (1 when
// the packet names none), with its display name. The server makes it and
// every peer learns it: the actor's creation under the id the server bound
// the player to at its join, its name and loadout, the binding again
// ("PktPeerSetActor"), its spawn, its readiness and its revival (no level
// logic runs here to place a ready hero). The heroes stand in a session
// and a bare level of the server's own, made with the first of them. A
// player whose hero exists, an unknown peer or an unreadable record
// changes nothing.
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class ClientOriginPolicy;
}

namespace Kiv::Solvane::ServerPlayerJoin {

// Lets a joined player's set-up through to this server's reader.
void allowPlayerSetUp(Kiv::Gameplay::ClientOriginPolicy& policy);
// Registers the reader with the packet router.
void registerPlayerSetUp();
// The reader: `peerId` is the sending connection's peer.
void receivePlayerSetUp(int32_t peerId, const uint8_t* packet, uint32_t length);

} // namespace Kiv::Solvane::ServerPlayerJoin
