#pragma once
// Where replicated actions send their packets. The network layer installs
// the real sink; until then (and in a process without peers) none is set and
// packets go nowhere.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketSink {
public:
    virtual ~PacketSink() = default;
    // One packet by name, to every peer but `excludedPeer` (-1: every peer).
    virtual void send(const char* packetName, int32_t excludedPeer) = 0;
};

// Null removes the sink. The sink must outlive its installation.
void setPacketSink(PacketSink* sink);
PacketSink* getPacketSink();

// Hands the packet to the installed sink; nothing without one.
void sendPacket(const char* packetName, int32_t excludedPeer);

} // namespace Kiv::Gameplay
