#pragma once
// The quality-of-service probe: on its own thread ("ClientNetworkPing") it
// sends one four-byte UDP echo to each region's host per cycle and publishes
// the mean of each host's latest 30 round trips, so the online screens can
// show the connection quality. One process-wide probe; every call comes from
// the frame thread.
//
// Request FF FF BA AB; the host answers the same bytes with the first two
// zeroed. A host that never answered reports 2,000 ms; a slot without a host
// 10,000 ms.
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Solvane {

class ClientNetworkPing {
public:
    static constexpr uint32_t kMaxHosts = 32;
    static constexpr uint32_t kMaxSamples = 30;
    static constexpr uint32_t kMinIntervalMs = 1000;
    static constexpr uint32_t kRequest = 0xABBAFFFFu;       // FF FF BA AB on the wire
    static constexpr uint32_t kExpectedReply = 0xABBA0000u; // 00 00 BA AB
    static constexpr float kUnansweredMs = 2000.0f;
    static constexpr float kNoHostMs = 10000.0f;

    // Starts the thread (interval at least 1,000 ms) and clears the paused
    // flag; nothing while running.
    static void start(uint32_t intervalMs);
    // Wakes a blocked call, joins the thread and forgets the hosts; nothing
    // unless running.
    static void stop();
    // Once a frame: past the deadline around a connect or receive, wakes the
    // blocked call.
    static void checkWatchdog();
    // No hosts from now on; a call blocked on the old host is woken.
    static void clearHosts();
    // Ignored for an empty name or region, a negative port, or a full list.
    static void addHost(const char* hostName, int32_t port, const char* regionName);

    static bool isRunning();
    static bool isPaused();
    static void setPaused(bool paused);
    static uint32_t intervalMs();
    static uint32_t hostCount();

    // Region -> whole milliseconds, for every published slot with a region
    // and an average below 10,000 (a region in two slots: the later one).
    static void getLatencies(std::map<std::string, int>& latencies);
    static bool hasLatency();
    static bool isAcceptableLatency(int milliseconds) { return milliseconds < 1999; }

    // One cycle of the thread: a ping of each host, then publishing (both
    // skipped while paused). The thread runs it, then sleeps out the interval.
    static void runCycle();
};

} // namespace Kiv::Solvane
