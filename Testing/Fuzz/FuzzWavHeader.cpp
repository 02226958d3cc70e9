// The sound layer's WAV header reader: any bytes give either no length or a
// finite, non-negative one, and nothing is read past the end.
#include "FuzzSupport.h"

#include "KivSound/SoundLayer.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read past the end is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    float seconds = -1.0f;
    if (Kiv::Sound::readWavLength(bytes.data(), bytes.size(), seconds) && !(seconds >= 0.0f && std::isfinite(seconds)))
        __builtin_trap();
    return 0;
}
