#pragma once
// Receivers of the mixer's output: interleaved float stereo at 48 kHz,
// every sample within full scale (clipToFullScale).
//   "null"      mixes and drops the frames (the default)
//   "wav:PATH"  writes a float32 stereo 48 kHz WAV file; the header's sizes
//               are brought up to date at every block, so a run that ends
//               early still leaves a readable file
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Platform::AudioOutput {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // `frames` frames of interleaved stereo samples.
    virtual void write(const float* samples, uint32_t frames) = 0;
    virtual uint64_t framesWritten() const = 0;
};

class NullSink : public AudioSink {
public:
    void write(const float* samples, uint32_t frames) override;
    uint64_t framesWritten() const override { return mFrames; }

private:
    uint64_t mFrames = 0;
};

class WavFileSink : public AudioSink {
public:
    ~WavFileSink() override;
    // False (and a log line) when the file cannot be created.
    bool open(const std::string& path);
    void write(const float* samples, uint32_t frames) override;
    uint64_t framesWritten() const override { return mFrames; }

private:
    void writeHeader();

    std::FILE* mpFile = nullptr;
    uint64_t mFrames = 0;
};

// The output stage of the mix: a sample beyond full scale is clipped to
// -1 or 1, one that is not a number becomes 0. A mix louder than full scale
// reaches a sink, a file or a player clipped, never wrapped around or
// carrying values no sample format holds.
void clipToFullScale(float* samples, size_t count);

// The sink a setting names: "null" or "wav:PATH". Null for anything else
// (with a log line) or a file that cannot be created.
std::unique_ptr<AudioSink> createSink(const std::string& spec);
// True for a setting createSink accepts, without creating anything.
bool isSinkSpec(const std::string& spec);

} // namespace Kiv::Platform::AudioOutput
