/*
 * Measures round trips to a list of hosts on a background thread and keeps a table of averages for
 * callers to read. Each cycle copies out one host at a time, pings it, files the sample in that
 * host's ring, and at the end publishes all averages together. Hosts, samples and published rows
 * share one mutex; flags, deadline and host count are atomics. The network calls run without that
 * mutex, so a slow host doesn't hold up callers. A blocked receive is ended from another thread by
 * shutting down its descriptor. Stopping empties the host list, so hosts must be added again
 * before a later start is useful.
 */
#include "Client/App/SolvaneClientNetworkingPing.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Net/Socket.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Thread.h"
#include "KivBase/Time/Clock.h"

#include <atomic>
#include <cstring>

namespace Kiv::Solvane {

namespace {

constexpr int64_t kConnectDeadlineSeconds = 2;
constexpr int64_t kReceiveDeadlineSeconds = 3;
// Upper bound on one sleep of the ping thread, and so roughly on how long stop waits when the
// thread is between cycles.
constexpr int32_t kSleepStepMs = 100;

struct HostEntry {
    std::string mHostName;
    std::string mRegionName;
    int32_t mPort = 0;
    // Which addHost filled the slot: a sample measured for a host that was
    // replaced meanwhile is dropped.
    uint64_t mGeneration = 0;
    // The ring fills from index 0, so the first mSampleCount entries are the valid ones both
    // before and after it wraps.
    float mSamples[ClientNetworkPing::kMaxSamples] = {};
    int32_t mSampleCount = 0;
    int32_t mRingIndex = 0;
};

struct PublishedEntry {
    std::string mHostName;
    std::string mRegionName;
    float mAverageMs = ClientNetworkPing::kNoHostMs;
};

// One process-wide probe. Host entries and the published table are written
// under mMutex by addHost/clearHosts (frame thread) and by the ping thread,
// which copies a host out before pinging it. mSocketLock guards the
// descriptor the ping thread may be blocked on: only the ping thread closes
// it, so a wake-up from another thread never reaches a reused number.
struct Probe {
    // A plain bool is enough because only start, stop and isRunning touch it; the ping thread
    // watches mbStopRequested instead.
    bool mbRunning = false;
    // Set by stop: the thread leaves its cycle and loop at the next check.
    std::atomic<bool> mbStopRequested{false};
    std::atomic<bool> mbPaused{false};
    std::atomic<uint32_t> mIntervalMs{3000};
    std::atomic<uint32_t> mHostCount{0};
    // Time at which the current network call counts as overdue; 0 means that no call is being
    // timed.
    std::atomic<int64_t> mDeadline{0};
    Kiv::Base::Thread mThread{};
    Kiv::Base::Mutex mMutex;
    Kiv::Base::Mutex mSocketLock;
    int mBlockedDescriptor = -1;
    // Starts at 1 and only grows, so a filled slot never carries the default generation 0 and two
    // addHost calls never share a number.
    uint64_t mNextGeneration = 1;
    HostEntry mHosts[ClientNetworkPing::kMaxHosts];
    PublishedEntry mPublished[ClientNetworkPing::kMaxHosts];
};

Probe& probe()
{
    static Probe sProbe;
    return sProbe;
}

void wakeBlockedCall(Probe& p)
{
    Kiv::Base::ScopedLock lock(p.mSocketLock);
    Kiv::Base::Socket::shutdownBoth(p.mBlockedDescriptor);
}

void setBlockedDescriptor(Probe& p, int descriptor)
{
    Kiv::Base::ScopedLock lock(p.mSocketLock);
    p.mBlockedDescriptor = descriptor;
}

// Assembles the value by shifts, so the result doesn't depend on the machine's byte order: 00 00
// BA AB gives 0xABBA0000. Each byte is widened to unsigned before the shift, since a high byte
// such as AB moved up by 24 would not fit a signed int.
uint32_t readLittleEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Owns its copy of the name because a ping can last seconds, during which clearHosts and addHost
// may overwrite the slot. Index and generation let storeSample find the slot again and tell
// whether it still holds the same host.
struct PingTarget {
    uint32_t mIndex;
    uint64_t mGeneration;
    std::string mHostName;
    int32_t mPort;
};

// The host in slot `index`, copied under the lock; false past the count.
bool copyHost(Probe& p, uint32_t index, PingTarget& target)
{
    Kiv::Base::ScopedLock lock(p.mMutex);
    if (index >= p.mHostCount.load())
        return false;
    const HostEntry& host = p.mHosts[index];
    target = {index, host.mGeneration, host.mHostName, host.mPort};
    return true;
}

void storeSample(Probe& p, const PingTarget& target, float milliseconds)
{
    Kiv::Base::ScopedLock lock(p.mMutex);
    if (target.mIndex >= p.mHostCount.load())
        return;
    HostEntry& host = p.mHosts[target.mIndex];
    // If slot 0 was copied with generation 5 and then cleared and refilled as generation 6, the
    // late sample for 5 ends here and doesn't enter the new host's average.
    if (host.mGeneration != target.mGeneration)
        return;
    host.mSamples[host.mRingIndex] = milliseconds;
    // With 30 slots, a write at index 29 moves the index back to 0, so the next sample replaces
    // the oldest one while the count stays at 30.
    host.mRingIndex = (host.mRingIndex + 1) % int32_t(ClientNetworkPing::kMaxSamples);
    if (host.mSampleCount < int32_t(ClientNetworkPing::kMaxSamples))
        ++host.mSampleCount;
}

// Adds at most one sample. Every failure returns early without storing anything, so a lost reply
// leaves the host's average as it was rather than raising it.
void pingHost(Probe& p, const PingTarget& target)
{
    Kiv::Base::Socket socket;
    socket.setDatagram();
    socket.setNonBlocking(false);
    socket.setReceiveTimeout(uint32_t(kReceiveDeadlineSeconds), 0);

    p.mDeadline = Kiv::Base::timeNow() + kConnectDeadlineSeconds;
    const bool connected = socket.connect(target.mHostName.c_str(), uint16_t(target.mPort), 2, 0);
    p.mDeadline = 0;
    if (!connected)
        return;
    setBlockedDescriptor(p, socket.descriptor());

    uint8_t request[4];
    for (int i = 0; i < 4; ++i)
        request[i] = uint8_t(ClientNetworkPing::kRequest >> (8 * i));
    // Read after connect and just before send, so the time spent connecting isn't part of the
    // round trip.
    uint64_t sentTicks = 0;
    Kiv::Base::highResTicks(sentTicks);
    const Kiv::Base::Socket::IoResult sent = socket.send(request, sizeof(request));
    if (sent.mStatus != Kiv::Base::Socket::kIoDone || sent.mCount != sizeof(request)) {
        setBlockedDescriptor(p, -1);
        return;
    }

    uint8_t reply[4] = {};
    p.mDeadline = Kiv::Base::timeNow() + kReceiveDeadlineSeconds;
    // The descriptor is published before this check, so a stop either is
    // seen here or wakes the receive.
    const Kiv::Base::Socket::IoResult received =
        p.mbStopRequested ? Kiv::Base::Socket::IoResult{Kiv::Base::Socket::kIoClosed, 0} : socket.receive(reply, sizeof(reply));
    p.mDeadline = 0;
    uint64_t receivedTicks = 0;
    Kiv::Base::highResTicks(receivedTicks);
    // Withdrawn before `socket` goes out of scope, so that a later wake-up can't act on a
    // descriptor number this ping no longer uses.
    setBlockedDescriptor(p, -1);

    if (received.mStatus != Kiv::Base::Socket::kIoDone) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "Ping Retrieve timedout or failed on host %s",
                              target.mHostName.c_str());
        return;
    }
    // A short reply leaves its missing bytes 0 and so never matches.
    const uint32_t value = readLittleEndian(reply);
    if (received.mCount < sizeof(reply) || value != ClientNetworkPing::kExpectedReply) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__,
                              "Ping Retrieve success, but data check failed on host %s, sent: %#08X, received %#08X",
                              target.mHostName.c_str(), ClientNetworkPing::kRequest, value);
        return;
    }
    // The comparison keeps the unsigned subtraction from wrapping to a huge value if the end tick
    // isn't past the start tick.
    const double seconds = receivedTicks > sentTicks ? Kiv::Base::ticksToSeconds(receivedTicks - sentTicks) : 0.0;
    storeSample(p, target, float(seconds * 1000.0));
}

