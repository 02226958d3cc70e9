/*
 * Puts hand-set time behind the base library's clock and sleep hooks. The hooks are plain
 * functions, so their state lives in file-level atomics that all instances share; a constructor
 * resets its values and installs its hook, and the destructor puts the default back rather than an
 * enclosing object's hook. Sleeping and advancing add to the same tick count, which is how a faked
 * sleep moves manual time.
 */
#include "Testing/TimeHooks.h"

#include <atomic>

namespace Kiv::Testing {

namespace {

std::atomic<uint64_t> gManualTicks{0};

uint64_t manualTicks() { return gManualTicks.load(std::memory_order_relaxed); }

std::atomic<double> gWallClock{0.0};

double manualWallClock() { return gWallClock.load(std::memory_order_relaxed); }

std::atomic<uint32_t> gSleeps{0};
std::atomic<uint64_t> gSleptMs{0};

// The milliseconds in ticks of the timebase in use (nanoseconds x denom /
// numer).
void manualSleep(int32_t milliseconds)
{
    const Kiv::Base::Timebase timebase = Kiv::Base::currentTimebase();
    // 128 bits keep the product with denom from overflowing. At 125/3, 10 ms is 10,000,000 ns,
    // times 3 / 125 = 240,000 ticks; a fraction of a tick is dropped.
    const unsigned __int128 ns = (unsigned __int128)uint64_t(milliseconds) * 1000000u;
    gManualTicks.fetch_add(uint64_t(ns * timebase.denom / timebase.numer), std::memory_order_relaxed);
    gSleeps.fetch_add(1, std::memory_order_relaxed);
    gSleptMs.fetch_add(uint64_t(milliseconds), std::memory_order_relaxed);
}

} // namespace

ScopedTimebase::ScopedTimebase(uint32_t numer, uint32_t denom, bool useManualTicks)
{
    // Reset before the hook goes in, so no reader sees ticks left by an earlier object.
    gManualTicks.store(0, std::memory_order_relaxed);
    Kiv::Base::setTickSource(useManualTicks ? &manualTicks : nullptr, {numer, denom});
}

ScopedTimebase::~ScopedTimebase() { Kiv::Base::resetTickSource(); }

void ScopedTimebase::setTicks(uint64_t ticks) { gManualTicks.store(ticks, std::memory_order_relaxed); }

void ScopedTimebase::advance(uint64_t ticks) { gManualTicks.fetch_add(ticks, std::memory_order_relaxed); }

ScopedSleep::ScopedSleep()
{
    gSleeps.store(0, std::memory_order_relaxed);
    gSleptMs.store(0, std::memory_order_relaxed);
    Kiv::Base::setSleepSink(&manualSleep);
}

ScopedSleep::~ScopedSleep() { Kiv::Base::setSleepSink(nullptr); }

uint32_t ScopedSleep::sleeps() const { return gSleeps.load(std::memory_order_relaxed); }

uint64_t ScopedSleep::sleptMs() const { return gSleptMs.load(std::memory_order_relaxed); }

ScopedWallClock::ScopedWallClock(double seconds)
{
    // Stored first, so the hook's first answer is already the given time.
    gWallClock.store(seconds, std::memory_order_relaxed);
    Kiv::Base::setWallClockSource(&manualWallClock);
}

ScopedWallClock::~ScopedWallClock() { Kiv::Base::setWallClockSource(nullptr); }

void ScopedWallClock::set(double seconds) { gWallClock.store(seconds, std::memory_order_relaxed); }

void ScopedWallClock::advance(double seconds) { set(manualWallClock() + seconds); }

} // namespace Kiv::Testing
