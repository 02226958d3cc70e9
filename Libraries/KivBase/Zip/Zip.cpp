#include "KivBase/Zip/Zip.h"

#include <zlib.h>

#include <cstdint>

namespace Kiv::Base {

bool zCompress(void* dest, uint32_t& length, const void* source, uint32_t sourceLength, int level)
{
    uLongf destLength = length;
    const int result = compress2(static_cast<Bytef*>(dest), &destLength, static_cast<const Bytef*>(source),
                                 sourceLength, level);
    // zlib never writes past the capacity it was given, so this fits.
    length = static_cast<uint32_t>(destLength);
    return result == Z_OK;
}

bool zUncompress(void* dest, uint32_t& length, const void* source, uint32_t sourceLength)
{
    if (length == 0) {
        // Given no room, zlib inflates into a one-byte buffer of its own and
        // answers success even when the stream filled that byte. Lend it the
        // byte instead, so that only a stream of nothing succeeds.
        Bytef scratch = 0;
        uLongf scratchLength = 1;
        const int result = uncompress(&scratch, &scratchLength, static_cast<const Bytef*>(source), sourceLength);
        return result == Z_OK && scratchLength == 0;
    }
    uLongf destLength = length;
    const int result = uncompress(static_cast<Bytef*>(dest), &destLength, static_cast<const Bytef*>(source),
                                  sourceLength);
    length = static_cast<uint32_t>(destLength);
    return result == Z_OK;
}

uint32_t zCompressBound(uint32_t sourceLength)
{
    // Near 4 GiB the bound no longer fits 32 bits; cap it rather than wrap to a
    // small number that would under-size the caller's buffer.
    const uLong bound = compressBound(sourceLength);
    return bound > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bound);
}

} // namespace Kiv::Base
