#pragma once
// Installs a packet sink that records the name and excluded peer of every
// packet sent, and puts the previous sink back when it goes out of scope.
#include "KivGameplay/Common/Actions/PacketSink.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct SentPacket {
    std::string name;
    int32_t excludedPeer;
};

class RecordingPacketSink : public Kiv::Gameplay::PacketSink {
public:
    // Inline so that only executables linking the gameplay module pull in
    // the sink functions.
    RecordingPacketSink() : mpPrevious(Kiv::Gameplay::getPacketSink()) { Kiv::Gameplay::setPacketSink(this); }
    ~RecordingPacketSink() override { Kiv::Gameplay::setPacketSink(mpPrevious); }
    RecordingPacketSink(const RecordingPacketSink&) = delete;
    RecordingPacketSink& operator=(const RecordingPacketSink&) = delete;

    void send(const char* packetName, int32_t excludedPeer) override;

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
