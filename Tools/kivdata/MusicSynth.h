#pragma once
// The synthesiser behind music sources (MusicSource.h): a part's notes and
// drum hits mixed into mono samples, and the PCM WAV file that holds them.
// Only additions, multiplications and table values are used (no library
// sine or exponential), so the samples do not depend on the machine's
// maths library.
#include "Tools/kivdata/MusicSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

// The part's samples at the rate, within -1 to 1; mSamples of them.
std::vector<float> renderMusicPart(const MusicPartSource& part, uint32_t rate);

// A RIFF/WAVE file of one PCM channel at the rate: 8-bit samples unsigned
// around 128, 16-bit signed little-endian; samples are clamped to -1 .. 1.
// The data chunk is padded to an even size.
std::string pcmWav(uint32_t rate, uint16_t bits, const std::vector<float>& samples);

// sin(2 pi cycles), to about 1e-6.
double musicSine(double cycles);
// e^-x for x >= 0, to about 1e-9 relative.
double musicDecay(double x);
// The frequency of a MIDI number, A4 (69) at 440 Hz.
double musicFrequency(int pitch);

} // namespace Kiv::Tools
