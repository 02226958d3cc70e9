#pragma once
// Whole-buffer zlib compression with 32-bit lengths and a plain success flag.
// The data is a zlib stream (zlib wrapper around deflate data). None of these
// keep state; any thread may call them at any time.
#include <cstdint>

namespace Kiv::Base {

// zlib's default level (6); every caller in the engine passes it.
constexpr int kZDefaultLevel = -1;

// Compresses source into dest. length holds dest's capacity on entry and the
// compressed size on return (whatever zlib left when it failed). Size dest with
// zCompressBound. False for a too-small dest, a bad level or no memory.
bool zCompress(void* dest, uint32_t& length, const void* source, uint32_t sourceLength, int level);

// Inflates a zlib stream into dest. length holds dest's capacity on entry (pass
// the exact inflated size the caller's record gives) and the inflated size on
// return. False for a too-small dest, corrupt or truncated input, or no memory;
// the caller discards dest's contents then.
bool zUncompress(void* dest, uint32_t& length, const void* source, uint32_t sourceLength);

// The largest compressed size a source of sourceLength bytes can take, capped
// at the largest 32-bit length.
uint32_t zCompressBound(uint32_t sourceLength);

} // namespace Kiv::Base