// Rewrites the whole table under one lock, so a reader sees either the previous cycle's rows or
// the new ones, not a mixture. Slots past the host count go back to the empty row at kNoHostMs.
void publish(Probe& p)
{
    Kiv::Base::ScopedLock lock(p.mMutex);
    const uint32_t count = p.mHostCount.load();
    for (uint32_t i = 0; i < ClientNetworkPing::kMaxHosts; ++i) {
        PublishedEntry& published = p.mPublished[i];
        if (i >= count) {
            published = {};
            continue;
        }
        const HostEntry& host = p.mHosts[i];
        published.mHostName = host.mHostName;
        published.mRegionName = host.mRegionName;
        // Without samples there is nothing to divide by and the average is left alone; for a newly
        // filled slot that is the kUnansweredMs set by addHost.
        if (host.mSampleCount > 0) {
            float sum = 0.0f;
            for (int32_t s = 0; s < host.mSampleCount; ++s)
                sum += host.mSamples[s];
            published.mAverageMs = sum / float(host.mSampleCount);
        }
    }
}

void* threadBody(void*)
{
    Kiv::Base::setCurrentThreadName("ClientNetworkPing");
    Probe& p = probe();
    while (!p.mbStopRequested) {
        uint64_t startTicks = 0;
        Kiv::Base::highResTicks(startTicks);
        ClientNetworkPing::runCycle();
        uint64_t endTicks = 0;
        Kiv::Base::highResTicks(endTicks);
        const double tookMs = endTicks > startTicks ? Kiv::Base::ticksToSeconds(endTicks - startTicks) * 1000.0 : 0.0;
        const double interval = double(p.mIntervalMs.load());
        // What the cycle used is taken off the interval: 3000 ms with a cycle of 1250 ms leaves
        // 1750, slept as seventeen steps of 100 and one of 50. A cycle longer than the interval is
        // followed at once by the next.
        int32_t remaining = int32_t(tookMs >= interval ? 0.0 : interval - tookMs);
        while (remaining > 0 && !p.mbStopRequested) {
            const int32_t step = remaining < kSleepStepMs ? remaining : kSleepStepMs;
            Kiv::Base::sleepMs(step);
            remaining -= step;
        }
    }
    return nullptr;
}

} // namespace

