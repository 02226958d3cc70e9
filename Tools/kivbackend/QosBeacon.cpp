#include "Tools/kivbackend/QosBeacon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace Kiv::Backend {

QosBeacon::~QosBeacon() { stop(); }

void QosBeacon::setBeforeAnswer(std::function<void()> hook) { mBeforeAnswer = std::move(hook); }

bool QosBeacon::start() { return start("127.0.0.1", 0); }

bool QosBeacon::start(const char* host, uint16_t port)
{
    if (mDescriptor != -1)
        return true;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!host || ::inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return false;
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    socklen_t length = sizeof(address);
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(descriptor);
        return false;
    }
    mDescriptor = descriptor;
    mPort = ntohs(address.sin_port);
    mbStopping = false;
    mThread = std::thread([this] { serve(); });
    return true;
}

void QosBeacon::stop()
{
    if (mDescriptor == -1)
        return;
    mbStopping = true;
    if (mThread.joinable())
        mThread.join();
    ::close(mDescriptor);
    mDescriptor = -1;
    mPort = 0;
}

void QosBeacon::serve()
{
    while (!mbStopping) {
        pollfd waiting{mDescriptor, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        uint8_t request[16];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t received =
            ::recvfrom(mDescriptor, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received <= 0)
            continue;
        ++mRequests;
        const Mode mode = mMode;
        if (mode == Mode::Silent)
            continue;
        const int32_t delay = mDelayMs;
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        uint8_t reply[4] = {};
        size_t replyLength = 4;
        if (mode == Mode::WrongBytes) {
            const uint32_t value = mWrongReply;
            for (int i = 0; i < 4; ++i)
                reply[i] = uint8_t(value >> (8 * i));
        } else {
            std::memcpy(reply, request, received < 4 ? size_t(received) : 4);
            reply[0] = 0;
            reply[1] = 0;
            if (mode == Mode::Short)
                replyLength = 2;
        }
        if (mBeforeAnswer)
            mBeforeAnswer();
        ::sendto(mDescriptor, reply, replyLength, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

} // namespace Kiv::Backend
