#pragma once
// The program's clocks: a monotonic tick counter for durations and frame
// timing, the wall clock for time stamps, the time since the device started
// and a millisecond sleep. All of them may be used from any thread.
#include <cstdint>

namespace Kiv::Base {

// Writes the current count of the monotonic tick counter. Ticks mean nothing
// until a difference of two is converted with ticksToSeconds.
void highResTicks(uint64_t& ticks);

// A tick difference in seconds, using the exact ratio of the timebase.
double ticksToSeconds(uint64_t tickDifference);

// Wall clock in whole seconds since the epoch.
int64_t timeNow();

// Wall clock in seconds since the epoch at millisecond resolution.
double wallClockSeconds();

// Wall clock seconds minus the device's boot time; 0 when the boot time
// cannot be read.
double secondsSinceBoot();

// Sleeps the calling thread; 0 or less returns at once. A sleep sink
// (Time/Timebase.h) takes the sleep instead.
void sleepMs(int32_t milliseconds);

} // namespace Kiv::Base
