#pragma once
// The frame clock: measures the time between frames on the monotonic tick
// counter, clamps it, applies the time scale and an optional fixed step, and
// keeps millisecond totals and the frame count.
#include <cstdint>

namespace Kiv::Base {

struct FrameTick {
    double mScaledDelta;      // seconds
    float mSteppedMs;         // scaled stepped milliseconds
    double mSteppedMsExact;   // the same as double
    double mBaseMs;           // clamped delta in milliseconds (the step with one)
};

class FrameClock {
public:
    // The most whole milliseconds one frame counts (2^53, where doubles stop
    // holding every integer); the totals stop at the largest u64.
    static constexpr uint64_t kMaxFrameMs = uint64_t(1) << 53;

    // Reads the timebase and the start ticks; maximum delta 2.0 s, time
    // scale 1.0, not paused.
    FrameClock();

    // One frame. A step of 0 or less means none; with a step s the stepped
    // milliseconds are s x max(1, trunc(base / s)) and the base becomes s.
    FrameTick tick(int32_t stepMilliseconds);

    double scaledDelta() const { return mScaledDelta; }
    double rawDelta() const { return mRawDelta; }
    uint64_t scaledDeltaMs() const { return mScaledDeltaMs; }
    uint64_t steppedDeltaMs() const { return mSteppedDeltaMs; }
    uint64_t frameCount() const { return mFrameCount; }
    uint64_t totalScaledMs() const { return mTotalScaledMs; }
    uint64_t totalSteppedMs() const { return mTotalSteppedMs; }
    // Seconds from the start to the last tick.
    double now() const { return mNow; }
    // Monotonic seconds since the start, now; the clock is not touched.
    double secondsSinceStart() const;

    void setMaxDelta(double seconds) { mMaxDelta = seconds; }
    double maxDelta() const { return mMaxDelta; }
    // Stores max(scale, 0) and answers it.
    double setTimeScale(double scale);
    double timeScale() const { return mTimeScale; }
    void setPaused(bool paused) { mbPaused = paused; }
    bool isPaused() const { return mbPaused; }

private:
    uint64_t mStartTicks;
    uint64_t mTotalScaledMs = 0;
    uint64_t mTotalSteppedMs = 0;
    double mNow;
    double mScaledDelta = 0.0;
    double mRawDelta = 0.0;
    uint64_t mScaledDeltaMs = 0;
    uint64_t mSteppedDeltaMs = 0;
    uint64_t mFrameCount = 0;
    double mMaxDelta = 2.0;
    double mTimeScale = 1.0;
    bool mbPaused = false;
};

} // namespace Kiv::Base
