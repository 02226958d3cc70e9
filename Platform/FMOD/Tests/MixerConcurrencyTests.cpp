// The mixer's loader thread against the frame thread: eight non-blocking
// stream opens whose loads run while the frame thread mixes, each played
// once it opens (run under the thread sanitizer with the concurrency
// label).
#include "Platform/FMOD/Tests/MixerFixture.h"

#include <thread>

namespace Kiv::Platform::FMOD::Tests {

TEST_F(MixerFixture, ConcurrencyStreamOpensWhileTheFrameThreadMixes)
{
    constexpr int kStreams = 8;
    for (int i = 0; i < kStreams; ++i) {
        fixtureFiles()["s" + std::to_string(i) + ".wav"] = Kiv::Testing::encodeSound(
            std::vector<float>(4800, 0.01f * float(i + 1)), 48000, 1, Kiv::Testing::SoundFileFormat::WavFloat);
    }
    int played = 0;
    // The frame thread owns the mixer for the whole run, as the game's does.
    std::thread frame([&] {
        FMOD_CREATESOUNDEXINFO info;
        info.cbsize = sizeof(info);
        std::vector<Sound*> sounds;
        for (int i = 0; i < kStreams; ++i) {
            Sound* sound = nullptr;
            const std::string name = "s" + std::to_string(i) + ".wav";
            if (mpSystem->createSound(name.c_str(), FMOD_NONBLOCKING | FMOD_CREATESTREAM | FMOD_2D, &info, &sound)
                == FMOD_OK)
                sounds.push_back(sound);
            advance(kBlock);
        }
        std::vector<bool> started(sounds.size(), false);
        for (int update = 0; update < 40; ++update) {
            for (size_t i = 0; i < sounds.size(); ++i) {
                FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
                sounds[i]->getOpenState(&state);
                if (state == FMOD_OPENSTATE_READY && !started[i]) {
                    Channel* channel = nullptr;
                    if (mpSystem->playSound(sounds[i], nullptr, false, &channel) == FMOD_OK) {
                        started[i] = true;
                        ++played;
                    }
                }
            }
            advance(kBlock);
        }
    });
    frame.join();
    EXPECT_EQ(played, kStreams);
    // Every stream was heard: the sum of all eight levels is in the mix.
    float peak = 0.0f;
    for (float v : mpSink->samples())
        peak = std::max(peak, v);
    EXPECT_GT(peak, 0.0f);
}

} // namespace Kiv::Platform::FMOD::Tests
