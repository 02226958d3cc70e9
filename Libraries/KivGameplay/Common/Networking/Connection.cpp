#include "KivGameplay/Common/Networking/Connection.h"

#include "KivBase/Net/Net.h"
#include "KivGameplay/Common/Networking/BufferedSocket.h"

#include <algorithm>
#include <new>
#include <sched.h>

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::Socket;

constexpr uint32_t kMaxSendLength = 2147483646u;
// Direct sends of what does not fit the buffer go out in chunks of this size
// divided by the attempt (4,000, 2,000, 1,333, 1,000 bytes); the fourth
// would-block in a row fails the send.
constexpr uint32_t kDirectChunk = 4000;
constexpr uint32_t kMaxSendAttempts = 4;

Socket::IoResult ioResult(uint32_t status, uint32_t count) { return Socket::IoResult{status, count}; }

} // namespace

ClientConnection::ClientConnection() : mpSocket(new BufferedSocket()) {}

ClientConnection::ClientConnection(std::unique_ptr<BufferedSocket> socket) : mpSocket(std::move(socket))
{
    if (!mpSocket)
        mpSocket.reset(new BufferedSocket());
}

ClientConnection::~ClientConnection()
{
    mPoller.unlink(this);
    mPoller.clear();
    if (mpSocket->isConnected())
        mpSocket->close();
}

bool ClientConnection::setDelegate(ConnectionDelegate* delegate)
{
    if (delegate)
        mpDelegate = delegate;
    return true;
}

int ClientConnection::descriptor() const { return mpSocket->descriptor(); }

bool ClientConnection::connect(const char* host, uint16_t port, uint32_t timeoutSeconds, uint32_t timeoutMicroseconds)
{
    if (!mpSocket->open()) {
        if (mpDelegate)
            mpDelegate->onConnectFailure(*this);
        return false;
    }
    mpSocket->setNonBlocking(true);
    mpSocket->setNoDelay();
    mpSocket->setReuseAddress();
    // select cannot watch a descriptor past FD_SETSIZE: such a socket could
    // never be served, so it counts as a failed connect.
    if (!host || !mpSocket->connect(host, port, timeoutSeconds, timeoutMicroseconds) ||
        mpSocket->descriptor() >= FD_SETSIZE) {
        if (mpDelegate)
            mpDelegate->onConnectFailure(*this);
        mpSocket->close();
        return false;
    }
    mState = kConnecting;
    mInterest = kInterestWrite;
    mPoller.addPending(this);
    return true;
}

void ClientConnection::pump(float maximumWait, float passWait)
{
    if (!mpSocket->isConnected() && (mState == kConnecting || mState == kConnected))
        close();

    if (passWait <= 0.0f) {
        mPoller.pollPass(maximumWait, true);
    } else {
        // Passes of at most the pass wait until the overall deadline, each
        // followed by a flush. Without an overall limit: one pass.
        const double wait = maximumWait < 0.0f ? double(passWait) : std::min(passWait, maximumWait);
        const double deadline = mPoller.now() + (maximumWait < 0.0f ? 0.0 : double(maximumWait));
        do {
            const double left = std::max(deadline - mPoller.now(), 0.0);
            mPoller.pollPass(maximumWait < 0.0f ? wait : std::min(wait, left), false);
            mPoller.flushActive();
        } while (maximumWait >= 0.0f && mPoller.now() < deadline);
    }
    mPoller.updateTimers();
}

void ClientConnection::flushNow()
{
    if (mpSocket->isConnected() && mpSocket->flushPending() != Socket::kIoDone)
        scheduleClose();
}

