/*
 * Runs select over intrusive lists of client connections: each connection carries its own links
 * and a pointer to the list holding it, so joining and leaving need no allocation or search. A
 * connection enters as pending, pollPass moves it to the active list, and dispatch sends its
 * events by reading the descriptor sets that pollPass filled and select cut down to the ready
 * ones. Close timers run apart from this, in updateTimers, over both lists. The poller links
 * connections but never frees them.
 */
#include "KivGameplay/Common/Networking/SocketPoller.h"

#include "KivBase/Net/Socket.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Networking/BufferedSocket.h"
#include "KivGameplay/Common/Networking/Connection.h"

#include <cmath>

namespace Kiv::Gameplay {

SocketPoller::SocketPoller()
{
    Kiv::Base::highResTicks(mStartTicks);
    FD_ZERO(&mReadable);
    FD_ZERO(&mWritable);
    FD_ZERO(&mExceptional);
}

double SocketPoller::now() const
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    // The ticks are unsigned, so a reading below the start is subtracted the other way round and
    // negated; a plain difference would wrap to an enormous time.
    if (ticks >= mStartTicks)
        return Kiv::Base::ticksToSeconds(ticks - mStartTicks);
    return -Kiv::Base::ticksToSeconds(mStartTicks - ticks);
}

// Links at the tail without looking at the links the connection already has, so it must be in no
// list by then; addPending and movePendingToActive unlink it first.
void SocketPoller::append(List& list, ClientConnection* connection)
{
    connection->mpPrevious = list.mpTail;
    connection->mpNext = nullptr;
    if (list.mpTail)
        list.mpTail->mpNext = connection;
    else
        list.mpHead = connection;
    list.mpTail = connection;
    connection->mpList = &list;
    ++list.mCount;
}

void SocketPoller::addPending(ClientConnection* connection)
{
    unlink(connection);
    append(mPending, connection);
}

// Works from the connection's own mpList in constant time, and moves the list's head or tail when
// the connection stood at an end. Clearing mpList makes a second call return at once, so mCount
// drops once per removal.
void SocketPoller::unlink(ClientConnection* connection)
{
    List* list = connection->mpList;
    if (!list)
        return;
    if (connection->mpPrevious)
        connection->mpPrevious->mpNext = connection->mpNext;
    else
        list->mpHead = connection->mpNext;
    if (connection->mpNext)
        connection->mpNext->mpPrevious = connection->mpPrevious;
    else
        list->mpTail = connection->mpPrevious;
    connection->mpNext = nullptr;
    connection->mpPrevious = nullptr;
    connection->mpList = nullptr;
    --list->mCount;
}

void SocketPoller::clear()
{
    while (mPending.mpHead)
        unlink(mPending.mpHead);
    while (mActive.mpHead)
        unlink(mActive.mpHead);
}

void SocketPoller::movePendingToActive()
{
    while (ClientConnection* connection = mPending.mpHead) {
        unlink(connection);
        append(mActive, connection);
    }
}

