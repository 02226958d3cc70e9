#pragma once
// The one place packets enter and leave the process. Packet tables register
// a handler per packet id with a role mask and the packet's size; received
// bytes are cut into frames by the codec in use and each packet goes to its
// handler, and every sent packet is framed once and written to one, all, or
// all but one of the registered connections.
//
// Received packets are checked against their registered size before a
// handler runs: a shorter payload is dropped (counted per id, one Warning per
// id). Variable-size packets register their fixed header as the size and
// bound every further read by the length their handler gets. Bytes past a
// packet's size are the cipher's padding.
//
// Frame thread only; handlers may send (re-entering send) and may close the
// connection.
#include "KivGameplay/Common/Networking/FrameCodec.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

// (connection id of the sender, the decoded packet with its id, its length).
using PacketHandler = void (*)(int32_t connectionId, const uint8_t* packet, uint32_t length);

class PacketRouter {
public:
    // Writes one frame to one connection.
    using SendFunction = void (*)(void* context, const uint8_t* frame, uint32_t length);

    enum RoleMask : uint32_t {
        kRoleSession = 2,
        kRoleDebug = 4,
        kRoleGameModeSetup = 8,
        kRoleWorld = 16,
    };

    static PacketRouter& instance();

    PacketRouter();
    PacketRouter(const PacketRouter&) = delete;
    PacketRouter& operator=(const PacketRouter&) = delete;

    // The first free entry's index, else a new one: the connection's id.
    int32_t addConnection(SendFunction send, void* context);
    // Frees the entry; its id is reused.
    void removeConnection(int32_t connectionId);
    uint32_t connectionCount() const;

    // False, with an Error line and the first registration kept, for an id
    // registered before or a null handler.
    bool registerPacket(uint16_t packetId, PacketHandler handler, uint32_t roleMask, uint32_t size, const char* name);
    // Forgets every registration (the end of a session, tests).
    void unregisterAll();

    struct Registration {
        uint16_t mPacketId;
        uint32_t mRoleMask;
        uint32_t mSize;
        const char* mpName;
    };
    bool isRegistered(uint16_t packetId) const { return find(packetId) != nullptr; }
    // The handler registered for the id; null for none.
    PacketHandler handlerFor(uint16_t packetId) const
    {
        const PacketEntry* entry = find(packetId);
        return entry ? entry->mpHandler : nullptr;
    }
    // Every registration, by ascending id.
    std::vector<Registration> registrations() const;

    // Dispatches the first frame in the bytes; answers the bytes it consumed
    // (0 while the first frame is incomplete).
    uint32_t receive(int32_t connectionId, const uint8_t* bytes, uint32_t available);
    // Frames the packet once and writes it: with peer -1 to every connection,
    // with mode 0 to the connection `peer`, with mode 1 to every connection
    // but `peer`. A packet too large for one frame is dropped with an Error.
    void send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name);

    // The codec of send and receive; null puts the router's own plain codec
    // back. Not owned.
    void setCodec(FrameCodec* codec);
    FrameCodec& codec() { return *mpCodec; }

    uint32_t acceptMask() const { return mAcceptMask; }
    void setAcceptMask(uint32_t mask) { mAcceptMask = mask; }

    // Packets of the id dropped for being shorter than their size.
    uint32_t shortPacketCount(uint16_t packetId) const;

private:
    struct ConnectionEntry {
        int32_t mId;
        SendFunction mpSend;
        void* mpContext;
    };
    struct PacketEntry {
        uint32_t mKey;
        uint16_t mPacketId;
        uint32_t mRoleMask;
        PacketHandler mpHandler;
        uint32_t mSize;
        const char* mpName;
        uint32_t mShortCount;
    };

    static uint32_t keyOf(uint16_t packetId);
    const PacketEntry* find(uint16_t packetId) const;
    PacketEntry* find(uint16_t packetId);

    std::vector<ConnectionEntry> mConnections;
    std::vector<PacketEntry> mPackets; // sorted by key
    uint32_t mAcceptMask = ~0u;
    FrameCodec mPlainCodec;
    FrameCodec* mpCodec = &mPlainCodec;
};

} // namespace Kiv::Gameplay
