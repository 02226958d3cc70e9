#pragma once
// The display-link timer of the headless host, and the main thread's run
// loop that drives it: the host calls RunLoop::refresh once per simulated
// display refresh, and every link added to the loop fires its target when
// it is due. Main thread only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::GameEntry {

class RunLoop;

class DisplayLink {
public:
    using TickFunction = void (*)(void* target);

    // A link answers preferredFramesPerSecond on systems from version 10 on;
    // older ones only know the frame interval.
    DisplayLink(TickFunction function, void* target, bool answersPreferredFramesPerSecond);
    // Invalidates.
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    bool answersPreferredFramesPerSecond() const { return mbAnswersPreferredRate; }
    // 0 means the display's own rate. Ignored by a link that does not answer it.
    void setPreferredFramesPerSecond(int32_t rate);
    int32_t preferredFramesPerSecond() const { return mPreferredRate; }
    // Fires every interval-th refresh (values below 1 count as 1).
    void setFrameInterval(int32_t interval);
    int32_t frameInterval() const { return mFrameInterval; }

    void addToRunLoop(RunLoop& loop);
    // Leaves the run loop for good.
    void invalidate();
    bool isValid() const { return !mbInvalidated; }
    uint64_t fireCount() const { return mFireCount; }

    // The refreshes between two firings at the given display rate (0: unpaced).
    uint32_t refreshesPerFiring(uint32_t displayRate) const;
    // One display refresh; fires the target when due. Answers whether it fired.
    bool refresh(uint32_t displayRate);

private:
    TickFunction mpFunction;
    void* mpTarget;
    bool mbAnswersPreferredRate;
    int32_t mPreferredRate = 0;
    int32_t mFrameInterval = 1;
    RunLoop* mpLoop = nullptr;
    bool mbInvalidated = false;
    uint64_t mRefreshCount = 0;
    uint64_t mFireCount = 0;
};

class RunLoop {
public:
    // The main thread's loop.
    static RunLoop& main();

    // Display refreshes per second; 0 runs them back to back (no sleeping).
    void setDisplayRate(uint32_t rate) { mDisplayRate = rate; }
    uint32_t displayRate() const { return mDisplayRate; }

    // The display link's clock: the time of the refresh being played, in
    // seconds on the host's monotonic clock. The host sets it before each
    // refresh; any thread may read it (presents are timed on it).
    void setTimestamp(double seconds) { mTimestamp.store(seconds, std::memory_order_relaxed); }
    double timestamp() const { return mTimestamp.load(std::memory_order_relaxed); }

    void add(DisplayLink* link);
    void remove(DisplayLink* link);
    size_t linkCount() const { return mLinks.size(); }

    // One display refresh: every link due fires, in the order added. A link
    // removed by an earlier firing in the same refresh does not fire.
    // Answers how many fired.
    uint32_t refresh();

private:
    std::vector<DisplayLink*> mLinks;
    uint32_t mDisplayRate = 60;
    std::atomic<double> mTimestamp{0.0};
};

} // namespace Kiv::GameEntry
