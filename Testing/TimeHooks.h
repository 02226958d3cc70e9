#pragma once
// Scoped stand-ins for the clocks: a timebase other than the host's (125/3,
// as phones have), a tick count and a wall clock the test sets by hand. The
// host's clocks come back when the object goes out of scope.
#include "KivBase/Time/Timebase.h"

#include <cstdint>

namespace Kiv::Testing {

class ScopedTimebase {
public:
    // With manual ticks, highResTicks answers the value set with setTicks
    // (starting at 0); otherwise the host counter keeps running.
    ScopedTimebase(uint32_t numer, uint32_t denom, bool manualTicks = true);
    ~ScopedTimebase();
    ScopedTimebase(const ScopedTimebase&) = delete;
    ScopedTimebase& operator=(const ScopedTimebase&) = delete;

    void setTicks(uint64_t ticks);
    void advance(uint64_t ticks);
};

// Sleeps that do not wait: while the object lives, every sleepMs returns at
// once and advances the manual ticks (ScopedTimebase) by its milliseconds at
// the timebase in use, so what waited sees the time pass. The sleeps are
// counted; the thread sleeps again on scope exit.
class ScopedSleep {
public:
    ScopedSleep();
    ~ScopedSleep();
    ScopedSleep(const ScopedSleep&) = delete;
    ScopedSleep& operator=(const ScopedSleep&) = delete;

    uint32_t sleeps() const;
    uint64_t sleptMs() const;
};

// A wall clock the test sets by hand (seconds since the epoch), answering
// timeNow and wallClockSeconds; the system clock comes back on scope exit.
class ScopedWallClock {
public:
    explicit ScopedWallClock(double seconds);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

    void set(double seconds);
    void advance(double seconds);
};

} // namespace Kiv::Testing
