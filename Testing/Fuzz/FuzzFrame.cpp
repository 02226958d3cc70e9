// Network frames: a plain or an enciphered codec (first byte) cuts the rest
// into frames until it needs more bytes; every payload must fit its frame.
#include "FuzzSupport.h"

#include "KivGameplay/Common/Networking/FrameCodec.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Kiv::Gameplay::FrameCodec;
    if (size < 1 || size > FrameCodec::kMaxFrameSize * 4)
        return 0;
    FrameCodec codec;
    if (data[0] & 1)
        codec.setCipher(true, "0123456789ABCDEF0123456789ABCDEF");
    // Exactly the largest payload, so that any overrun is seen.
    std::unique_ptr<uint8_t[]> out(new uint8_t[FrameCodec::kMaxPayloadSize]);
    size_t at = 1;
    while (at < size) {
        uint32_t length = 0;
        const uint32_t frame = codec.decode(data + at, uint32_t(size - at), out.get(), &length);
        if (frame == 0)
            break;
        if (frame > size - at || (length > 0 && length + 2 > frame))
            std::abort();
        at += frame;
    }
    return 0;
}
