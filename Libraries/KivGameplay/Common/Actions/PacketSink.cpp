/*
 * Chooses where outgoing packets go: the send functions pick a mode, and deliver passes the packet
 * to the installed sink or, without one, to the router.
 */
#include "KivGameplay/Common/Actions/PacketSink.h"

#include "KivGameplay/Common/Networking/PacketRouter.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

std::atomic<PacketSink*> gSink{nullptr};

void deliver(int32_t peer, int32_t mode, const void* packet, uint32_t length, const char* name)
{
    const auto* bytes = static_cast<const uint8_t*>(packet);
    // The pointer is loaded once, so the sink tested is the sink called. It also gets packets
    // without bytes, which the router branch skips.
    if (PacketSink* sink = getPacketSink())
        sink->send(peer, mode, bytes, length, name);
    else if (bytes && length)
        PacketRouter::instance().send(peer, mode, bytes, length, name);
}

} // namespace

// The release store pairs with the acquire load below, so a thread that sees the sink also sees
// its construction.
void setPacketSink(PacketSink* sink) { gSink.store(sink, std::memory_order_release); }

PacketSink* getPacketSink() { return gSink.load(std::memory_order_acquire); }

void sendPacket(int32_t peer, const void* packet, uint32_t length, const char* name)
{
    deliver(peer, PacketSink::kToPeer, packet, length, name);
}

void sendPacketExcept(int32_t originator, const void* packet, uint32_t length, const char* name)
{
    deliver(originator, PacketSink::kAllButPeer, packet, length, name);
}

void sendReplicated(int32_t target, int32_t originator, const void* packet, uint32_t length, const char* name)
{
    // With originator 3 the target is ignored and all connections but 3 are addressed.
    if (originator == -1)
        sendPacket(target, packet, length, name);
    else
        sendPacketExcept(originator, packet, length, name);
}

} // namespace Kiv::Gameplay
