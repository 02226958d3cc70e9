#pragma once
// The analytics uploader: a thread of its own ("GameAnalyticsHTTPClient")
// that posts each queued batch as one request over libcurl's multi
// interface, a pass every 200 ms, and tells the event cache how each
// transfer ended. Any completed exchange counts as delivered, whatever its
// status; a transport failure leaves the batch for the next flush.
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Thread.h"
#include "KivServices/AnalyticsEventCache.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Services {

class GameAnalyticsHTTPClient {
public:
    enum State : uint32_t { kCreated = 0, kRunning = 1, kDraining = 2, kStopped = 3 };
    // A stopping uploader waits this long for what is queued or in flight.
    static constexpr double kDrainSeconds = 4.0;

    // The cache hears of every finished transfer; it outlives the uploader.
    GameAnalyticsHTTPClient(std::string url, std::string key, AnalyticsEventCache* pCache);
    // Stops and joins the thread when it runs.
    ~GameAnalyticsHTTPClient();
    GameAnalyticsHTTPClient(const GameAnalyticsHTTPClient&) = delete;
    GameAnalyticsHTTPClient& operator=(const GameAnalyticsHTTPClient&) = delete;

    // Starts the thread; false (and stopped) when it could not be made.
    bool start();
    // Hands batches to the next pass.
    void queue(std::vector<AnalyticsUpload> uploads);
    // Asks a running uploader to drain: it stops once nothing is queued or
    // in flight, or kDrainSeconds after this call.
    void requestStop();
    // requestStop, then waits for the thread to end.
    void stopAndJoin();

    State state() const { return State(mState.load()); }
    const std::string& url() const { return mUrl; }

private:
    struct Transfer;

    static void* threadEntry(void* argument);
    void run();
    bool shouldStop();
    void startTransfers(void* pMulti, void* pHeaders);
    void finishTransfers(void* pMulti);
    void releaseGlobal();

    Kiv::Base::Thread mThread;
    bool mbThreadStarted = false;
    bool mbGlobalHeld = false; // the starting thread's libcurl reference
    uint32_t mPeriodMs = 200;
    std::atomic<uint32_t> mState{kCreated};
    std::atomic<uint64_t> mStopRequestTicks{0};
    std::string mUrl;
    std::string mKey;
    AnalyticsEventCache* mpCache = nullptr;
    Kiv::Base::Mutex mQueueLock;
    std::vector<AnalyticsUpload> mQueue;
    std::map<void*, std::unique_ptr<Transfer>> mInFlight;
};

} // namespace Kiv::Services