void SocketPoller::pollPass(double maxWait, bool flush)
{
    movePendingToActive();
    const bool hasDeadline = maxWait >= 0.0;
    const double deadline = hasDeadline ? now() + maxWait : 0.0;
    while (mActive.mCount) {
        // The wait is worked out anew on each turn from the fixed deadline: with maxWait 0.5 and
        // 0.2 seconds already spent, the next select gets 0.3.
        double wait = -1.0; // no limit
        if (maxWait == 0.0)
            wait = 0.0;
        else if (hasDeadline)
            wait = std::max(deadline - now(), 0.0);

        // select overwrites the sets with the ready descriptors, so they are filled again from the
        // current interests before each call.
        FD_ZERO(&mReadable);
        FD_ZERO(&mWritable);
        FD_ZERO(&mExceptional);
        int highest = -1;
        for (ClientConnection* connection = mActive.mpHead; connection; connection = connection->mpNext) {
            const int descriptor = connection->descriptor();
            const uint32_t interest = connection->interest();
            if (interest == 0 || descriptor < 0 || descriptor >= FD_SETSIZE)
                continue;
            if (interest & ClientConnection::kInterestRead)
                FD_SET(descriptor, &mReadable);
            if (interest & ClientConnection::kInterestWrite)
                FD_SET(descriptor, &mWritable);
            if (interest & ClientConnection::kInterestExceptional)
                FD_SET(descriptor, &mExceptional);
            highest = std::max(highest, descriptor);
        }

        int ready = 0;
        if (wait < 0.0) {
            ready = Kiv::Base::Socket::select(highest + 1, &mReadable, &mWritable, &mExceptional);
        } else {
            // Splits the wait into whole seconds and the rest: 1.25 becomes 1 second and 250000
            // microseconds.
            const double whole = std::floor(wait);
            const uint32_t seconds = uint32_t(whole);
            const uint32_t microseconds = uint32_t(std::floor((wait - whole) * 1000000.0)) % 1000000u;
            ready = Kiv::Base::Socket::selectTimeout(highest + 1, &mReadable, &mWritable, &mExceptional, seconds,
                                                     microseconds);
        }
        if (ready < 1)
            return;

        dispatch();
        if (flush)
            flushActive();
        // Connections that callbacks added as pending join only after dispatch is done, so a
        // select covers them before their bits are read.
        movePendingToActive();
        // With maxWait 0 the deadline is the starting time, so the pass ends here after a single
        // dispatch.
        if (hasDeadline && now() >= deadline)
            return;
    }
}

void SocketPoller::dispatch()
{
    // Every active connection is served once, from snapshots of at most
    // kDispatchBatch; a connection that a callback unlinks or closes is
    // skipped, one that joins later waits for the next pass.
    ++mDispatchSerial;
    ClientConnection* batch[kDispatchBatch];
    for (;;) {
        // Each round starts again from the head and takes only connections not yet marked with
        // this serial, so no list position has to survive the callbacks. With 300 active
        // connections the rounds take 256, then 44, then none.
        uint32_t count = 0;
        for (ClientConnection* connection = mActive.mpHead; connection && count < kDispatchBatch;
             connection = connection->mpNext) {
            if (connection->mDispatchSerial != mDispatchSerial) {
                connection->mDispatchSerial = mDispatchSerial;
                batch[count++] = connection;
            }
        }
        if (count == 0)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            ClientConnection* connection = batch[i];
            if (!connection->isOpen())
                continue;
            const int descriptor = connection->descriptor();
            if (descriptor < 0 || descriptor >= FD_SETSIZE)
                continue;
            // The flags stay 0 for a connection that was not ready, and it gets no event; an
            // exceptional condition goes out in one call together with the readable and writable
            // flags.
            uint32_t flags = 0;
            if (FD_ISSET(descriptor, &mReadable))
                flags |= Connection::kReadable;
            if (FD_ISSET(descriptor, &mWritable))
                flags |= Connection::kWritable;
            if (FD_ISSET(descriptor, &mExceptional))
                connection->onEvent(flags | Connection::kExceptional);
            else if (flags)
                connection->onEvent(flags);
        }
    }
}

void SocketPoller::flushActive()
{
    for (ClientConnection* connection = mActive.mpHead; connection; connection = connection->mpNext) {
        if (connection->isOpen() && connection->socket().flushPending() != Kiv::Base::Socket::kIoDone)
            connection->scheduleClose();
    }
}

void SocketPoller::updateTimers()
{
    const double current = now();
    const double elapsed = current - mLastUpdate;
    // If the clock went back, the timers keep their values, yet mLastUpdate still moves, so later
    // updates count from the new time.
    if (elapsed >= 0.0) {
        for (List* list : {&mPending, &mActive}) {
            for (ClientConnection* connection = list->mpHead; connection; connection = connection->mpNext) {
                if (connection->mCloseTimer < 0.0f)
                    continue;
                // What is left at or below the close-at-next-pump mark counts
                // as run out: the mark itself closes even when no time passed,
                // and rounding never holds a due close back a frame.
                float left = float(connection->mCloseTimer - elapsed);
                if (left <= ClientConnection::kCloseAtNextPump)
                    left = 0.0f;
                connection->mCloseTimer = left;
                if (left == 0.0f)
                    connection->closeNow();
            }
        }
    }
    mLastUpdate = current;
}

} // namespace Kiv::Gameplay
