#pragma once
// Test support: a mixer output that keeps every frame in memory.
#include "Platform/AudioOutput/AudioSink.h"

#include <vector>

namespace Kiv::Testing {

class MemoryAudioSink : public Kiv::Platform::AudioOutput::AudioSink {
public:
    void write(const float* samples, uint32_t frames) override
    {
        mSamples.insert(mSamples.end(), samples, samples + size_t(frames) * 2);
    }
    uint64_t framesWritten() const override { return mSamples.size() / 2; }

    // Interleaved stereo, frame f at [2f] (left) and [2f + 1] (right).
    const std::vector<float>& samples() const { return mSamples; }
    float left(size_t frame) const { return mSamples[frame * 2]; }
    float right(size_t frame) const { return mSamples[frame * 2 + 1]; }

private:
    std::vector<float> mSamples;
};

} // namespace Kiv::Testing
