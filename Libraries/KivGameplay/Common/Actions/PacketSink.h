#pragma once
// The one way a packet leaves the process. Builders hand every packet to
// sendPacket or sendPacketExcept; without an installed sink it goes to the
// packet router, which frames it once and writes it to its connections.
// Tests install a sink of their own to see the bytes and the target.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketSink {
public:
    enum Mode : int32_t {
        kToPeer = 0,   // the peer alone; peer -1 means every connection
        kAllButPeer = 1, // every connection except the peer
    };

    virtual ~PacketSink() = default;
    // One whole packet (its u16 id first). `packet` may be null with length
    // 0 for a packet known by name only (no bytes were built for it).
    virtual void send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name) = 0;
};

// Null puts the router back. The sink must outlive its installation.
void setPacketSink(PacketSink* sink);
PacketSink* getPacketSink();

// To the peer (-1: every connection).
void sendPacket(int32_t peer, const void* packet, uint32_t length, const char* name);
// To every connection but the originator's: how a server passes a client's
// action on to the others.
void sendPacketExcept(int32_t originator, const void* packet, uint32_t length, const char* name);
// The send rule of replicated actions: an action made in this process
// (originator -1) goes to the target, one that came from a peer to everybody
// but that peer.
void sendReplicated(int32_t target, int32_t originator, const void* packet, uint32_t length, const char* name);

} // namespace Kiv::Gameplay
