#pragma once
// Where the tick counter comes from and how ticks turn into nanoseconds.
// The platform counter is CLOCK_MONOTONIC in nanoseconds, so its timebase is
// 1/1. Tests replace both to check conversions with other devices' ratios
// (Testing/TimeHooks.h restores them on scope exit).
#include <cstdint>

namespace Kiv::Base {

// Nanoseconds per tick = numer / denom.
struct Timebase {
    uint32_t numer;
    uint32_t denom;
};

using TickSource = uint64_t (*)();

// The timebase in use (cached process-wide, read without a lock).
Timebase currentTimebase();

// Replaces the tick source (null: the platform counter) and the timebase.
// A denominator of 0 is refused (answers false, nothing changes). Meant for
// start-up or tests, while no other thread converts ticks.
bool setTickSource(TickSource source, Timebase timebase);

// The platform counter and its timebase again.
void resetTickSource();

// The tick source in use (null: the platform counter).
TickSource currentTickSource();

// Where the wall clock comes from: seconds since the epoch (timeNow keeps
// the whole seconds, wallClockSeconds whole milliseconds). Null: the system
// clock. Meant for start-up or tests (Testing/TimeHooks.h).
using WallClockSource = double (*)();
void setWallClockSource(WallClockSource source);

// Where sleepMs goes: null sleeps the calling thread; a sink is handed the
// milliseconds instead and returns without waiting (tests turn a sleep into
// an advance of their manual ticks, Testing/TimeHooks.h). Meant for start-up
// or tests.
using SleepSink = void (*)(int32_t milliseconds);
void setSleepSink(SleepSink sink);

} // namespace Kiv::Base
