/*
 * Builds three fixed-size packets, each in a zeroed stack buffer with the packet id first and the
 * fields at fixed offsets, and passes them to sendPacket with the target and the packet's name.
 * Bytes that no field fills go out as zero.
 */
#include "KivGameplay/Server/ServerPacketWriters.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

namespace Kiv::Gameplay {

namespace {

// The 36 characters of a UUID and a terminator. The offset behind the field follows from it: 2 +
// 37 = 39 in one packet, 6 + 37 = 43 in the other.
constexpr uint32_t kUuidField = 37;

} // namespace

void sendPeerJoined(int32_t target, const char* uuid, uint32_t revision, int32_t peerId, bool ownPeer,
                    uint64_t worldIdCounter)
{
    uint8_t packet[Packets::kPeerJoined.mSize] = {};
    Kiv::Base::writeU16(packet, Packets::kPeerJoined.mId);
    Wire::writeText(packet + 2, kUuidField, uuid ? uuid : "");
    Kiv::Base::writeU32(packet + 39, revision);
    Kiv::Base::writeU32(packet + 43, uint32_t(peerId));
    packet[47] = ownPeer ? 1 : 0;
    // When the packet does not describe the receiver's own peer, the counter passed in is withheld
    // and 0 is written.
    Kiv::Base::writeU64(packet + 48, ownPeer ? worldIdCounter : 0);
    sendPacket(target, packet, sizeof(packet), Packets::kPeerJoined.mpName);
}

void sendPeerSync(int32_t target, int32_t peerId, const char* uuid, uint64_t joinTime)
{
    uint8_t packet[Packets::kPeerSync.mSize] = {};
    Kiv::Base::writeU16(packet, Packets::kPeerSync.mId);
    Kiv::Base::writeU32(packet + 2, uint32_t(peerId));
    Wire::writeText(packet + 6, kUuidField, uuid ? uuid : "");
    Kiv::Base::writeU64(packet + 43, joinTime);
    sendPacket(target, packet, sizeof(packet), Packets::kPeerSync.mpName);
}

void sendWorldSyncComplete(int32_t target)
{
    uint8_t packet[Packets::kWorldSyncComplete.mSize] = {};
    Kiv::Base::writeU16(packet, Packets::kWorldSyncComplete.mId);
    sendPacket(target, packet, sizeof(packet), Packets::kWorldSyncComplete.mpName);
}

} // namespace Kiv::Gameplay
