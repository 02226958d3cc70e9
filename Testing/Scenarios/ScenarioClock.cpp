/*
 * Puts a surcharge on top of the tick counter: the first charge set installs a wrapping source,
 * and later calls only change how much each read adds.
 */
#include "Testing/Scenarios/ScenarioClock.h"

#include "KivBase/Time/Timebase.h"

#include <atomic>
#include <chrono>

namespace Kiv::Testing {

namespace {

std::atomic<Kiv::Base::TickSource> sInner{nullptr};
std::atomic<bool> sInstalled{false};
std::atomic<uint64_t> sCharge{0};
std::atomic<uint64_t> sCharged{0};

uint64_t chargedTicks()
{
    const uint64_t charge = sCharge.load();
    // fetch_add returns the old total, so this read's own charge is added again: with a charge of
    // 100, two reads give the clock plus 100, then plus 200.
    const uint64_t charged = sCharged.fetch_add(charge) + charge;
    // Without a source of its own the counter is the platform's: monotonic
    // nanoseconds.
    const Kiv::Base::TickSource inner = sInner.load();
    const uint64_t ticks =
        inner ? inner()
              : uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
    return ticks + charged;
}

} // namespace

void setTickReadCharge(uint64_t nanoseconds)
{
    sCharge.store(nanoseconds);
    // Installing twice would make chargedTicks its own inner source and recurse without end.
    if (sInstalled.exchange(true))
        return;
    sInner.store(Kiv::Base::currentTickSource());
    Kiv::Base::setTickSource(&chargedTicks, Kiv::Base::currentTimebase());
}

} // namespace Kiv::Testing
