/*
 * Moves bytes between one socket and two buffers: fill appends to the receive buffer and consume
 * removes what has been handled, while queue appends to the output and flush sends from it. A
 * requested close merely marks the connection and stops further queueing. The descriptor stays
 * open until shut runs, called directly or by the destructor.
 */
#include "KivGameplay/Server/ServerConnection.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace Kiv::Gameplay {

ServerConnection::ServerConnection(int descriptor) : mDescriptor(descriptor) {}

ServerConnection::~ServerConnection() { shut(); }

void ServerConnection::requestClose(const char* reason)
{
    if (mbCloseRequested)
        return;
    mbCloseRequested = true;
    mCloseReason = reason ? reason : "closed";
}

void ServerConnection::closeAfter(float seconds)
{
    if (seconds <= 0.0f)
        requestClose("closed");
    // A timed close is not used by the server; the idle time-out covers it.
}

void ServerConnection::queue(const uint8_t* bytes, uint32_t length)
{
    if (mbCloseRequested || mDescriptor < 0 || length == 0)
        return;
    // Bytes already sent do not count. With 4194300 bytes unsent, 4 more just fit the limit of
    // 4194304, and 5 request a close.
    if (mOut.size() - mOutSent + length > kMaxQueuedOutput) {
        requestClose("backlog");
        return;
    }
    if (mOutSent == mOut.size()) {
        mOut.clear();
        mOutSent = 0;
    }
    mOut.insert(mOut.end(), bytes, bytes + length);
}

bool ServerConnection::flush()
{
    while (mDescriptor >= 0 && mOutSent < mOut.size()) {
        const ssize_t sent = ::send(mDescriptor, mOut.data() + mOutSent, mOut.size() - mOutSent, MSG_NOSIGNAL);
        if (sent > 0) {
            mOutSent += size_t(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        return false;
    }
    if (mOutSent == mOut.size()) {
        mOut.clear();
        mOutSent = 0;
    }
    return true;
}

bool ServerConnection::fill()
{
    // A full buffer answers true and must be consumed before more is read. Without that test recv
    // would be asked for 0 bytes, and its 0 would pass for a closed peer.
    while (mDescriptor >= 0 && mFill < kReceiveBufferSize) {
        const ssize_t got = ::recv(mDescriptor, mReceive + mFill, kReceiveBufferSize - mFill, 0);
        if (got > 0) {
            mFill += uint32_t(got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        return false; // 0: the peer closed
    }
    return true;
}

void ServerConnection::consume(uint32_t count)
{
    if (count >= mFill) {
        mFill = 0;
        return;
    }
    // The two ranges may overlap, which memcpy does not allow: with 10 bytes held and 4 consumed,
    // 6 move down from offset 4.
    std::memmove(mReceive, mReceive + count, mFill - count);
    mFill -= count;
}

void ServerConnection::shut()
{
    if (mDescriptor < 0)
        return;
    flush();
    ::shutdown(mDescriptor, SHUT_RDWR);
    ::close(mDescriptor);
    mDescriptor = -1;
}

} // namespace Kiv::Gameplay
