/*
 * Keeps one descriptor, with -1 for none, beside flags and option values that outlive it. Setters
 * record their choice in the object before they touch a descriptor, and connect replays the
 * recorded choices through applyOptions on each descriptor it creates, so settings survive close
 * and reconnect. connect does not set the opened flag, so open must also have been called before
 * isConnected answers true. send and receive make one system call and sort its errno through
 * isRetry and isConnectionGone into a status.
 */
#include "KivBase/Net/Socket.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Kiv::Base {

namespace {

Socket::IoResult result(uint32_t status, uint32_t count)
{
    return Socket::IoResult{status, count};
}

// The codes that mean the connection is gone rather than a local fault.
bool isConnectionGone(int error)
{
    switch (error) {
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ETIMEDOUT:
    case ECONNREFUSED:
        return true;
    default:
        return false;
    }
}

// recv also reports EAGAIN when SO_RCVTIMEO runs out, so an expired receive time-out reaches the
// caller as kIoRetry. EWOULDBLOCK may have the same value as EAGAIN, which this chain allows but
// two case labels in a switch would not.
bool isRetry(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

void closeDescriptor(int descriptor)
{
    ::shutdown(descriptor, SHUT_WR);
    ::close(descriptor);
}

// The monotonic clock does not jump when the system time is set, so a deadline built on it holds.
// Only the difference between two results has a meaning.
int64_t nowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until the connecting descriptor is writable or the time-out ends
// (rounded up to whole milliseconds). True when writable with no error.
bool waitConnected(int descriptor, uint32_t seconds, uint32_t microseconds)
{
    // Rounds the microseconds up so that a tiny time-out does not become 0: 1 s and 1500 us give
    // 1000 + 2499 / 1000 = 1002 ms. Widening to 64 bits first keeps large arguments from wrapping.
    const int64_t timeout = int64_t(seconds) * 1000 + (int64_t(microseconds) + 999) / 1000;
    const int64_t deadline = nowMilliseconds() + timeout;
    for (;;) {
        // Worked out again on each turn, so signals that interrupt poll do not lengthen the whole
        // wait. With exactly 0 left, poll still looks once without waiting.
        const int64_t left = deadline - nowMilliseconds();
        if (left < 0)
            return false;
        pollfd entry{descriptor, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, left > INT_MAX ? INT_MAX : int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        break;
    }
    // A failed connection attempt also wakes poll, so readiness alone proves nothing. SO_ERROR
    // holds the outcome of the attempt, and 0 means it succeeded.
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    return error == 0;
}

} // namespace

Socket::~Socket()
{
    if (mDescriptor != -1)
        closeDescriptor(mDescriptor);
}

bool Socket::open()
{
    mFlags |= kFlagOpened;
    return true;
}

int Socket::close()
{
    if (mDescriptor == -1)
        return -1;
    ::shutdown(mDescriptor, SHUT_WR);
    // The member goes back to -1 even when close reports an error: the system may already have
    // given the number to another open, and a second close would hit that one.
    const int closed = ::close(mDescriptor);
    mDescriptor = -1;
    return closed;
}

int Socket::shutdownBoth(int descriptor)
{
    if (descriptor < 0)
        return -1;
    return ::shutdown(descriptor, SHUT_RDWR);
}

int Socket::flushPending()
{
    return 0;
}

bool Socket::connect(const char* host, uint16_t port, uint32_t seconds, uint32_t microseconds)
{
    // A descriptor from an earlier connect would otherwise be lost.
    if (mDescriptor != -1) {
        closeDescriptor(mDescriptor);
        mDescriptor = -1;
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = (mFlags & kFlagDatagram) ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_flags = AI_V4MAPPED | AI_ADDRCONFIG;
    // The longest port text, "65535", takes 6 bytes with its terminator.
    char service[8];
    std::snprintf(service, sizeof(service), "%u", unsigned(port));

    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host, service, &hints, &addresses) != 0 || !addresses)
        return false;

    // Fills in the port, in network byte order, where the resolver left it 0. Ports the resolver
    // did set stay as they are.
    if (port != 0) {
        for (addrinfo* entry = addresses; entry; entry = entry->ai_next) {
            if (entry->ai_family == AF_INET) {
                auto* address = reinterpret_cast<sockaddr_in*>(entry->ai_addr);
                if (address->sin_port == 0)
                    address->sin_port = htons(port);
            } else if (entry->ai_family == AF_INET6) {
                auto* address = reinterpret_cast<sockaddr_in6*>(entry->ai_addr);
                if (address->sin6_port == 0)
                    address->sin6_port = htons(port);
            }
        }
    }

    const bool withTimeout = seconds != 0 || microseconds != 0;
    bool connected = false;
    // Tries the addresses in the resolver's order and stops at the first success. Each one gets a
    // new descriptor because the family can change from entry to entry, and a failed one is closed
    // before the next try.
    for (addrinfo* entry = addresses; entry && !connected; entry = entry->ai_next) {
        const int descriptor = ::socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (descriptor == -1)
            continue;
        // The result is not looked at, so an option the system refuses does not stop the
        // connection. This must come before the switch to non-blocking mode below, which the wait
        // needs whatever the object's own setting is.
        applyOptions(descriptor);
        if (withTimeout)
            applyBlockingMode(descriptor, true);

        // These three codes do not end the attempt. With a time-out waitConnected then settles the
        // outcome; without one the descriptor is kept at once, so on a non-blocking socket true
        // can mean that the connection is still being made.
        if (::connect(descriptor, entry->ai_addr, entry->ai_addrlen) != 0 && errno != EINTR &&
            errno != EAGAIN && errno != EINPROGRESS) {
            ::close(descriptor);
            continue;
        }
        if (withTimeout) {
            if (!waitConnected(descriptor, seconds, microseconds)) {
                ::close(descriptor);
                continue;
            }
            applyBlockingMode(descriptor, (mFlags & kFlagNonBlocking) != 0);
        }
        mDescriptor = descriptor;
        connected = true;
    }
    ::freeaddrinfo(addresses);
    return connected;
}

bool Socket::isConnected() const
{
    return (mFlags & kFlagOpened) && mDescriptor != -1;
}

bool Socket::hasError() const
{
    // Reading SO_ERROR also clears it in the system, so a pending error is reported by one call
    // and not by the next. Without a descriptor the query fails and the answer is true.
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(mDescriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return true;
    return error != 0;
}

Socket::IoResult Socket::send(const void* bytes, uint32_t count)
{
    // One call moves at most what the byte count of a result can report
    // below the signed 32-bit limit; callers send the rest next time.
    const size_t request = count < 0x7FFFFFFEu ? count : 0x7FFFFFFEu;
    const ssize_t sent = ::send(mDescriptor, bytes, request, 0);
    if (sent > 0)
        return result(kIoDone, uint32_t(sent));
    if (sent == 0)
        return result(kIoError, 0);
    const int error = errno;
    if (isRetry(error))
        return result(kIoRetry, 0);
    if (isConnectionGone(error))
        return result(kIoClosed, 0);
    return result(kIoError, 0);
}

Socket::IoResult Socket::receive(void* buffer, uint32_t size)
{
    const ssize_t received = ::recv(mDescriptor, buffer, size, 0);
    if (received > 0)
        return result(kIoDone, uint32_t(received));
    // On a stream, 0 bytes means the peer has finished sending, so it counts as closed, unlike in
    // send, where 0 is an error.
    if (received == 0)
        return result(kIoClosed, 0);
    const int error = errno;
    if (isRetry(error))
        return result(kIoRetry, 0);
    if (isConnectionGone(error))
        return result(kIoClosed, 0);
    // A datagram larger than the buffer: the buffer holds its first bytes.
    if (error == EMSGSIZE)
        return result(kIoDone, size);
    return result(kIoError, 0);
}

// Needs the opened flag as well as a descriptor. setNonBlocking and setReceiveTimeout ask this;
// the other setters that reach a descriptor test only for -1.
bool Socket::hasLiveDescriptor() const
{
    return (mFlags & kFlagOpened) && mDescriptor != -1;
}

bool Socket::setNonBlocking(bool on)
{
    if (on)
        mFlags |= kFlagNonBlocking;
    else
        mFlags &= ~uint32_t(kFlagNonBlocking);
    if (hasLiveDescriptor())
        return applyBlockingMode(mDescriptor, on);
    return true;
}

bool Socket::setReuseAddress()
{
    mFlags |= kFlagReuseAddress;
    if (mDescriptor == -1)
        return true;
    const int on = 1;
    return ::setsockopt(mDescriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0;
}

bool Socket::setNoDelay()
{
    mFlags |= kFlagNoDelay;
    if (mDescriptor == -1)
        return true;
    const int on = 1;
    return ::setsockopt(mDescriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0;
}

bool Socket::setSendBufferSize(int32_t bytes)
{
    mFlags |= kFlagSendBufferSize;
    mSendBufferSize = bytes;
    if (mDescriptor == -1)
        return true;
    ::setsockopt(mDescriptor, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
    // Reads the size back because the system may grant another one without failing. On Linux a
    // request for 65536 that is met reads back as 131072 and is halved to match. If only 32768 is
    // usable, that becomes the kept size for later connects.
    int reported = 0;
    socklen_t length = sizeof(reported);
    if (::getsockopt(mDescriptor, SOL_SOCKET, SO_SNDBUF, &reported, &length) != 0) {
        mSendBufferSize = 0;
        return false;
    }
#if defined(__linux__)
    // Linux reports twice the usable size (the other half is its own
    // bookkeeping); compare what the caller can actually use.
    reported /= 2;
#endif
    if (reported == bytes)
        return true;
    mSendBufferSize = reported;
    return false;
}

bool Socket::setReceiveTimeout(uint32_t seconds, uint32_t microseconds)
{
    if (seconds != 0 || microseconds != 0) {
        mFlags |= kFlagReceiveTimeout;
        mReceiveTimeoutSeconds = seconds;
        mReceiveTimeoutMicroseconds = microseconds;
    } else {
        mFlags &= ~uint32_t(kFlagReceiveTimeout);
        mReceiveTimeoutSeconds = 0;
        mReceiveTimeoutMicroseconds = 0;
    }
    if (!hasLiveDescriptor())
        return true;
    // A zero time-out is applied too: it removes the live one.
    timeval timeout{};
    timeout.tv_sec = time_t(mReceiveTimeoutSeconds);
    timeout.tv_usec = suseconds_t(mReceiveTimeoutMicroseconds);
    return ::setsockopt(mDescriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) == 0;
}

void Socket::setDatagram()
{
    mFlags |= kFlagDatagram;
}

// Goes through every option even after one fails; the result is true only if all of them were
// accepted. Options whose flag is clear are left at the system's defaults.
bool Socket::applyOptions(int descriptor) const
{
    bool applied = true;
    const int on = 1;
    if (mFlags & kFlagReuseAddress)
        applied &= ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0;
    if (mFlags & kFlagSendBufferSize) {
        const int bytes = mSendBufferSize;
        applied &= ::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)) == 0;
    }
    if (mFlags & kFlagNoDelay)
        applied &= ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0;
    if (mFlags & kFlagNonBlocking)
        applied &= applyBlockingMode(descriptor, true);
    if (mFlags & kFlagReceiveTimeout) {
        timeval timeout{};
        timeout.tv_sec = time_t(mReceiveTimeoutSeconds);
        timeout.tv_usec = suseconds_t(mReceiveTimeoutMicroseconds);
        applied &= ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) == 0;
    }
    return applied;
}

bool Socket::applyBlockingMode(int descriptor, bool nonBlocking) const
{
    // Reads the current flags first so that only O_NONBLOCK changes, and skips the second call
    // when the mode is already right.
    const int current = ::fcntl(descriptor, F_GETFL);
    if (current == -1)
        return false;
    const int wanted = nonBlocking ? (current | O_NONBLOCK) : (current & ~O_NONBLOCK);
    return wanted == current || ::fcntl(descriptor, F_SETFL, wanted) == 0;
}

int Socket::select(int descriptorCount, fd_set* readable, fd_set* writable, fd_set* failed)
{
    // The count is the highest descriptor plus one, so FD_SETSIZE itself is still valid. The null
    // time-out below makes the call wait without limit.
    if (descriptorCount < 0 || descriptorCount > FD_SETSIZE) {
        errno = EINVAL;
        return -1;
    }
    return ::select(descriptorCount, readable, writable, failed, nullptr);
}

int Socket::selectTimeout(int descriptorCount, fd_set* readable, fd_set* writable, fd_set* failed,
                          uint32_t seconds, uint32_t microseconds)
{
    if (descriptorCount < 0 || descriptorCount > FD_SETSIZE) {
        errno = EINVAL;
        return -1;
    }
    // A local copy, because select may write the remaining time into it. Unlike in connect, (0, 0)
    // here means look once and return at once.
    timeval timeout{};
    timeout.tv_sec = time_t(seconds);
    timeout.tv_usec = suseconds_t(microseconds);
    return ::select(descriptorCount, readable, writable, failed, &timeout);
}

} // namespace Kiv::Base
