#pragma once
// The client end of the TCP session with a game server: one non-blocking
// socket with a coalescing send buffer, a select-based poller, a close timer
// and a delegate told of every event. It knows nothing of frames or packets.
//
// Use: construct, setDelegate, connect; every frame pump(0, 0) while
// isConnecting() or isConnected(), flushNow() after the keep-alive; at the
// end finishClose() and, unless isClosed(), close(). Frame thread only.
#include "KivBase/Net/Socket.h"
#include "KivGameplay/Common/Networking/SocketPoller.h"

#include <cstdint>
#include <memory>

namespace Kiv::Gameplay {

class BufferedSocket;
class ClientConnection;

// What a connection tells its owner. The connection does not own it.
class ConnectionDelegate {
public:
    virtual ~ConnectionDelegate() = default;
    // The first event of a connection that came up; false closes it.
    virtual bool onConnect(ClientConnection& connection) = 0;
    // A connection that was up is closed.
    virtual void onDisconnect(ClientConnection& connection) = 0;
    // The connection never came up; no onDisconnect follows.
    virtual void onConnectFailure(ClientConnection& connection) = 0;
    virtual void onReceive(ClientConnection& connection) = 0;
    virtual void onWritable(ClientConnection& connection) = 0;
    virtual void onException(ClientConnection& connection) = 0;
};

class Connection {
public:
    enum EventFlags : uint32_t { kReadable = 1, kWritable = 2, kExceptional = 4 };

    virtual ~Connection() = default;
    // Flushes the send buffer, closes the socket, clears the close timer.
    virtual void closeNow() = 0;
    // Schedules closeNow after the seconds (0 or less: at once).
    virtual void closeAfter(float seconds) = 0;
    virtual void onEvent(uint32_t flags) = 0;
    // The socket is usable.
    virtual bool isOpen() const = 0;
};

class ClientConnection : public Connection {
public:
    using IoResult = Kiv::Base::Socket::IoResult;

    enum State : uint32_t { kClosed = 0, kConnecting = 1, kConnected = 2 };
    enum Interest : uint32_t { kInterestRead = 1, kInterestWrite = 2, kInterestExceptional = 4 };

    // A close timer of this value closes the socket at the next pump: every
    // failed read, write or flush sets it.
    static constexpr float kCloseAtNextPump = 0.00001f;

    ClientConnection();
    // With a socket of the caller's (tests stand in for the system this way).
    explicit ClientConnection(std::unique_ptr<BufferedSocket> socket);
    // Leaves the poller and closes an open socket without telling the
    // delegate.
    ~ClientConnection() override;
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    // A non-null delegate replaces the current one; null keeps it. True.
    bool setDelegate(ConnectionDelegate* delegate);
    ConnectionDelegate* delegate() const { return mpDelegate; }

    // Resolves the host and connects, waiting at most the time-out per
    // address (this blocks the caller). On success the state is connecting
    // and the delegate hears of it at the first event; on failure the
    // delegate's onConnectFailure runs and the answer is false.
    bool connect(const char* host, uint16_t port, uint32_t timeoutSeconds, uint32_t timeoutMicroseconds);

    // Polls (maximum wait in seconds, negative: no limit; pass wait: split
    // the wait into passes that each end with a flush) and runs the close
    // timer.
    void pump(float maximumWait, float passWait);
    // Sends what the send buffer holds; a failure schedules the close.
    void flushNow();

    // Buffers or sends the bytes. Status 0 with the full count, or a failure
    // (2, 3) with count 0 that also schedules the close.
    IoResult send(const void* bytes, uint32_t length);
    // One read of at most the capacity.
    IoResult receive(void* buffer, uint32_t capacity);

    // Leaves the poller, closes, and tells the delegate onDisconnect when the
    // connection was up.
    void close();
    // close() when the socket was closed underneath while the state still
    // says connecting or connected.
    void finishClose();
    // Closes the socket without telling the delegate, forgets the delegate.
    void detach();

    bool isConnecting() const;
    bool isConnected() const;
    bool isClosed() const;
    State state() const { return mState; }

    void setInterest(uint32_t mask) { mInterest = mask; }
    uint32_t interest() const { return mInterest; }
    uint32_t bytesReceived() const { return mBytesReceived; }
    uint32_t bytesSent() const { return mBytesSent; }
    // Seconds until the socket closes; negative when no close is scheduled.
    float closeTimer() const { return mCloseTimer; }
    int descriptor() const;
    BufferedSocket& socket() { return *mpSocket; }
    SocketPoller& poller() { return mPoller; }

    void closeNow() override;
    void closeAfter(float seconds) override;
    void onEvent(uint32_t flags) override;
    bool isOpen() const override;

private:
    friend class SocketPoller;

    void scheduleClose() { mCloseTimer = kCloseAtNextPump; }

    std::unique_ptr<BufferedSocket> mpSocket;
    uint32_t mInterest = 0;
    uint32_t mBytesReceived = 0;
    uint32_t mBytesSent = 0;
    float mCloseTimer = -1.0f;
    ClientConnection* mpNext = nullptr;
    ClientConnection* mpPrevious = nullptr;
    SocketPoller::List* mpList = nullptr; // the poller list that holds it
    uint32_t mDispatchSerial = 0;
    State mState = kClosed;
    SocketPoller mPoller;
    ConnectionDelegate* mpDelegate = nullptr;
};

// The process's socket set-up: a write to a closed connection fails instead
// of ending the process. Safe to call more than once.
void initSockets();
void shutdownSockets();

} // namespace Kiv::Gameplay
