#pragma once
// Installs a packet sink that records every packet sent (its name, bytes and
// target), and puts the previous sink back when it goes out of scope.
#include "KivGameplay/Common/Actions/PacketSink.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct SentPacket {
    std::string name;
    // -1 when the packet went to a target, else the peer it skipped.
    int32_t excludedPeer;
    // The peer of the send and its mode (PacketSink::kToPeer: the peer
    // alone or every connection for -1; kAllButPeer: all but the peer).
    int32_t peer;
    int32_t mode;
    // The whole packet; empty for a packet sent by name only.
    std::vector<uint8_t> bytes;
};

class RecordingPacketSink : public Kiv::Gameplay::PacketSink {
public:
    // Inline so that only executables linking the gameplay module pull in
    // the sink functions.
    RecordingPacketSink() : mpPrevious(Kiv::Gameplay::getPacketSink()) { Kiv::Gameplay::setPacketSink(this); }
    ~RecordingPacketSink() override { Kiv::Gameplay::setPacketSink(mpPrevious); }
    RecordingPacketSink(const RecordingPacketSink&) = delete;
    RecordingPacketSink& operator=(const RecordingPacketSink&) = delete;

    void send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name) override;

    std::vector<SentPacket> packets() const;
    // The names alone, in sending order.
    std::vector<std::string> names() const;
    size_t count() const;
    void clear();

private:
    Kiv::Gameplay::PacketSink* mpPrevious;
    mutable std::mutex mMutex;
    std::vector<SentPacket> mPackets;
};

} // namespace Kiv::Testing
