#pragma once
// The descrambling of DEF0 images and RSC0 payloads: 32-bit little-endian
// words, each combined with a mask made from the key word and with the
// previous stored word, so no word decodes without its predecessor.
#include <cstdint>

namespace Kiv::DataMgr {

// Descrambles buffer in place. Only whole words are touched: lengths up to 3
// change nothing, and up to 3 trailing bytes stay as they are.
void descramble(void* buffer, uint64_t length, uint32_t keyWord, uint32_t seed);

} // namespace Kiv::DataMgr
