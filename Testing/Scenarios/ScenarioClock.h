#pragma once
// Work measured against a time budget takes no time on a scenario's clock,
// which stands still within a frame. A scenario that needs such work to
// outlast its budget charges every read of the tick counter: from the first
// call on, the counter reads the clock in use plus every charge so far, so
// it stays monotonic when the charge is set back to 0.
#include <cstdint>

namespace Kiv::Testing {

// Nanoseconds added by each read of the tick counter from now on.
void setTickReadCharge(uint64_t nanoseconds);

} // namespace Kiv::Testing
