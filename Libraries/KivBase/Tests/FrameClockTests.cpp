/*
 * Feeds FrameClock a controlled tick counter and checks the times it derives for each frame. A
 * ScopedTimebase sets how many nanoseconds a tick lasts, as a fraction, and must exist before the
 * clock, which measures its first frame from its construction. Each test then moves the ticks,
 * calls tick() once per frame and compares raw, scaled and stepped time. Raw time follows the
 * counter, while the other two also depend on the limit, the scale, the pause and the fixed step.
 */
#include "KivBase/World/FrameClock.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Kiv::Base::FrameClock;
using Kiv::Base::FrameTick;
using Kiv::Testing::ScopedTimebase;

namespace {

constexpr uint64_t kMillisecond = 1000000; // ticks at 1/1

} // namespace

TEST(FrameClock, StartsWithTheDocumentedSettings)
{
    ScopedTimebase timebase(1, 1);
    // A non-zero start shows that the first delta counts from construction: it is 500 ns, not
    // 1500.
    timebase.setTicks(1000);
    FrameClock clock;
    EXPECT_EQ(clock.maxDelta(), 2.0);
    EXPECT_EQ(clock.timeScale(), 1.0);
    EXPECT_FALSE(clock.isPaused());
    EXPECT_EQ(clock.frameCount(), 0u);
    EXPECT_EQ(clock.now(), 0.0);

    // The first tick measures from the construction.
    timebase.advance(500);
    clock.tick(-1);
    EXPECT_DOUBLE_EQ(clock.rawDelta(), 500e-9);
    EXPECT_EQ(clock.frameCount(), 1u);
}

TEST(FrameClock, PhoneTimebaseIsConvertedExactly)
{
    ScopedTimebase timebase(125, 3);
    FrameClock clock;
    // At 125/3 ns a tick, 24,000,000 ticks are exactly 1,000,000,000 ns, so the comparisons need
    // no tolerance.
    timebase.setTicks(24000000);
    EXPECT_EQ(clock.secondsSinceStart(), 1.0);
    EXPECT_EQ(clock.now(), 0.0); // not touched
    const FrameTick tick = clock.tick(-1);
    EXPECT_EQ(clock.rawDelta(), 1.0);
    EXPECT_EQ(clock.now(), 1.0);
    EXPECT_EQ(tick.mScaledDelta, 1.0);
    EXPECT_EQ(clock.scaledDeltaMs(), 1000u);
}

TEST(FrameClock, LongFramesAreClampedButTheRawDeltaIsKept)
{
    ScopedTimebase timebase(125, 3);
    FrameClock clock;
    clock.setMaxDelta(0.25);
    timebase.setTicks(72000000); // 3 s
    const FrameTick tick = clock.tick(-1);
    EXPECT_EQ(clock.rawDelta(), 3.0);
    EXPECT_EQ(clock.scaledDelta(), 0.25);
    EXPECT_EQ(tick.mScaledDelta, 0.25);
    EXPECT_EQ(clock.scaledDeltaMs(), 250u);
    // A step of -1 means no fixed step, so stepped time equals the scaled time after the limit.
    EXPECT_EQ(clock.steppedDeltaMs(), 250u);
    EXPECT_EQ(tick.mBaseMs, 250.0);
}

