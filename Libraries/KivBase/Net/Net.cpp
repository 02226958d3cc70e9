/*
 * Sets the process to ignore SIGPIPE and keeps a started flag.
 */
#include "KivBase/Net/Net.h"

#include <atomic>
#include <csignal>

namespace Kiv::Base::Net {

namespace {
std::atomic<bool> gStarted{false};
}

void startup()
{
    // With SIGPIPE ignored, writing to a closed socket fails with EPIPE instead of ending the
    // process.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    gStarted.store(true, std::memory_order_relaxed);
}

void shutdown()
{
    // Only the flag changes; SIGPIPE stays ignored.
    gStarted.store(false, std::memory_order_relaxed);
}

bool isStarted()
{
    return gStarted.load(std::memory_order_relaxed);
}

void query(int32_t* supported, int32_t* started)
{
    if (supported)
        *supported = 1;
    if (started)
        *started = isStarted() ? 1 : 0;
}

} // namespace Kiv::Base::Net
