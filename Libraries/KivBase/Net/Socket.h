#pragma once
// One BSD socket: name resolution and connection with an optional time-out,
// the usual options, and send/receive calls whose results fold the system's
// many error codes into four outcomes.
//
// Options may be set before the socket exists; they are remembered and
// applied to every descriptor a later connect creates. Nothing here logs:
// every failure is a return value and the callers decide what to report.
// An object belongs to one thread at a time.
#include <cstdint>
#include <sys/select.h>

namespace Kiv::Base {

class Socket {
public:
    enum : uint32_t {
        kFlagOpened = 0x01,          // options reach the live descriptor only while set
        kFlagReuseAddress = 0x02,    // SO_REUSEADDR
        kFlagSendBufferSize = 0x04,  // SO_SNDBUF from mSendBufferSize
        kFlagNoDelay = 0x08,         // TCP_NODELAY
        kFlagNonBlocking = 0x10,     // O_NONBLOCK
        kFlagReceiveTimeout = 0x40,  // SO_RCVTIMEO from the kept time-out
        kFlagDatagram = 0x80,        // UDP instead of TCP (next connect)
    };

    enum IoStatus : uint32_t {
        kIoDone = 0,    // mCount bytes were moved
        kIoRetry = 1,   // would block or interrupted: try again later
        kIoError = 2,
        kIoClosed = 3,  // the peer closed the connection or the network dropped it
    };

    // Status in the low 32 bits, byte count in the high 32 bits.
    struct IoResult {
        uint32_t mStatus;
        uint32_t mCount;
    };
    static_assert(sizeof(IoResult) == 8, "an I/O result is one 64-bit value");

    Socket() = default;
    // Shuts down and closes an open descriptor.
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Sets the opened flag; true.
    virtual bool open();
    // With a descriptor: shuts down sending, closes it and answers the close
    // result; without one: -1 and nothing changes. The flags stay, so a later
    // connect applies the same options again.
    virtual int close();
    // Shuts down both directions of a descriptor without closing it, so a
    // call blocked on it in another thread returns while the number stays
    // taken (closing it there could hand the number to another open); its
    // owner closes it afterwards. -1 for a negative descriptor.
    static int shutdownBoth(int descriptor);
    // Sends what an output buffer holds; this class has none: 0.
    virtual int flushPending();

    // Resolves the host (any address family) and connects to the first
    // address that accepts. With a time-out (seconds or microseconds not 0)
    // each address gets that long; the descriptor's blocking mode is then put
    // back to the object's setting. False when nothing connected; no
    // descriptor is left behind in that case.
    bool connect(const char* host, uint16_t port, uint32_t seconds = 0, uint32_t microseconds = 0);

    // Opened and holding a descriptor.
    bool isConnected() const;
    // True when SO_ERROR cannot be read or reports an error.
    bool hasError() const;

    // One system call each; callers loop on kIoRetry.
    IoResult send(const void* bytes, uint32_t count);
    IoResult receive(void* buffer, uint32_t size);

    // Option setters. Each keeps the setting for later descriptors and applies
    // it at once when there is a live descriptor; false when the system
    // refuses it there.
    bool setNonBlocking(bool on);
    bool setReuseAddress();
    bool setNoDelay();
    // True when the system reports the requested size; otherwise the kept size
    // becomes the reported one (0 when it cannot be read) and the result is
    // false.
    bool setSendBufferSize(int32_t bytes);
    // (0, 0) removes the time-out.
    bool setReceiveTimeout(uint32_t seconds, uint32_t microseconds);
    // The next connect makes a datagram (UDP) socket.
    void setDatagram();

    int descriptor() const { return mDescriptor; }
    uint32_t flags() const { return mFlags; }
    int32_t sendBufferSize() const { return mSendBufferSize; }

    // The system's select over the caller's descriptor sets, without and with
    // a time-out. A descriptor count above FD_SETSIZE fails with EINVAL (-1)
    // instead of reaching past the sets.
    static int select(int descriptorCount, fd_set* readable, fd_set* writable, fd_set* failed);
    static int selectTimeout(int descriptorCount, fd_set* readable, fd_set* writable, fd_set* failed,
                             uint32_t seconds, uint32_t microseconds);

private:
    bool applyOptions(int descriptor) const;
    bool applyBlockingMode(int descriptor, bool nonBlocking) const;
    bool hasLiveDescriptor() const;

    int32_t mDescriptor = -1;
    uint32_t mFlags = 0;
    int32_t mSendBufferSize = 0;
    uint32_t mReceiveTimeoutSeconds = 0;
    uint32_t mReceiveTimeoutMicroseconds = 0;
};

} // namespace Kiv::Base
