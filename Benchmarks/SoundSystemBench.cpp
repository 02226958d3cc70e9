// One game frame of the sound system (Kiv::Sound::update): 256 loaded
// sounds of which half were never played (idle, kept loaded), 64 channels
// playing loops, 64 more whose one-shots have finished (handed out until
// stopped) and 8 loaded banks, against the stand-in's own step and mix of
// the same block alone. Every loop is a constant, so both blocks must hold
// the sum of the playing channels' values times their volumes: checked once
// for each before timing.
#include "Benchmarks/SoundBenchWorld.h"
#include "Platform/FMOD/Studio/BankFile.h"
#include "Testing/BankWriter.h"
#include "Testing/WavWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Kiv::Benchmarks::SoundBenchWorld;
namespace Snd = Kiv::Sound;
namespace Studio = Kiv::Platform::FMOD::Studio;

constexpr int kSounds = 256;
constexpr int kIdle = 128;
constexpr int kLooping = 64;
constexpr int kBanks = 8;
constexpr int kEventsPerBank = 4;
constexpr uint32_t kLoopFrames = 4800;
constexpr uint32_t kOneShotFrames = 256;

struct SystemWorld {
    SoundBenchWorld world;
    float expected = 0.0f; // the sum every frame of a block holds
    std::vector<uint16_t> channels;
    std::vector<uint16_t> banks;

    // Quiet enough that the 64 looping sounds sum to well under full scale,
    // where the mixer's output clips.
    static float level(int sound) { return 0.00025f * float(1 + sound % 97); }
    static float volume(int sound) { return 0.25f + 0.01f * float(sound % 50); }

    bool make()
    {
        if (!world.ready())
            return false;
        std::vector<uint16_t> sounds;
        for (int s = 0; s < kSounds; ++s) {
            // Looping 2D sounds, the finished ones 2D one-shots.
            const bool oneShot = s >= kIdle + kLooping;
            const uint32_t frames = oneShot ? kOneShotFrames : kLoopFrames;
            const std::string url = world.put("sound" + std::to_string(s) + ".wav",
                Kiv::Testing::encodeSound(std::vector<float>(frames, level(s)), 48000, 1,
                    Kiv::Testing::SoundFileFormat::WavFloat));
            const uint16_t sound = Snd::loadSound(url.c_str(), oneShot ? 3 : 4, 0);
            if (sound == Snd::kNoSound)
                return false;
            sounds.push_back(sound);
        }
        for (int b = 0; b < kBanks; ++b) {
            Studio::BankContent bank;
            bank.buses = {{"bus:/Bench" + std::to_string(b), "bus:/", 1.0f}};
            for (int e = 0; e < kEventsPerBank; ++e) {
                Studio::BankEvent event;
                event.path = "event:/Bench/" + std::to_string(b) + "/" + std::to_string(e);
                event.bus = bank.buses[0].path;
                event.sounds = {{world.put("bank" + std::to_string(b) + ".wav",
                                    Kiv::Testing::silentWav(48000, 1, 2, kLoopFrames)),
                    1.0f}};
                bank.events.push_back(event);
            }
            const std::string url = world.put("bench" + std::to_string(b) + ".bank", Kiv::Testing::bankBytes(bank));
            banks.push_back(Snd::loadBank(url.c_str(), Snd::kBankLoadNormal));
            if (banks.back() == Snd::kNoBank)
                return false;
        }
        // The sounds open in the first update.
        world.frame();
        for (int s = kIdle; s < kSounds; ++s) {
            const uint16_t channel = Snd::playSound(sounds[size_t(s)], volume(s));
            if (channel == Snd::kNoSound)
                return false;
            channels.push_back(channel);
            if (s < kIdle + kLooping)
                expected += level(s) * volume(s);
        }
        // The one-shots play out; every volume ramp has ended.
        for (int f = 0; f < 4; ++f)
            world.frame();
        for (uint16_t bank : banks)
            if (!Snd::isBankLoaded(bank))
                return false;
        return world.system()->mSoundIndex.size() == size_t(kSounds);
    }

    bool blockHoldsTheSum() const
    {
        const std::vector<float> block = world.lastBlock();
        return Kiv::Benchmarks::samplesAgree(block, std::vector<float>(block.size(), expected));
    }
};

void BM_SoundSystemFrame256Sounds64Playing(benchmark::State& state)
{
    SystemWorld w;
    if (!w.make()) {
        state.SkipWithError("the sound system's world was not made");
        return;
    }
    w.world.frame();
    if (!w.blockHoldsTheSum()) {
        state.SkipWithError("the frame's block differs from the sum of what plays");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        w.world.frame();
        if (++frames % 256 == 0)
            w.world.dropMix();
    }
    state.SetItemsProcessed(frames * SoundBenchWorld::kBlock);
}
BENCHMARK(BM_SoundSystemFrame256Sounds64Playing)->Unit(benchmark::kMicrosecond);

void BM_SoundSystemMixerBlockAlone(benchmark::State& state)
{
    SystemWorld w;
    if (!w.make()) {
        state.SkipWithError("the sound system's world was not made");
        return;
    }
    w.world.mixerBlock();
    if (!w.blockHoldsTheSum()) {
        state.SkipWithError("the mixer's block differs from the sum of what plays");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        w.world.mixerBlock();
        if (++frames % 256 == 0)
            w.world.dropMix();
    }
    state.SetItemsProcessed(frames * SoundBenchWorld::kBlock);
}
BENCHMARK(BM_SoundSystemMixerBlockAlone)->Unit(benchmark::kMicrosecond);

} // namespace
