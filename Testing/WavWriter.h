#pragma once
// Test support: the bytes of small PCM WAV files of silence.
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// A PCM WAV of the given rate, channels and sample bytes with `frames`
// frames of silence, and an odd-sized chunk before the data.
std::vector<uint8_t> silentWav(uint32_t rate, uint16_t channels, uint16_t bytesPerSample, uint32_t frames);

} // namespace Kiv::Testing
