#include "KivRTTI/Data/Descramble.h"

#include "KivBase/Hash/Lookup2.h"

#include <bit>
#include <cstring>

namespace Kiv::DataMgr {

// The files are little-endian and their words are read as they lie.
static_assert(std::endian::native == std::endian::little);

void descramble(void* buffer, uint64_t length, uint32_t keyWord, uint32_t seed)
{
    if (!buffer || length <= 3)
        return;
    const uint8_t keyBytes[4] = {uint8_t(keyWord), uint8_t(keyWord >> 8), uint8_t(keyWord >> 16),
                                 uint8_t(keyWord >> 24)};
    const uint32_t mask = Kiv::Base::hashLookup2(keyBytes, 4, seed);

    auto* bytes = static_cast<uint8_t*>(buffer);
    const uint64_t words = length / 4;
    uint32_t previous = seed;
    for (uint64_t i = 0; i < words; ++i) {
        uint8_t* at = bytes + i * 4;
        uint32_t stored;
        std::memcpy(&stored, at, 4);
        const uint32_t plain = mask ^ ((previous << 1) | (previous >> 31)) ^ stored;
        std::memcpy(at, &plain, 4);
        previous = stored;
    }
}

} // namespace Kiv::DataMgr
