#include "Testing/Tools/netload/ProtocolClient.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Kiv::Testing {

using Kiv::Gameplay::FrameCodec;
namespace Packets = Kiv::Gameplay::Packets;

ProtocolClient::~ProtocolClient() { disconnect(); }

bool ProtocolClient::connect(const char* host, uint16_t port, const std::string& sessionKey, const char* source)
{
    disconnect();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (source && inet_pton(AF_INET, source, &local.sin_addr) != 1)
        return false;
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    if ((source && ::bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
        || ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(descriptor);
        return false;
    }
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    mDescriptor = descriptor;
    mbClosedByPeer = false;
    mBuffer.clear();
    mInbox.clear();
    mBytesReceived = 0;
    if (!sessionKey.empty())
        mCodec.setCipher(true, sessionKey);
    else
        mCodec.setCipher(false, nullptr, 0);
    return true;
}

void ProtocolClient::disconnect()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
}

bool ProtocolClient::sendRaw(const uint8_t* bytes, uint32_t length)
{
    uint32_t sent = 0;
    int stalls = 0;
    while (mDescriptor >= 0 && sent < length) {
        const ssize_t count = ::send(mDescriptor, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += uint32_t(count);
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && ++stalls < 5000) {
            pollfd wait{mDescriptor, POLLOUT, 0};
            ::poll(&wait, 1, 1);
            continue;
        }
        return false;
    }
    return sent == length;
}

bool ProtocolClient::send(const uint8_t* packet, uint32_t length)
{
    uint8_t frame[FrameCodec::kMaxFrameSize];
    uint32_t total = 0;
    if (!mCodec.encode(packet, length, frame, total))
        return false;
    return sendRaw(frame, total);
}

bool ProtocolClient::sendHello(const std::string& uuid, const std::string& name, const std::string& signature,
                               const std::string& version)
{
    Packet hello(Packets::kHello.mSize, 0);
    Kiv::Base::writeU16(hello.data(), Packets::kHello.mId);
    Kiv::Gameplay::Wire::writeText(hello.data() + 2, 37, uuid.c_str());
    Kiv::Gameplay::Wire::writeText(hello.data() + 39, 128, name.c_str());
    Kiv::Gameplay::Wire::writeText(hello.data() + 167, 128, signature.c_str());
    Kiv::Gameplay::Wire::writeText(hello.data() + 295, 128, version.c_str());
    Kiv::Gameplay::Wire::writeText(hello.data() + 423, 128, "127.0.0.1");
    return send(hello);
}

bool ProtocolClient::poll()
{
    uint8_t chunk[16384];
    while (mDescriptor >= 0) {
        const ssize_t count = ::recv(mDescriptor, chunk, sizeof(chunk), 0);
        if (count > 0) {
            mBuffer.insert(mBuffer.end(), chunk, chunk + count);
            mBytesReceived += uint64_t(count);
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        mbClosedByPeer = true;
        disconnect();
        break;
    }
    size_t offset = 0;
    uint8_t packet[FrameCodec::kMaxPayloadSize];
    for (;;) {
        uint32_t length = 0;
        const uint32_t used = mCodec.decode(mBuffer.data() + offset, uint32_t(mBuffer.size() - offset), packet,
                                            &length);
        if (used == 0)
            break;
        offset += used;
        if (length >= 2)
            mInbox.emplace_back(packet, packet + length);
    }
    mBuffer.erase(mBuffer.begin(), mBuffer.begin() + ptrdiff_t(offset));
    return mDescriptor >= 0;
}

uint16_t ProtocolClient::idOf(const Packet& packet)
{
    return packet.size() >= 2 ? Kiv::Base::readU16(packet.data()) : 0xffff;
}

ProtocolClient::Packet makeMoveTo(uint64_t actor, uint32_t sequence)
{
    ProtocolClient::Packet packet(Packets::kMoveTo.mSize, 0);
    Kiv::Base::writeU16(packet.data(), Packets::kMoveTo.mId);
    Kiv::Gameplay::Wire::writeActor(packet.data() + 2, actor);
    Kiv::Base::writeU32(packet.data() + 22, sequence);
    return packet;
}

ProtocolClient::Packet makePing(float stamp)
{
    ProtocolClient::Packet packet(Packets::kNetworkPing.mSize, 0);
    Kiv::Base::writeU16(packet.data(), Packets::kNetworkPing.mId);
    Kiv::Base::writeU32(packet.data() + 2, std::bit_cast<uint32_t>(stamp));
    return packet;
}

ProtocolClient::Packet makeActorDestroy(uint64_t actor)
{
    ProtocolClient::Packet packet(Packets::kActorDestroy.mSize, 0);
    Kiv::Base::writeU16(packet.data(), Packets::kActorDestroy.mId);
    Kiv::Gameplay::Wire::writeActor(packet.data() + 2, actor);
    return packet;
}

} // namespace Kiv::Testing
