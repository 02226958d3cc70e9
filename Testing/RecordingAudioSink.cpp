/*
 * Gathers the samples handed to a platform callback and converts them to a WAV file with a fixed
 * 44-byte header. The callback is a static function that gets the object back through its context
 * pointer, so the object must stay at its address while installed. wavPeak relies on the exact
 * header layout that writeWav produces.
 */
#include "Testing/RecordingAudioSink.h"

#include "Platform/AVFoundation/AVPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Kiv::Testing {

namespace {

void putU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(value >> (8 * i)));
}

void putU16(std::string& out, uint16_t value)
{
    out.push_back(char(value));
    out.push_back(char(value >> 8));
}

} // namespace

RecordingAudioSink::RecordingAudioSink() { Kiv::Platform::setAVAudioSink(&RecordingAudioSink::receive, this); }

RecordingAudioSink::~RecordingAudioSink() { Kiv::Platform::setAVAudioSink(nullptr, nullptr); }

void RecordingAudioSink::receive(void* context, const float* samples, uint32_t frames, uint32_t rate)
{
    auto* self = static_cast<RecordingAudioSink*>(context);
    // The latest rate wins and is the one written for the whole recording.
    self->mRate = rate;
    self->mSamples.insert(self->mSamples.end(), samples, samples + size_t(frames) * 2);
}

bool RecordingAudioSink::writeWav(const std::string& path) const
{
    const uint32_t dataBytes = uint32_t(mSamples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    putU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, 2);
    putU32(out, mRate);
    putU32(out, mRate * 4);
    putU16(out, 4);
    putU16(out, 16);
    out += "data";
    putU32(out, dataBytes);
    // Clamping first keeps a sample such as 1.5 from overflowing 16 bits; 0.5 becomes 16384 and -1
    // becomes -32767.
    for (float sample : mSamples)
        putU16(out, uint16_t(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))));
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    return bool(file);
}

float RecordingAudioSink::wavPeak(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
        return -1.0f;
    int peak = 0;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        // The casts to uint8_t stop a signed char from spreading its sign into the high byte.
        const int16_t sample = int16_t(uint16_t(uint8_t(bytes[at])) | uint16_t(uint8_t(bytes[at + 1])) << 8);
        peak = std::max(peak, std::abs(int(sample)));
    }
    return float(peak) / 32767.0f;
}

} // namespace Kiv::Testing
