#pragma once
// A mixer started over a memory sink and a clock the test moves, reading
// its files from an in-memory table through the file callbacks.
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/System.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/MemorySoundFiles.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform::FMOD::Tests {

inline std::map<std::string, std::vector<uint8_t>>& fixtureFiles()
{
    return Kiv::Testing::MemorySoundFiles::files();
}

class MixerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the clock by `frames` and runs one update.
    void advance(uint64_t frames);
    // Whole blocks, one update each.
    void advanceBlocks(uint32_t blocks);
    Sound* create(const std::string& name, const std::vector<uint8_t>& bytes, FMOD_MODE mode);
    Channel* play(Sound* sound, ChannelGroup* group = nullptr, bool paused = false);
    // The 48 kHz float stereo samples of a mono or stereo float source.
    static std::vector<float> stereo(const std::vector<float>& samples, uint16_t channels);

    static constexpr uint32_t kBlock = 512;
    System* mpSystem = nullptr;
    std::shared_ptr<Kiv::Testing::MemoryAudioSink> mpSink;
    uint64_t mFrames = 0;
};

} // namespace Kiv::Platform::FMOD::Tests