void ClientNetworkPing::runCycle()
{
    Probe& p = probe();
    if (p.mbPaused)
        return;
    PingTarget target{};
    // The count is checked again for each host, so clearHosts during a ping ends the loop at the
    // next copy.
    for (uint32_t i = 0; copyHost(p, i, target); ++i) {
        if (p.mbStopRequested)
            return;
        pingHost(p, target);
    }
    // A pause that arrives during the cycle leaves the published table untouched, although the
    // samples already stored stay in their rings.
    if (p.mbPaused)
        return;
    publish(p);
}

void ClientNetworkPing::start(uint32_t intervalMs)
{
    Probe& p = probe();
    if (p.mbRunning)
        return;
    p.mIntervalMs = intervalMs < kMinIntervalMs ? kMinIntervalMs : intervalMs;
    p.mbPaused = false;
    p.mbRunning = true;
    // Has to be cleared before the thread exists, because threadBody tests it first and would
    // otherwise return at once.
    p.mbStopRequested = false;
    const int error =
        Kiv::Base::Thread::create(&p.mThread, &threadBody, nullptr, Kiv::Base::kThreadClassBackground, 0);
    if (error != 0) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "ClientNetworkPing: thread not started (%d)",
                              error);
        p.mbRunning = false;
    }
}

void ClientNetworkPing::stop()
{
    Probe& p = probe();
    if (!p.mbRunning)
        return;
    // Set before the wake-up: a thread that hasn't reached its receive yet sees the flag, and one
    // already blocked there is released by the shutdown.
    p.mbStopRequested = true;
    wakeBlockedCall(p);
    Kiv::Base::Thread::join(p.mThread);
    p.mbRunning = false;
    // Reset only after the join; doing it earlier could let the thread miss the request and keep
    // looping.
    p.mbStopRequested = false;
    p.mDeadline = 0;
    Kiv::Base::ScopedLock lock(p.mMutex);
    p.mHostCount = 0;
}

