#include "Testing/TimeHooks.h"

#include <atomic>

namespace Kiv::Testing {

namespace {

std::atomic<uint64_t> gManualTicks{0};

uint64_t manualTicks() { return gManualTicks.load(std::memory_order_relaxed); }

std::atomic<double> gWallClock{0.0};

double manualWallClock() { return gWallClock.load(std::memory_order_relaxed); }

} // namespace

ScopedTimebase::ScopedTimebase(uint32_t numer, uint32_t denom, bool useManualTicks)
{
    gManualTicks.store(0, std::memory_order_relaxed);
    Kiv::Base::setTickSource(useManualTicks ? &manualTicks : nullptr, {numer, denom});
}

ScopedTimebase::~ScopedTimebase() { Kiv::Base::resetTickSource(); }

void ScopedTimebase::setTicks(uint64_t ticks) { gManualTicks.store(ticks, std::memory_order_relaxed); }

void ScopedTimebase::advance(uint64_t ticks) { gManualTicks.fetch_add(ticks, std::memory_order_relaxed); }

ScopedWallClock::ScopedWallClock(double seconds)
{
    gWallClock.store(seconds, std::memory_order_relaxed);
    Kiv::Base::setWallClockSource(&manualWallClock);
}

ScopedWallClock::~ScopedWallClock() { Kiv::Base::setWallClockSource(nullptr); }

void ScopedWallClock::set(double seconds) { gWallClock.store(seconds, std::memory_order_relaxed); }

void ScopedWallClock::advance(double seconds) { set(manualWallClock() + seconds); }

} // namespace Kiv::Testing
