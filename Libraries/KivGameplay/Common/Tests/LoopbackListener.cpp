/*
 * Plays the server end of a TCP connection on the loopback address. The constructor opens the
 * listening socket and notes its port, accept() takes a client, and the read and write calls then
 * work on that peer. Descriptors are -1 when closed, so closePeer() may run again from the
 * destructor.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Kiv::Testing {

LoopbackListener::LoopbackListener()
{
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (mListener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname() reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(mListener, 4) != 0 ||
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(mListener);
        mListener = -1;
        return;
    }
    mPort = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    closePeer();
    if (mListener >= 0)
        ::close(mListener);
}

bool LoopbackListener::accept()
{
    pollfd entry{mListener, POLLIN, 0};
    if (::poll(&entry, 1, 1000) != 1)
        return false;
    mPeer = ::accept(mListener, nullptr, nullptr);
    return mPeer >= 0;
}

std::vector<uint8_t> LoopbackListener::readAvailable(int waitMs)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (;;) {
        pollfd entry{mPeer, POLLIN, 0};
        if (::poll(&entry, 1, waitMs) != 1)
            break;
        // Zero means the peer has closed, below zero is an error; both end the read.
        const ssize_t count = ::recv(mPeer, chunk, sizeof(chunk), 0);
        if (count <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + count);
        // Once data has come, 20 ms of silence ends the read.
        waitMs = 20;
    }
    return bytes;
}

std::vector<uint8_t> LoopbackListener::readExactly(size_t count)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    // At most 200 waits of 10 ms, about two seconds; the result can be shorter than asked.
    for (int tries = 0; bytes.size() < count && tries < 200; ++tries) {
        pollfd entry{mPeer, POLLIN, 0};
        if (::poll(&entry, 1, 10) != 1)
            continue;
        const ssize_t got = ::recv(mPeer, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

bool LoopbackListener::write(const std::vector<uint8_t>& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    return ::send(mPeer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

void LoopbackListener::closePeer()
{
    if (mPeer >= 0)
        ::close(mPeer);
    mPeer = -1;
}

} // namespace Kiv::Testing
