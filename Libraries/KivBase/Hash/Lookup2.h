#pragma once
// Bob Jenkins' lookup2 hash: the hash of data-schema type names, pack
// prefixes and other keys that the data files store.
#include <cstdint>

namespace Kiv::Base {

// Initial value under which type names are hashed.
constexpr uint32_t kLookup2TypeSeed = 0x12345678u;

// Hashes `length` bytes in 12-byte blocks; the final block is folded in
// little-endian order with the length added to c. A length of 0 hashes no
// bytes (and so does null `bytes`, whatever the length).
uint32_t hashLookup2(const void* bytes, uint32_t length, uint32_t initial);

} // namespace Kiv::Base
