#pragma once
// The name of an engine packet from its id, for scenario traces.
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// The engine packet's name, or null for an id the engine does not define.
const char* enginePacketName(uint16_t id);
// The same for a frame, read from its first two bytes (little-endian).
const char* enginePacketName(const std::vector<uint8_t>& frame);

} // namespace Kiv::Testing
