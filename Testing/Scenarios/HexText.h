#pragma once
// Bytes as lower-case hex for the scenario traces: packed ("0a0b") or with
// a space between bytes ("0a 0b").
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

inline std::string hexPacked(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

inline std::string hexSpaced(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += hexPacked({byte});
    }
    return text;
}

} // namespace Kiv::Testing
