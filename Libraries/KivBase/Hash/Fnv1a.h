#pragma once
// 32-bit FNV-1a over a C text, the hash of event and building-block names.
// Each byte is taken as a signed char and sign-extended before it is mixed in,
// so bytes above 0x7F differ from textbook FNV-1a. Null or empty text gives 0.
#include <cstdint>

namespace Kiv::Base {

constexpr uint32_t kFnv1aOffset = 0x811c9dc5u;
constexpr uint32_t kFnv1aPrime = 0x01000193u;

constexpr uint32_t hashFnv1a(const char* text)
{
    if (!text || !*text)
        return 0;
    uint32_t hash = kFnv1aOffset;
    for (; *text; ++text) {
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)));
        hash *= kFnv1aPrime;
    }
    return hash;
}

} // namespace Kiv::Base