ClientConnection::IoResult ClientConnection::send(const void* bytes, uint32_t length)
{
    if (length == 0)
        return ioResult(Socket::kIoDone, 0);
    if (length > kMaxSendLength)
        return ioResult(Socket::kIoError, 0);

    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    uint32_t remaining = length;
    uint32_t attempt = 1;
    while (remaining) {
        if (!mpSocket->isConnected())
            return ioResult(Socket::kIoError, 0);
        if (remaining < mpSocket->room()) {
            mpSocket->buffer(at, remaining);
            remaining = 0;
            break;
        }
        if (mpSocket->fill()) {
            const int flushed = mpSocket->flushPending();
            if (flushed == Socket::kIoDone)
                continue;
            scheduleClose();
            return ioResult(uint32_t(flushed), 0);
        }
        const IoResult sent = mpSocket->write(at, std::min(remaining, kDirectChunk / attempt));
        if (sent.mStatus == Socket::kIoDone) {
            const uint32_t count = std::min(sent.mCount, remaining);
            at += count;
            remaining -= count;
            attempt = 1;
            continue;
        }
        if (sent.mStatus == Socket::kIoRetry && attempt < kMaxSendAttempts) {
            sched_yield();
            ++attempt;
            continue;
        }
        scheduleClose();
        return ioResult(sent.mStatus == Socket::kIoClosed ? Socket::kIoClosed : Socket::kIoError, 0);
    }
    mBytesSent += length;
    return ioResult(Socket::kIoDone, length);
}

ClientConnection::IoResult ClientConnection::receive(void* buffer, uint32_t capacity)
{
    const IoResult received = mpSocket->read(buffer, capacity);
    if (received.mStatus == Socket::kIoDone)
        mBytesReceived += received.mCount;
    else if (received.mStatus != Socket::kIoRetry)
        scheduleClose();
    return received;
}

void ClientConnection::close()
{
    mPoller.unlink(this);
    closeNow();
    const State previous = mState;
    mState = kClosed;
    if (previous == kConnected && mpDelegate)
        mpDelegate->onDisconnect(*this);
}

void ClientConnection::finishClose()
{
    if (!mpSocket->isConnected() && (mState == kConnecting || mState == kConnected))
        close();
}

void ClientConnection::detach()
{
    mPoller.unlink(this);
    mpSocket->close();
    mpSocket->discard();
    mCloseTimer = -1.0f;
    mpDelegate = nullptr;
    mState = kClosed;
}

bool ClientConnection::isConnecting() const { return mpSocket->isConnected() && mState == kConnecting; }

bool ClientConnection::isConnected() const { return mpSocket->isConnected() && mState == kConnected; }

bool ClientConnection::isClosed() const { return !mpSocket->isConnected() || mState == kClosed; }

void ClientConnection::closeNow()
{
    if (mpSocket->flushPending() != Socket::kIoDone)
        scheduleClose();
    mpSocket->close();
    // Bytes left after a failed flush belong to the closed session; a later
    // connect must not send them to the next one.
    mpSocket->discard();
    mCloseTimer = -1.0f;
}

void ClientConnection::closeAfter(float seconds)
{
    mCloseTimer = std::max(seconds, 0.0f);
    if (mCloseTimer == 0.0f)
        closeNow();
}

void ClientConnection::onEvent(uint32_t flags)
{
    if (!mpDelegate)
        return;
    if (mState == kConnecting) {
        if (mpSocket->pendingError()) {
            mpDelegate->onConnectFailure(*this);
            close();
            return;
        }
        mState = kConnected;
        if (!mpDelegate->onConnect(*this)) {
            close();
            return;
        }
    }
    if ((flags & kReadable) && mpDelegate)
        mpDelegate->onReceive(*this);
    if ((flags & kWritable) && mpDelegate)
        mpDelegate->onWritable(*this);
    if ((flags & kExceptional) && mpDelegate)
        mpDelegate->onException(*this);
}

bool ClientConnection::isOpen() const { return mpSocket->isConnected(); }

void initSockets() { Kiv::Base::Net::startup(); }

void shutdownSockets() { Kiv::Base::Net::shutdown(); }

} // namespace Kiv::Gameplay
