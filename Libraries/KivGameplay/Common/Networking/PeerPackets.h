#pragma once
// The client's side of joining a server and learning about the other peers:
// "PktPeerJoined" adds a peer (for the client's own peer also the server
// connection and the world-id counter the server chose) and "PktPeerSync"
// adds one already there. Peer texts are only ever data, never formats.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

// Registers the join and peer-sync handlers (session role).
void registerPeerPacketReceivers(PacketRouter& router);

using RevisionSubscriber = void (*)(void* context, uint32_t revision);
// Told the server's revision on every join. Adding the same pair twice keeps
// one entry; a subscriber may remove itself while called.
void addRevisionSubscriber(RevisionSubscriber subscriber, void* context);
void removeRevisionSubscriber(RevisionSubscriber subscriber, void* context);

// The team as presentation sees it from the reference team: the team itself
// when it is the reference, else 2 ("any other team").
constexpr uint32_t relativeTeam(uint32_t team, uint32_t referenceTeam)
{
    return team == referenceTeam ? team : 2u;
}

} // namespace Kiv::Gameplay
