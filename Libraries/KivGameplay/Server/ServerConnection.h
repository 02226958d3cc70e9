#pragma once
// One client's TCP connection on the server: a non-blocking socket, its own
// receive buffer of one largest frame, and an output queue written whenever
// the socket takes more. The server owns it and reaps it once closed.
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Server/EventTally.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Gameplay {

class ServerConnection : public Connection {
public:
    enum class Stage : uint8_t {
        kAwaitingHello, // accepted, not yet identified
        kJoined,        // identified and synchronised: takes world packets
    };

    static constexpr uint32_t kReceiveBufferSize = 32768;
    // Queued output beyond this closes the connection: the client stopped
    // reading.
    static constexpr uint32_t kMaxQueuedOutput = 4u << 20;

    explicit ServerConnection(int descriptor);
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Asks the server to close at its next pass; the first reason given stays.
    void requestClose(const char* reason);
    // The peer table's close: its time-out of a connection that never said
    // hello, else the server's own close of a player (the table emptied at
    // a switch of game mode, a leave or a kick).
    void closeNow() override { requestClose(mStage == Stage::kAwaitingHello ? "hello-timeout" : "closed-by-server"); }
    void closeAfter(float seconds) override;
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return mDescriptor >= 0 && !mbCloseRequested; }

    // Queues a frame (dropped once a close is requested).
    void queue(const uint8_t* bytes, uint32_t length);
    // Writes what the socket takes now; false on a broken connection.
    bool flush();
    // Reads what is there into the receive buffer; false when the peer
    // closed or the read failed.
    bool fill();
    // Removes the first `count` bytes of the receive buffer.
    void consume(uint32_t count);
    // Shuts the socket. The queued bytes are written first as far as the
    // socket takes them.
    void shut();

    int descriptor() const { return mDescriptor; }
    const uint8_t* received() const { return mReceive; }
    uint32_t receivedCount() const { return mFill; }
    bool closeRequested() const { return mbCloseRequested; }
    const std::string& closeReason() const { return mCloseReason; }
    bool hasQueuedOutput() const { return mOutSent < mOut.size(); }

    int32_t mId = -1;           // router connection id, also the peer id
    Stage mStage = Stage::kAwaitingHello;
    double mAcceptedAt = 0.0;   // server clock seconds
    double mLastReceive = 0.0;  // server clock seconds
    double mCloseAt = -1.0;     // server clock seconds; negative: none
    std::string mUuid;
    uint32_t mIdBlock = 0;      // its client's block of world ids, once joined
    std::string mName;          // the hello's player name, made printable
    std::string mAddress;       // the source address ("local" for a non-IP socket)
    // Closed to make room for another connection; counted in the server's
    // eviction lines instead of lines of its own.
    bool mbEvicted = false;
    EventTally mDrops;          // packets dropped since the last drop line
    // Every decoded packet, by id; ids at or above kCountedPacketIds (no
    // packet of the game's tables) share the one key kOtherPacketId, so a
    // peer cannot grow the table with made-up ids.
    static constexpr uint16_t kCountedPacketIds = 256;
    static constexpr uint16_t kOtherPacketId = 0xffff;
    std::map<uint16_t, uint64_t> mReceivedById;

private:
    int mDescriptor;
    uint8_t mReceive[kReceiveBufferSize];
    uint32_t mFill = 0;
    std::vector<uint8_t> mOut;
    size_t mOutSent = 0;
    bool mbCloseRequested = false;
    std::string mCloseReason;
};

} // namespace Kiv::Gameplay
