/*
 * Turns each send into a SentPacket and appends it to the log under the log's mutex. Readers take
 * the same mutex and get copies, so a result stays valid while other threads go on sending.
 */
#include "Testing/RecordingPacketSink.h"

namespace Kiv::Testing {

void RecordingPacketSink::send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name)
{
    // Sending to peer 3 with kAllButPeer stores 3 as the excluded peer; other modes store -1.
    SentPacket sent{name ? name : "", mode == kAllButPeer ? peer : -1, peer, mode, {}};
    // With a null packet the length is ignored and bytes stays empty.
    if (packet)
        sent.bytes.assign(packet, packet + length);
    record(std::move(sent));
}

void PacketLog::record(SentPacket packet)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPackets.push_back(std::move(packet));
}

std::vector<SentPacket> PacketLog::packets() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackets;
}

std::vector<std::string> PacketLog::names() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> names;
    names.reserve(mPackets.size());
    for (const SentPacket& packet : mPackets)
        names.push_back(packet.name);
    return names;
}

size_t PacketLog::count() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPackets.size();
}

void PacketLog::clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPackets.clear();
}

} // namespace Kiv::Testing
