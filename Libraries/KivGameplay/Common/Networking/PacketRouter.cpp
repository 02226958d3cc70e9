/*
 * Moves packets between the connections' byte streams and the registered handlers. Incoming bytes
 * pass through the codec, a lookup by packet id, the role mask and the length check before a
 * handler sees them; outgoing packets are encoded once and handed to the send functions of the
 * chosen connections. Connection ids are indexes into a table whose slots are blanked and reused,
 * while packet entries stay sorted by a hash of their id. Handlers must be registered before their
 * packets arrive, as a packet without one is consumed silently.
 */
#include "KivGameplay/Common/Networking/PacketRouter.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"

#include <algorithm>

namespace Kiv::Gameplay {

PacketRouter& PacketRouter::instance()
{
    static PacketRouter router;
    return router;
}

// The member initialisers already point mpCodec at the router's own plain codec, so it is usable
// at once.
PacketRouter::PacketRouter() = default;

int32_t PacketRouter::addConnection(SendFunction send, void* context)
{
    // With ids 0, 1 and 2, removing 1 and adding twice gives 1, then 3.
    for (size_t i = 0; i < mConnections.size(); ++i) {
        if (mConnections[i].mId == -1) {
            mConnections[i] = {int32_t(i), send, context};
            return int32_t(i);
        }
    }
    mConnections.push_back({int32_t(mConnections.size()), send, context});
    return int32_t(mConnections.size() - 1);
}

void PacketRouter::removeConnection(int32_t connectionId)
{
    for (ConnectionEntry& entry : mConnections) {
        // Blanked, not erased: erasing would shift later entries away from their ids. The -1 test
        // keeps free entries from matching.
        if (entry.mId == connectionId && connectionId != -1)
            entry = {-1, nullptr, nullptr};
    }
}

uint32_t PacketRouter::connectionCount() const
{
    return uint32_t(std::count_if(mConnections.begin(), mConnections.end(),
                                  [](const ConnectionEntry& entry) { return entry.mId != -1; }));
}

// Registration and lookup must use the same key, since mPackets is sorted by it.
uint32_t PacketRouter::keyOf(uint16_t packetId) { return Kiv::Base::hashLookup2("", 0, packetId); }

bool PacketRouter::registerPacket(uint16_t packetId, PacketHandler handler, uint32_t roleMask, uint32_t size,
                                  const char* name)
{
    if (!handler) {
        KIV_LOG(Kiv::Base::kLogError, "PacketRouter: packet %u (%s) registered without a handler", unsigned(packetId),
                name ? name : "");
        return false;
    }
    if (find(packetId)) {
        KIV_LOG(Kiv::Base::kLogError, "PacketRouter: packet %u (%s) is registered already; the first handler stays",
                unsigned(packetId), name ? name : "");
        return false;
    }
    const uint32_t key = keyOf(packetId);
    const auto at = std::lower_bound(mPackets.begin(), mPackets.end(), key,
                                     [](const PacketEntry& entry, uint32_t value) { return entry.mKey < value; });
    // Inserting at the lower bound keeps the order find relies on. It may also move entries, so
    // pointers from find do not survive a registration.
    mPackets.insert(at, PacketEntry{key, packetId, roleMask, handler, size, name, 0});
    return true;
}

// The short-packet counts go with the entries.
void PacketRouter::unregisterAll() { mPackets.clear(); }

std::vector<PacketRouter::Registration> PacketRouter::registrations() const
{
    std::vector<Registration> list;
    list.reserve(mPackets.size());
    for (const PacketEntry& entry : mPackets)
        list.push_back({entry.mPacketId, entry.mRoleMask, entry.mSize, entry.mpName});
    // The table is in hash order, so the list needs its own sort by id.
    std::sort(list.begin(), list.end(),
              [](const Registration& a, const Registration& b) { return a.mPacketId < b.mPacketId; });
    return list;
}

const PacketRouter::PacketEntry* PacketRouter::find(uint16_t packetId) const
{
    if (mPackets.empty())
        return nullptr;
    const uint32_t key = keyOf(packetId);
    // Start where the key would sit if keys were spread evenly over 32 bits.
    const size_t count = mPackets.size();
    // With 100 entries and key 0x80000000 this gives 50. The result is below count because the key
    // is below 2^32. The guess only saves steps; the two walks that follow correct it in either
    // direction.
    size_t index = size_t((uint64_t(count) * key) >> 32);
    while (index > 0 && mPackets[index].mKey > key)
        --index;
    while (index < count && mPackets[index].mKey < key)
        ++index;
    // Different ids may share a key: look through the run of equal keys.
    while (index > 0 && mPackets[index - 1].mKey == key)
        --index;
    for (; index < count && mPackets[index].mKey == key; ++index) {
        if (mPackets[index].mPacketId == packetId)
            return &mPackets[index];
    }
    return nullptr;
}

PacketRouter::PacketEntry* PacketRouter::find(uint16_t packetId)
{
    return const_cast<PacketEntry*>(static_cast<const PacketRouter*>(this)->find(packetId));
}

uint32_t PacketRouter::receive(int32_t connectionId, const uint8_t* bytes, uint32_t available)
{
    // Measures the frame first; 0 leaves the bytes with the caller until more arrive.
    const uint32_t frameSize = mpCodec->decode(bytes, available, nullptr, nullptr);
    if (frameSize == 0)
        return 0;
    uint8_t packet[FrameCodec::kMaxPayloadSize];
    uint32_t length = 0;
    mpCodec->decode(bytes, available, packet, &length);
    // Too short to hold an id, yet reported as consumed so that the stream moves on to the next
    // frame.
    if (length < 2)
        return frameSize;

    const uint16_t packetId = Kiv::Base::readU16(packet);
    PacketEntry* entry = find(packetId);
    // One shared bit is enough: role mask 16 passes accept mask 18 but not 2. Such drops are
    // neither logged nor counted.
    if (!entry || !(entry->mRoleMask & mAcceptMask) || !entry->mpHandler)
        return frameSize;
    if (length < entry->mSize) {
        if (entry->mShortCount++ == 0) {
            KIV_LOG(Kiv::Base::kLogWarning,
                    "PacketRouter: dropped %s (id %u): %u bytes received, %u expected; further ones are counted",
                    entry->mpName ? entry->mpName : "packet", unsigned(packetId), unsigned(length),
                    unsigned(entry->mSize));
        }
        return frameSize;
    }
    // The packet lives on this stack frame, so a handler must copy what it keeps. The entry is not
    // touched afterwards, as the handler may change the registrations.
    entry->mpHandler(connectionId, packet, length);
    return frameSize;
}

void PacketRouter::send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name)
{
    if (!packet || length == 0)
        return;
    uint8_t frame[FrameCodec::kMaxFrameSize];
    uint32_t total = 0;
    if (!mpCodec->encode(packet, length, frame, total)) {
        KIV_LOG(Kiv::Base::kLogError, "PacketRouter: %s of %u bytes does not fit one frame; not sent",
                name ? name : "packet", unsigned(length));
        return;
    }
    // By index: a send function may end its connection (and so free its
    // entry) or a handler add one while the loop runs.
    for (size_t i = 0; i < mConnections.size(); ++i) {
        const ConnectionEntry entry = mConnections[i];
        if (entry.mId == -1 || !entry.mpSend)
            continue;
        // With connections 0, 1 and 2, peer 1 gets the frame alone in mode 0 and is the one left
        // out in mode 1; peer -1 reaches all three in either mode.
        if (peer == -1 || (mode == 1 && entry.mId != peer)) {
            entry.mpSend(entry.mpContext, frame, total);
        } else if (mode == 0 && entry.mId == peer) {
            entry.mpSend(entry.mpContext, frame, total);
            // Ids are unique, so no later entry can match.
            return;
        }
    }
}

void PacketRouter::setCodec(FrameCodec* codec) { mpCodec = codec ? codec : &mPlainCodec; }

uint32_t PacketRouter::shortPacketCount(uint16_t packetId) const
{
    const PacketEntry* entry = find(packetId);
    // 0 also stands for an id that is not registered.
    return entry ? entry->mShortCount : 0;
}

} // namespace Kiv::Gameplay
