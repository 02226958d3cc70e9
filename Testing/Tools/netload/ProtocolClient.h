#pragma once
// A protocol-level game client for tests and the load driver: one TCP
// connection with its own receive buffer, the game's frame codec, and the
// engine's packet builders' layouts. No gameplay world runs behind it.
#include "KivGameplay/Common/Networking/FrameCodec.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ProtocolClient {
public:
    using Packet = std::vector<uint8_t>;

    ProtocolClient() = default;
    ~ProtocolClient();
    ProtocolClient(const ProtocolClient&) = delete;
    ProtocolClient& operator=(const ProtocolClient&) = delete;

    // Connects (blocking) and keys the codec; false when nothing listens.
    // With `source`, from that local IPv4 address (any 127.x.y.z on
    // loopback).
    bool connect(const char* host, uint16_t port, const std::string& sessionKey, const char* source = nullptr);
    void disconnect();

    // Frames and writes one packet; false once the connection is gone.
    bool send(const uint8_t* packet, uint32_t length);
    bool send(const Packet& packet) { return send(packet.data(), uint32_t(packet.size())); }
    // Writes the bytes as they are.
    bool sendRaw(const uint8_t* bytes, uint32_t length);
    // The hello with the fields as given.
    bool sendHello(const std::string& uuid, const std::string& name, const std::string& signature,
                   const std::string& version);

    // Reads what arrived and decodes every complete frame into the inbox.
    // False once the server closed the connection.
    bool poll();
    bool isOpen() const { return mDescriptor >= 0; }
    bool closedByPeer() const { return mbClosedByPeer; }
    std::deque<Packet>& inbox() { return mInbox; }
    uint64_t bytesReceived() const { return mBytesReceived; }
    int descriptor() const { return mDescriptor; }

    static uint16_t idOf(const Packet& packet);

private:
    Kiv::Gameplay::FrameCodec mCodec;
    std::vector<uint8_t> mBuffer;
    std::deque<Packet> mInbox;
    uint64_t mBytesReceived = 0;
    int mDescriptor = -1;
    bool mbClosedByPeer = false;
};

// Builds packets of the engine's layouts.
ProtocolClient::Packet makeMoveTo(uint64_t actor, uint32_t sequence);
ProtocolClient::Packet makePing(float stamp);
ProtocolClient::Packet makeActorDestroy(uint64_t actor);

} // namespace Kiv::Testing
