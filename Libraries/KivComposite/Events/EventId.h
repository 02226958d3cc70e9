#pragma once
// Event ids: 32-bit numbers formed from event names, compared instead of the
// names. Ids are computed once at start-up and kept in globals.
#include <cstdint>

namespace Kiv::Composite {

// (lookup2 of the name's bytes with the initial value 0x12345678, masked to
// 24 bits) + 128, so every id lies in 128..16,777,343 and none is 0. Null
// counts as the empty name.
uint32_t eventIdFromName(const char* name);

} // namespace Kiv::Composite
