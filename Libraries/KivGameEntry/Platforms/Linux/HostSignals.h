#pragma once
// The signals the host answers: SIGTERM and SIGINT terminate the run,
// SIGUSR1 sends the application to the background and SIGUSR2 brings it back.
// They are blocked in the thread that opens this (the main thread, before it
// starts any other) and read from a signal descriptor by the host's loop, so
// no handler runs at an arbitrary point.
#include <csignal>
#include <cstdint>

namespace Kiv::GameEntry {

class HostSignals {
public:
    HostSignals() = default;
    ~HostSignals() { close(); }
    HostSignals(const HostSignals&) = delete;
    HostSignals& operator=(const HostSignals&) = delete;

    // Blocks the four signals in the calling thread and opens the descriptor.
    // False, with an Error line, when that fails (the mask is then restored).
    bool open();
    // Reads away the signals still pending, closes the descriptor and
    // restores the calling thread's old mask.
    void close();

    int descriptor() const { return mFd; }
    // The next pending signal's number, or 0 when none is pending.
    int readSignal();

private:
    int mFd = -1;
    sigset_t mOldMask{};
};

} // namespace Kiv::GameEntry
