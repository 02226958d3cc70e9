// The zlib helpers: the first two bytes give the capacity of the output
// buffer (up to 64 KB), the rest is inflated into it; the same bytes are then
// compressed and must inflate back to themselves.
#include "FuzzSupport.h"

#include "KivBase/Zip/Zip.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t capacity = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const uint8_t* stream = data + 2;
    const uint32_t streamSize = uint32_t(size - 2);

    // Exactly the capacity, so a write past it is caught.
    std::vector<uint8_t> inflated(capacity);
    uint32_t length = capacity;
    if (Kiv::Base::zUncompress(inflated.data(), length, stream, streamSize) && length > capacity)
        __builtin_trap();

    std::vector<uint8_t> packed(Kiv::Base::zCompressBound(streamSize));
    uint32_t packedLength = uint32_t(packed.size());
    if (!Kiv::Base::zCompress(packed.data(), packedLength, stream, streamSize, Kiv::Base::kZDefaultLevel))
        __builtin_trap();
    std::vector<uint8_t> back(streamSize);
    uint32_t backLength = streamSize;
    if (!Kiv::Base::zUncompress(back.data(), backLength, packed.data(), packedLength) || backLength != streamSize ||
        (streamSize && std::memcmp(back.data(), stream, streamSize) != 0))
        __builtin_trap();
    return 0;
}
