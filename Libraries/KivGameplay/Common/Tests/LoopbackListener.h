#pragma once
// A TCP listener on 127.0.0.1 with an ephemeral port, for connection tests:
// accepts one peer and reads, writes or closes its end.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool listening() const { return mListener >= 0; }
    uint16_t port() const { return mPort; }
    // Waits up to a second for the peer; true when one is accepted.
    bool accept();
    // Whatever arrives within the wait (milliseconds) after the first byte.
    std::vector<uint8_t> readAvailable(int waitMs = 200);
    // Reads until `count` bytes arrived or two seconds passed.
    std::vector<uint8_t> readExactly(size_t count);
    bool write(const std::vector<uint8_t>& bytes);
    // Closes the accepted peer's end.
    void closePeer();

private:
    int mListener = -1;
    int mPeer = -1;
    uint16_t mPort = 0;
};

} // namespace Kiv::Testing
