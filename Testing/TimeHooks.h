#pragma once
// Scoped stand-ins for the tick counter: a timebase other than the host's
// (125/3, as phones have) and a tick count the test sets by hand. The host
// counter and its 1/1 timebase come back when the object goes out of scope.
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

} // namespace Kiv::Testing
