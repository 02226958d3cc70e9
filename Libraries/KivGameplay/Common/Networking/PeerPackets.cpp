/*
 * Receives the packets that fill the client's peer table: each handler decodes a PeerInfo and
 * hands it to PeerInfoManager::addPeer. A join also announces the server's revision to the
 * subscribers held in one file-wide list and then tells the live session; a sync stops at the
 * table.
 */
#include "KivGameplay/Common/Networking/PeerPackets.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/Subscribers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

namespace {

// 36 characters of UUID text plus the NUL; readFixedText returns at most 36 for this size.
constexpr uint32_t kUuidField = 37;

SubscriberList<uint32_t> gRevisionSubscribers;

// 2 char[37] UUID, 39 u32 server revision, 43 u32 peer id, 47 own-peer flag,
// 48 u64 world-id counter (only for the own peer).
void receivePeerJoined(int32_t, const uint8_t* packet, uint32_t)
{
    PeerInfo record;
    record.mUuid = Wire::readFixedText(packet + 2, kUuidField).c_str();
    record.mPeerId = int32_t(Kiv::Base::readU32(packet + 43));
    record.mbIsLocal = packet[47] != 0;
    // The own peer's connection has to be in the record before addPeer gets it.
    if (record.mbIsLocal) {
        record.mpConnection = PeerInfoManager::serverConnection();
        setNextWorldId(Kiv::Base::readU64(packet + 48));
    }
    const uint32_t revision = Kiv::Base::readU32(packet + 39);
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, __FILE__, __LINE__, "Joined server running revision %d",
                          int(revision));
    // Runs before addPeer, so subscribers also hear of a join that addPeer turns down, and can't
    // expect this packet's peer in the table yet.
    gRevisionSubscribers.notify(revision);
    if (!PeerInfoManager::addPeer(record.mPeerId, record))
        return;
    // With no live session the peer still stays in the table; just the notice is dropped.
    if (CGameSession* session = CGameSession::findLive())
        session->onPeerJoined(uint32_t(record.mPeerId));
}

// 2 u32 peer id, 6 char[37] UUID, 43 u64 (the table stamps its own join time).
void receivePeerSync(int32_t, const uint8_t* packet, uint32_t)
{
    PeerInfo record;
    record.mPeerId = int32_t(Kiv::Base::readU32(packet + 2));
    record.mUuid = Wire::readFixedText(packet + 6, kUuidField).c_str();
    PeerInfoManager::addPeer(record.mPeerId, record);
}

void add(PacketRouter& router, const PacketLayout& layout, PacketHandler handler)
{
    // layout.mSize is the minimum length the router enforces, which lets the handlers read fixed
    // offsets without looking at the length.
    router.registerPacket(layout.mId, handler, PacketRouter::kRoleSession, layout.mSize, layout.mpName);
}

} // namespace

void registerPeerPacketReceivers(PacketRouter& router)
{
    add(router, Packets::kPeerJoined, &receivePeerJoined);
    add(router, Packets::kPeerSync, &receivePeerSync);
}

void addRevisionSubscriber(RevisionSubscriber subscriber, void* context)
{
    gRevisionSubscribers.add(subscriber, context);
}

void removeRevisionSubscriber(RevisionSubscriber subscriber, void* context)
{
    gRevisionSubscribers.remove(subscriber, context);
}

} // namespace Kiv::Gameplay
