/*
 * Turns differences of a tick counter into per-frame deltas and running totals. Each tick measures
 * seconds since the previous one, limits them, optionally replaces them by multiples of a fixed
 * step, and then scales the results. Pausing zeroes the scaled values while the measured time and
 * the frame count go on.
 */
#include "KivBase/World/FrameClock.h"

#include "KivBase/Time/Clock.h"

#include <cmath>
#include <cstdint>

namespace Kiv::Base {

namespace {

// Truncated to whole milliseconds after rounding through single precision,
// so that 39.99999999 computed from ticks still counts as 40. A huge time
// scale saturates instead of overflowing the integer.
uint64_t wholeMilliseconds(double milliseconds)
{
    const float rounded = static_cast<float>(milliseconds);
    // Written as a negated test so that NaN also ends up as 0, along with zero and negative
    // values.
    if (!(rounded > 0.0f))
        return 0;
    if (rounded >= static_cast<float>(FrameClock::kMaxFrameMs))
        return FrameClock::kMaxFrameMs;
    return static_cast<uint64_t>(rounded);
}

uint64_t saturatingAdd(uint64_t total, uint64_t add)
{
    return add > UINT64_MAX - total ? UINT64_MAX : total + add;
}

} // namespace

FrameClock::FrameClock()
{
    highResTicks(mStartTicks);
    mNow = secondsSinceStart();
}

double FrameClock::secondsSinceStart() const
{
    uint64_t ticks = 0;
    highResTicks(ticks);
    return ticksToSeconds(ticks - mStartTicks);
}

FrameTick FrameClock::tick(int32_t stepMilliseconds)
{
    const double now = secondsSinceStart();
    mRawDelta = now - mNow;
    mNow = now;

    double clamped = mRawDelta;
    if (clamped > mMaxDelta)
        clamped = mMaxDelta;
    // A delta of NaN becomes 0 here too, before it can reach the totals.
    if (!(clamped > 0.0))
        clamped = 0.0;
    double base = clamped * 1000.0;
    double stepped = base;
    if (stepMilliseconds > 0) {
        const double step = stepMilliseconds;
        // With a step of 16, a base of 40 ms gives trunc(2.5) = 2 steps, so stepped is 32 and base
        // becomes 16. A base of 10 ms gives 0 steps, raised to 1, so stepped is 16. The remainder
        // is not carried to the next frame.
        const double steps = std::trunc(base / step);
        stepped = step * (steps > 1.0 ? steps : 1.0);
        base = step;
    }

    const double scale = mbPaused ? 0.0 : mTimeScale;
    // The seconds come from the clamped delta and ignore the step.
    mScaledDelta = scale * clamped;
    mScaledDeltaMs = wholeMilliseconds(scale * base);
    mSteppedDeltaMs = wholeMilliseconds(scale * stepped);
    mTotalScaledMs = saturatingAdd(mTotalScaledMs, mScaledDeltaMs);
    mTotalSteppedMs = saturatingAdd(mTotalSteppedMs, mSteppedDeltaMs);
    ++mFrameCount;
    return {mScaledDelta, static_cast<float>(scale * stepped), scale * stepped, base};
}

double FrameClock::setTimeScale(double scale)
{
    mTimeScale = scale > 0.0 ? scale : 0.0;
    return mTimeScale;
}

} // namespace Kiv::Base
