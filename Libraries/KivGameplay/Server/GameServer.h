#pragma once
// The game server: listens on TCP, frames and enciphers as the clients do,
// identifies each client by its hello, brings it into the session (peer
// table, world sync, actor binding) and then applies and relays what the
// client may send, answers pings and closes silent or misbehaving clients.
// Everything runs on the calling thread, one update per frame.
//
// Status lines ("server: ...") go to the status sink, stdout by default.
// They never carry the session's secrets. A join and a leave name the
// player ("server: hello ok peer=P name=\"...\""), the name the client's
// hello gave, quoted and made printable. A closing connection reports the
// packets its peer sent, by id ("server: received peer=P ids=ID:N,...",
// with name=\"...\" after the peer for a player that joined), and stop()
// reports the counters (countersLine). What
// comes in floods is summed up, at most one line per interval and source
// (see EventTally): dropped packets per peer ("server: dropped peer=P
// count=N ids=ID:N,... reasons=R:N,... in the last S s"), connections
// refused at accept ("server: refused count=N reasons=...") and
// unidentified connections closed to make room for new ones ("server:
// evicted count=N reasons=...", see ConnectionAdmission).
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Server/ClientOriginPolicy.h"
#include "KivGameplay/Server/ConnectionAdmission.h"
#include "KivGameplay/Server/EventTally.h"
#include "KivGameplay/Server/ServerSettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Gameplay {

class ServerConnection;

class GameServer {
public:
    // The seconds a connection may stay without a hello.
    static constexpr int32_t kHelloTimeoutSeconds = 5;
    // Connections taken from the listener in one pass at most.
    static constexpr int kAcceptsPerPass = 1024;
    // A joining client's world ids continue from its block number times
    // 2^32: blocks 1 to kIdBlocks keep every id it makes inside the 48 bits
    // of a world id and out of the server's own ids (block 0).
    static constexpr uint32_t kIdBlocks = 0xFFFF;

    // Sends the game's world-sync start to one peer.
    using WorldSyncStarter = void (*)(int32_t peerId);
    using StatusSink = void (*)(void* context, const char* line);

    struct Counters {
        uint64_t mJoins = 0;
        uint64_t mRelayed = 0;   // packets relayed (once per packet)
        uint64_t mHandled = 0;   // requests read here and not relayed
        uint64_t mDropped = 0;
        uint64_t mSkipped = 0;   // frames that decoded to nothing
        uint64_t mPingsEchoed = 0;
        uint64_t mRefused = 0;   // connections closed at accept
        uint64_t mEvicted = 0;   // unidentified connections closed for a new one
        // Packets accepted and not read here, by packet id: the game's
        // requests and reports whose reader is the dedicated server.
        std::map<uint16_t, uint64_t> mUnread;
    };

    explicit GameServer(const ServerSettings& settings);
    // As stop().
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Raises the descriptor limit, binds and listens, keys the codec from
    // the session, installs it in the packet router and starts the peer
    // table when none exists. False, with an Error line and the reason in
    // startError(), when the address cannot be bound.
    bool start();
    // Why the last start failed; empty after a start that succeeded.
    const std::string& startError() const { return mStartError; }
    // Closes every connection, the listener, and puts the router's plain
    // codec back.
    void stop();
    // One pass: accepts, reads and handles every complete frame, applies the
    // time-outs, closes what asked to be closed and writes queued output.
    // Waits at most `waitMilliseconds` for something to arrive.
    void update(int waitMilliseconds = 0);

    // Takes a connected socket as a new client connection, as if accepted
    // (a socket handed over by a launcher, or one end of a socket pair). The
    // server owns the descriptor from then on; false when it was refused.
    bool adopt(int descriptor);

    // Asks the peer's connection to close with the reason (a short fixed
    // text) at the end of this pass or the next: it leaves as any closing
    // peer does. False for a peer without a connection here.
    bool closePeer(int32_t peerId, const char* reason);

