#pragma once
// Test support: the bytes of small sound files: PCM WAV of silence, and
// given samples written by libsndfile as WAV, Ogg Vorbis or MP3.
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// A PCM WAV of the given rate, channels and sample bytes with `frames`
// frames of silence, and an odd-sized chunk before the data.
std::vector<uint8_t> silentWav(uint32_t rate, uint16_t channels, uint16_t bytesPerSample, uint32_t frames);

enum class SoundFileFormat { WavPcm16, WavFloat, OggVorbis, Mp3 };

// `samples` interleaved with `channels` channels at `rate`, as a file of the
// format; empty when libsndfile cannot write it.
std::vector<uint8_t> encodeSound(const std::vector<float>& samples, uint32_t rate, uint16_t channels,
    SoundFileFormat format);

// A sine of `frequency` Hz and peak `amplitude`, `frames` frames, the same
// in every channel (interleaved).
std::vector<float> sineSamples(double frequency, float amplitude, uint32_t rate, uint16_t channels, uint32_t frames);

} // namespace Kiv::Testing
