#include "KivGameplay/Common/Actions/PacketSink.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

std::atomic<PacketSink*> gSink{nullptr};

} // namespace

void setPacketSink(PacketSink* sink) { gSink.store(sink, std::memory_order_release); }

PacketSink* getPacketSink() { return gSink.load(std::memory_order_acquire); }

void sendPacket(const char* packetName, int32_t excludedPeer)
{
    if (PacketSink* sink = getPacketSink())
        sink->send(packetName, excludedPeer);
}

} // namespace Kiv::Gameplay