    bool isRunning() const { return mListener >= 0; }
    uint16_t port() const { return mPort; }
    uint32_t joinedCount() const;
    uint32_t connectionCount() const { return uint32_t(mConnections.size()); }
    // Open connections that have not said hello yet.
    uint32_t unidentifiedCount() const;
    // The limits new connections are admitted under (set by start()).
    const AdmissionLimits& admissionLimits() const { return mLimits; }
    const Counters& counters() const { return mCounters; }
    // "server: counters joins=N relayed=N dropped=N skipped=N pings=N
    // refused=N unread=ID:N,..." with every id the policy accepts for the
    // dedicated server, counted or not.
    std::string countersLine() const;
    // The packets an open connection's peer sent so far, by packet id (the
    // hello included; ids beyond the packet tables under one key, see
    // ServerConnection); empty for an unknown peer.
    std::map<uint16_t, uint64_t> receivedFrom(int32_t peerId) const;
    ClientOriginPolicy& policy() { return mPolicy; }
    FrameCodec& codec() { return mCodec; }

    void setWorldSyncStarter(WorldSyncStarter starter) { mpWorldSyncStarter = starter; }
    void setStatusSink(StatusSink sink, void* context);
    // A status line of the game's own side of the server, to the same sink.
    void statusLine(const char* line) { mpStatus(mpStatusContext, line); }

    // Encodes the packet once and queues the frame to every joined peer but
    // the originator.
    void relay(int32_t originator, const uint8_t* packet, uint32_t length);
    // The block after `previous` (from 1 to kIdBlocks, then 1 again) that no
    // joined client holds; 0 when all of them are held.
    static uint32_t nextIdBlock(uint32_t previous, const std::vector<uint32_t>& held);

    // The same over any list of connections; false when the packet does not
    // fit one frame.
    static bool fanOut(const FrameCodec& codec, const uint8_t* packet, uint32_t length, int32_t originator,
                       const std::vector<std::unique_ptr<ServerConnection>>& connections);

private:
    void acceptPending();
    bool admit(int descriptor);
    bool makeRoom(int descriptor, const std::string& address);
    bool evictOldestWaiting(const std::string* address, const char* reason);
    void refuse(const char* reason);
    void readAll(int waitMilliseconds);
    void serviceInput(ServerConnection& connection);
    void handleFrames(ServerConnection& connection);
    void handleFrame(ServerConnection& connection, const uint8_t* frame, uint32_t frameSize);
    void handleHello(ServerConnection& connection, const uint8_t* packet, uint32_t length);
    void rejectHello(ServerConnection& connection, const char* reason);
    void applyTimeouts();
    void reapClosed();
    void flushAll();
    void dropped(ServerConnection& connection, uint16_t packetId, const char* reason);
    void reportDrops(ServerConnection& connection);
    void reportDue(bool all);
    void status(const char* format, ...) __attribute__((format(printf, 2, 3)));
    double now() const;
    ServerConnection* findConnection(int32_t id) const;
    static void routerSend(void* context, const uint8_t* frame, uint32_t length);

    ServerSettings mSettings;
    ClientOriginPolicy mPolicy;
    FrameCodec mCodec;
    std::vector<std::unique_ptr<ServerConnection>> mConnections;
    AdmissionLimits mLimits;
    EventTally mRefusals;
    EventTally mEvictions;
    Counters mCounters;
    WorldSyncStarter mpWorldSyncStarter = nullptr;
    StatusSink mpStatus = nullptr;
    void* mpStatusContext = nullptr;
    std::string mStartError;
    int mListener = -1;
    uint16_t mPort = 0;
    uint64_t mNextActorId = 1;
    uint32_t mLastIdBlock = 0;
    uint64_t mStartTicks = 0;
    bool mbOwnsPeerTable = false;
};

} // namespace Kiv::Gameplay