TEST(FrameClock, FixedStepRoundsDownToWholeStepsButAtLeastOne)
{
    struct Case {
        uint64_t elapsedMs;
        uint64_t stepped;
    };
    // With a step of 16, 40 ms holds two whole steps and gives 32, and 20 ms gives 16. 5 ms holds
    // none but is still raised to one step.
    const Case cases[] = {{40, 32}, {20, 16}, {5, 16}, {16, 16}, {48, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        ScopedTimebase timebase(1, 1);
        FrameClock clock;
        timebase.setTicks(c.elapsedMs * kMillisecond);
        const FrameTick tick = clock.tick(16);
        EXPECT_EQ(clock.steppedDeltaMs(), c.stepped);
        EXPECT_EQ(tick.mSteppedMs, float(c.stepped));
        EXPECT_EQ(tick.mSteppedMsExact, double(c.stepped));
        EXPECT_EQ(tick.mBaseMs, 16.0); // the base becomes the step
        // The scaled milliseconds are one step however long the frame was, while the scaled
        // seconds below keep the real length, 0.040 for 40 ms.
        EXPECT_EQ(clock.scaledDeltaMs(), 16u);
        EXPECT_DOUBLE_EQ(clock.scaledDelta(), c.elapsedMs / 1000.0);
    }
}

TEST(FrameClock, TimeScaleAndPauseStopScaledTimeOnly)
{
    ScopedTimebase timebase(1, 1);
    FrameClock clock;
    // Negative scales become 0, and the setter returns the value it stored.
    EXPECT_EQ(clock.setTimeScale(-1.0), 0.0);
    EXPECT_EQ(clock.timeScale(), 0.0);
    timebase.advance(30 * kMillisecond);
    FrameTick tick = clock.tick(-1);
    EXPECT_EQ(tick.mScaledDelta, 0.0);
    EXPECT_EQ(clock.scaledDeltaMs(), 0u);
    EXPECT_EQ(clock.steppedDeltaMs(), 0u);
    EXPECT_DOUBLE_EQ(clock.rawDelta(), 0.030);
    EXPECT_DOUBLE_EQ(clock.now(), 0.030);
    EXPECT_EQ(clock.frameCount(), 1u);

    EXPECT_EQ(clock.setTimeScale(2.0), 2.0);
    clock.setPaused(true);
    timebase.advance(10 * kMillisecond);
    tick = clock.tick(-1);
    EXPECT_EQ(tick.mScaledDelta, 0.0);
    EXPECT_EQ(clock.scaledDeltaMs(), 0u);
    EXPECT_DOUBLE_EQ(clock.rawDelta(), 0.010);
    EXPECT_EQ(clock.frameCount(), 2u);

    clock.setPaused(false);
    timebase.advance(10 * kMillisecond);
    tick = clock.tick(-1);
    // The scale of 2 set before the pause still applies, so 10 ms count as 20. The total is also
    // 20, because the two earlier frames added nothing.
    EXPECT_DOUBLE_EQ(tick.mScaledDelta, 0.020);
    EXPECT_EQ(clock.scaledDeltaMs(), 20u);
    EXPECT_EQ(tick.mSteppedMs, 20.0f);
    EXPECT_EQ(clock.totalScaledMs(), 20u);
}

TEST(FrameClock, TotalsAddUpEveryFrame)
{
    ScopedTimebase timebase(1, 1);
    FrameClock clock;
    for (int frame = 0; frame < 3; ++frame) {
        timebase.advance(20 * kMillisecond);
        clock.tick(16);
    }
    // Each 20 ms frame adds one step of 16, so three give 48, while now() follows the real 60 ms.
    EXPECT_EQ(clock.totalScaledMs(), 48u);
    EXPECT_EQ(clock.totalSteppedMs(), 48u);
    EXPECT_EQ(clock.frameCount(), 3u);
    EXPECT_DOUBLE_EQ(clock.now(), 0.060);
}

TEST(FrameClock, HugeTimeScalesSaturateTheMillisecondsInsteadOfOverflowing)
{
    for (const double scale : {1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(scale);
        ScopedTimebase timebase(1, 1);
        FrameClock clock;
        clock.setTimeScale(scale);
        timebase.advance(20 * kMillisecond);
        clock.tick(16);
        // Even an infinite scale must end at the limit, since converting a double that is out of
        // range to an integer is undefined.
        EXPECT_EQ(clock.scaledDeltaMs(), FrameClock::kMaxFrameMs);
        EXPECT_EQ(clock.steppedDeltaMs(), FrameClock::kMaxFrameMs);
        // 2^53 a frame fills 64 bits after 2,048 frames; the totals stay there.
        for (int frame = 0; frame < 2100; ++frame) {
            timebase.advance(20 * kMillisecond);
            clock.tick(-1);
        }
        // 2^53 times 2,048 is 2^64, one more than 64 bits hold. The loop runs well past that
        // point, where a plain addition would have wrapped to a small total.
        EXPECT_EQ(clock.totalScaledMs(), UINT64_MAX);
        EXPECT_EQ(clock.totalSteppedMs(), UINT64_MAX);
    }
}
