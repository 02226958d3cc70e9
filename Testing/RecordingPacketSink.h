#pragma once
// Records of packets sent: the packet sink a test installs in place of the
// router (its name, bytes and target), and the log it keeps, which the
// scenarios' recording connection shares.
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

// The packets recorded so far, in sending order. Thread-safe.
class PacketLog {
public:
    std::vector<SentPacket> packets() const;
    // The names alone, in sending order.
    std::vector<std::string> names() const;
    size_t count() const;
    void clear();

protected:
    void record(SentPacket packet);

private:
    mutable std::mutex mMutex;
    std::vector<SentPacket> mPackets;
};

// Installs itself as the packet sink and puts the previous sink back when it
// goes out of scope.
class RecordingPacketSink : public Kiv::Gameplay::PacketSink, public PacketLog {
public:
    // Inline so that only executables linking the gameplay module pull in
    // the sink functions.
    RecordingPacketSink() : mpPrevious(Kiv::Gameplay::getPacketSink()) { Kiv::Gameplay::setPacketSink(this); }
    ~RecordingPacketSink() override { Kiv::Gameplay::setPacketSink(mpPrevious); }
    RecordingPacketSink(const RecordingPacketSink&) = delete;
    RecordingPacketSink& operator=(const RecordingPacketSink&) = delete;

    void send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name) override;

private:
    Kiv::Gameplay::PacketSink* mpPrevious;
};

} // namespace Kiv::Testing
