#pragma once
// Waits on the sockets of client connections with select and hands each
// ready one its events. Newly connected connections wait in the pending list
// and join the active list when a poll pass begins; only active ones are
// polled. Times are seconds since the poller started, on the engine's
// monotonic tick counter (so tests can drive it).
//
// Descriptors at or above FD_SETSIZE never reach a descriptor set.
#include <cstdint>
#include <sys/select.h>

namespace Kiv::Gameplay {

class ClientConnection;

class SocketPoller {
public:
    struct List {
        ClientConnection* mpHead = nullptr;
        ClientConnection* mpTail = nullptr;
        uint32_t mCount = 0;
    };

    // Connections dispatched from one snapshot; more are served in further
    // batches of this size.
    static constexpr uint32_t kDispatchBatch = 256;

    SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    // Seconds since construction.
    double now() const;

    void addPending(ClientConnection* connection);
    // Takes the connection out of whichever list holds it.
    void unlink(ClientConnection* connection);
    // Unlinks every connection (they stay alive).
    void clear();

    // One pass: pending connections join, select waits at most maxWait
    // seconds (negative: no limit, 0: a poll) and ready connections get their
    // events, until nothing is ready or the deadline passes.
    void pollPass(double maxWait, bool flush);
    // Flushes every active connection with a usable socket; a failure
    // schedules that connection's close.
    void flushActive();
    // Runs the close timers of every connection by the time since the last
    // update; a timer that reaches 0 closes its socket.
    void updateTimers();

    uint32_t activeCount() const { return mActive.mCount; }
    uint32_t pendingCount() const { return mPending.mCount; }

private:
    static void append(List& list, ClientConnection* connection);
    void movePendingToActive();
    void dispatch();

    uint64_t mStartTicks = 0;
    double mLastUpdate = 0.0;
    List mActive;
    List mPending;
    uint32_t mDispatchSerial = 0;
    fd_set mReadable;
    fd_set mWritable;
    fd_set mExceptional;
};

} // namespace Kiv::Gameplay
