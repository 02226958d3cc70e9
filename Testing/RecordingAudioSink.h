#pragma once
// Test support: records the sound the media stand-in plays (interleaved
// stereo float at its rate) while installed, and writes it as a 16-bit PCM
// WAV.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

class RecordingAudioSink {
public:
    // Installs itself as the stand-in's audio sink.
    RecordingAudioSink();
    // Removes it.
    ~RecordingAudioSink();
    RecordingAudioSink(const RecordingAudioSink&) = delete;
    RecordingAudioSink& operator=(const RecordingAudioSink&) = delete;

    const std::vector<float>& samples() const { return mSamples; }
    uint64_t frameCount() const { return mSamples.size() / 2; }
    uint32_t sampleRate() const { return mRate; }
    // True when written.
    bool writeWav(const std::string& path) const;

    // The largest magnitude among the 16-bit samples of a WAV file written
    // by writeWav, in full scale; -1 when the file is not one.
    static float wavPeak(const std::string& path);

private:
    static void receive(void* context, const float* samples, uint32_t frames, uint32_t rate);

    std::vector<float> mSamples;
    uint32_t mRate = 0;
};

} // namespace Kiv::Testing
