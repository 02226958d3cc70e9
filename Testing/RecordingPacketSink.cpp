#include "Testing/RecordingPacketSink.h"

namespace Kiv::Testing {

void RecordingPacketSink::send(const char* packetName, int32_t excludedPeer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPackets.push_back({packetName ? packetName : "", excludedPeer});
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
