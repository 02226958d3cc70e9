#include "Testing/RecordingPacketSink.h"

namespace Kiv::Testing {

void RecordingPacketSink::send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    SentPacket sent{name ? name : "", mode == kAllButPeer ? peer : -1, peer, mode, {}};
    if (packet)
        sent.bytes.assign(packet, packet + length);
    mPackets.push_back(std::move(sent));
}

std::vector<SentPacket> RecordingPacketSink::packets() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackets;
}

std::vector<std::string> RecordingPacketSink::names() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> names;
    names.reserve(mPackets.size());
    for (const SentPacket& packet : mPackets)
        names.push_back(packet.name);
    return names;
}

size_t RecordingPacketSink::count() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackets.size();
}

void RecordingPacketSink::clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPackets.clear();
}

} // namespace Kiv::Testing
