/*
 * Sets up the connection's socket and sends its gathered bytes, which occupy the first mFill bytes
 * of the buffer in sending order.
 */
#include "KivGameplay/Common/Networking/BufferedSocket.h"

#include <cstring>
#include <sched.h>

namespace Kiv::Gameplay {

bool BufferedSocket::open()
{
    Socket::open();
    setNonBlocking(true);
    setNoDelay();
    setReuseAddress();
    return true;
}

int BufferedSocket::flushPending()
{
    if (mFill == 0)
        return kIoDone;
    for (int attempt = 1;; ++attempt) {
        const IoResult sent = write(mBuffer, mFill);
        if (sent.mStatus == kIoDone) {
            // The clamp keeps the subtraction below from wrapping. After a partial send, say 600
            // of 1000 bytes, the last 400 move to the front and still count as done.
            const uint32_t count = sent.mCount < mFill ? sent.mCount : mFill;
            std::memmove(mBuffer, mBuffer + count, mFill - count);
            mFill -= count;
            return kIoDone;
        }
        if (sent.mStatus == kIoClosed)
            return kIoClosed;
        if (sent.mStatus != kIoRetry)
            return kIoError;
        sched_yield();
        if (attempt == 3) {
            mFill = 0;
            return kIoError;
        }
    }
}

void BufferedSocket::buffer(const uint8_t* bytes, uint32_t count)
{
    std::memcpy(mBuffer + mFill, bytes, count);
    mFill += count;
}

} // namespace Kiv::Gameplay
