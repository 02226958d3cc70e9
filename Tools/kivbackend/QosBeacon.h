#pragma once
// A quality-of-service beacon: a UDP echo that answers each four-byte
// request with its first two bytes zeroed, on 127.0.0.1 and a port of its
// own, or on a given loopback address and port (so that several regions
// share one port on distinct addresses).
// It can also answer wrong bytes, answer short, stay silent or answer late,
// and it counts the requests it got.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace Kiv::Backend {

class QosBeacon {
public:
    enum class Mode { Echo, WrongBytes, Short, Silent };

    QosBeacon() = default;
    ~QosBeacon();
    QosBeacon(const QosBeacon&) = delete;
    QosBeacon& operator=(const QosBeacon&) = delete;

    // Binds 127.0.0.1 on a free port and starts answering; false (nothing
    // running) when the socket cannot be made.
    bool start();
    // Binds the IPv4 address (dotted text) and port (0: a free one).
    bool start(const char* address, uint16_t port);
    void stop();
    uint16_t port() const { return mPort; }

    void setMode(Mode mode) { mMode = mode; }
    // The four bytes a WrongBytes answer sends.
    void setWrongReply(uint32_t littleEndianValue) { mWrongReply = littleEndianValue; }
    // Waited before each answer (a late answer).
    void setDelayMs(int32_t milliseconds) { mDelayMs = milliseconds; }
    // Called on the beacon's thread just before each answer is sent (a test
    // advances its scripted clock here).
    void setBeforeAnswer(std::function<void()> hook);

    uint32_t requestCount() const { return mRequests; }

private:
    void serve();

    int mDescriptor = -1;
    uint16_t mPort = 0;
    std::thread mThread;
    std::atomic<bool> mbStopping{false};
    std::atomic<Mode> mMode{Mode::Echo};
    std::atomic<uint32_t> mWrongReply{0x12345678u};
    std::atomic<int32_t> mDelayMs{0};
    std::atomic<uint32_t> mRequests{0};
    std::function<void()> mBeforeAnswer;
};

} // namespace Kiv::Backend