void ClientNetworkPing::checkWatchdog()
{
    Probe& p = probe();
    const int64_t deadline = p.mDeadline.load();
    if (deadline == 0 || Kiv::Base::timeNow() <= deadline)
        return;
    wakeBlockedCall(p);
    int64_t expected = deadline;
    // Clears the deadline only if it is still the one read above. If the ping thread has meanwhile
    // set a new one for its next call, the exchange fails and that call stays timed.
    p.mDeadline.compare_exchange_strong(expected, 0);
}

void ClientNetworkPing::clearHosts()
{
    Probe& p = probe();
    {
        Kiv::Base::ScopedLock lock(p.mMutex);
        p.mHostCount = 0;
    }
    wakeBlockedCall(p);
}

void ClientNetworkPing::addHost(const char* hostName, int32_t port, const char* regionName)
{
    if (!hostName || !hostName[0] || !regionName || !regionName[0] || port < 0)
        return;
    Probe& p = probe();
    Kiv::Base::ScopedLock lock(p.mMutex);
    const uint32_t count = p.mHostCount.load();
    if (count >= kMaxHosts)
        return;
    HostEntry& host = p.mHosts[count];
    host = {};
    host.mHostName = hostName;
    host.mRegionName = regionName;
    host.mPort = port;
    host.mGeneration = p.mNextGeneration++;
    p.mHostCount = count + 1;
    PublishedEntry& published = p.mPublished[count];
    // Only an empty row gets the placeholder. A row still published from an earlier host stays
    // visible until the next publish replaces it.
    if (published.mRegionName.empty()) {
        published.mHostName = hostName;
        published.mRegionName = regionName;
        published.mAverageMs = kUnansweredMs;
    }
}

bool ClientNetworkPing::isRunning() { return probe().mbRunning; }

bool ClientNetworkPing::isPaused() { return probe().mbPaused; }

void ClientNetworkPing::setPaused(bool paused) { probe().mbPaused = paused; }

uint32_t ClientNetworkPing::intervalMs() { return probe().mIntervalMs; }

uint32_t ClientNetworkPing::hostCount() { return probe().mHostCount; }

void ClientNetworkPing::getLatencies(std::map<std::string, int>& latencies)
{
    latencies.clear();
    Probe& p = probe();
    Kiv::Base::ScopedLock lock(p.mMutex);
    for (const PublishedEntry& published : p.mPublished) {
        // An empty row fails on both its region and its average of kNoHostMs. The cast drops the
        // fraction, so 41.9 is reported as 41.
        if (!published.mRegionName.empty() && published.mAverageMs < kNoHostMs)
            latencies[published.mRegionName] = int(published.mAverageMs);
    }
}

bool ClientNetworkPing::hasLatency()
{
    Probe& p = probe();
    Kiv::Base::ScopedLock lock(p.mMutex);
    const uint32_t count = p.mHostCount.load();
    // Looks only at slots within the current host count, so it turns false right after clearHosts,
    // while getLatencies still walks all the published rows.
    for (uint32_t i = 0; i < count; ++i) {
        if (!p.mPublished[i].mRegionName.empty() && p.mPublished[i].mAverageMs < kNoHostMs)
            return true;
    }
    return false;
}

} // namespace Kiv::Solvane
