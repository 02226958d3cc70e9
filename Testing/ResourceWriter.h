#pragma once
// Writes RSC0 resource records for tests and the content tool: a 32-byte
// header ("RSC0", u32 stored size, u32 decoded size, flags: bit 0 zlib, bits
// 4-7 key choice, 19 zero bytes) and the payload, compressed first and then
// scrambled with RecordKeyTable's entry when asked.
#include <cstdint>
#include <string>

namespace Kiv::Testing {

struct RecordOptions {
    bool compress = false;
    uint8_t keyChoice = 0; // 0 plain, 1 to 15 scrambled
};

// The whole record; empty when compression fails or the key choice is above 15.
std::string resourceRecord(const std::string& payload, const RecordOptions& options);

} // namespace Kiv::Testing
