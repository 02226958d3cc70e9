#pragma once
// The socket of a client connection: the engine's socket with a send buffer
// of one TCP segment's worth, so that small packets leave together.
//
// The three calls that reach the system (write, read, pendingError) are
// virtual so that a test can stand in for the peer's failures.
#include "KivBase/Net/Socket.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BufferedSocket : public Kiv::Base::Socket {
public:
    static constexpr uint32_t kBufferSize = 1400;

    // Marks the socket usable and asks for non-blocking mode, no-delay and
    // address reuse (applied to the descriptor a connect makes).
    bool open() override;
    // Sends what the buffer holds: 0 done (an unsent tail moves to the
    // front), 2 failed, 3 closed. Three would-blocks in a row (with a yield
    // between tries) discard the buffered bytes and fail with 2.
    int flushPending() override;

    // One send or receive call of the system, as Socket::send/receive.
    virtual IoResult write(const void* bytes, uint32_t count) { return send(bytes, count); }
    virtual IoResult read(void* buffer, uint32_t size) { return receive(buffer, size); }
    // The socket reports a pending error (Socket::hasError).
    virtual bool pendingError() const { return hasError(); }

    // Appends to the buffer; the caller checks that the bytes fit.
    void buffer(const uint8_t* bytes, uint32_t count);
    // Drops what the buffer holds (a closed socket's bytes have nowhere to go).
    void discard() { mFill = 0; }
    uint32_t fill() const { return mFill; }
    uint32_t room() const { return kBufferSize - mFill; }
    const uint8_t* buffered() const { return mBuffer; }

private:
    uint8_t mBuffer[kBufferSize];
    uint32_t mFill = 0;
};

} // namespace Kiv::Gameplay
