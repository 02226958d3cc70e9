// One 512-frame block of the sound mixer: 64 playing 2D channels of decoded
// samples in groups nested three deep, the groups fading, against a plain
// loop summing the same samples with the same gains per frame. The two
// blocks are compared once before timing.
#include "KivSound/SoundLayer.h"
#include "Platform/AudioOutput/AudioSink.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/System.h"
#include "Testing/MemorySoundFiles.h"
#include "Testing/WavWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace FMOD = Kiv::Platform::FMOD;
namespace FMODHost = Kiv::Platform::FMODHost;

// Builds an FMOD system whose output lands in a sink that keeps the last block, and times one
// mixed block against plainBlock, which computes the same sum directly. MixerWorld holds the
// sources and volumes that both sides read, so a change to the channel or group setup has to be
// matched in plainBlock. The frame counter drives the mixer's host clock and also tells
// blocksAgree which block to compute by hand. That comparison runs before the mixer is timed, and
// a mismatch skips the benchmark.
constexpr uint32_t kBlock = 512;
constexpr int kChannels = 64;
constexpr uint32_t kSourceFrames = 48000;
// 2^40 frames at 48 kHz is about 265 days.
constexpr uint64_t kFadeEnd = 1ull << 40; // fades still running at every timed block

class LastBlockSink : public Kiv::Platform::AudioOutput::AudioSink {
public:
    void write(const float* samples, uint32_t frames) override
    {
        // Replaces the block before it, so mLast holds just the latest write. Samples are
        // interleaved stereo, hence two floats per frame.
        mLast.assign(samples, samples + size_t(frames) * 2);
        mFrames += frames;
    }
    uint64_t framesWritten() const override { return mFrames; }
    std::vector<float> mLast;
    uint64_t mFrames = 0;
};

struct MixerWorld {
    FMOD::System* system = nullptr;
    std::shared_ptr<LastBlockSink> sink = std::make_shared<LastBlockSink>();
    uint64_t frames = 0;
    std::vector<std::vector<float>> sources; // stereo, per channel
    float groupVolume[3] = {0.9f, 0.8f, 0.7f};
    std::vector<float> channelVolume;

    MixerWorld()
    {
        // The mixer alone: the process's sound system (a world of an
        // earlier benchmark made one) lets go of the one mixer first.
        if (Kiv::Sound::getSoundSystem())
            Kiv::Sound::shutdown();
        FMODHost::reset();
        Kiv::Testing::MemorySoundFiles::files().clear();
        FMODHost::setSinkOverride(sink);
        // The clock captures this, so the world must stay at its address while the clock is
        // installed.
        FMODHost::setHostClock([this] { return double(frames) / 48000.0; });
        FMOD::System_Create(&system);
        // FMOD takes the buffer size only before init, so this order matters.
        system->setDSPBufferSize(kBlock, 4);
        system->init(128, FMOD::FMOD_INIT_3D_RIGHTHANDED, nullptr);
        // Has to be in place before the first createSound, since the tone files exist only in
        // memory.
        system->setFileSystem(Kiv::Testing::MemorySoundFiles::open, Kiv::Testing::MemorySoundFiles::close,
            Kiv::Testing::MemorySoundFiles::read, Kiv::Testing::MemorySoundFiles::seek, nullptr, nullptr, -1);
        FMOD::ChannelGroup* groups[3] = {};
        FMOD::ChannelGroup* parent = nullptr;
        for (int g = 0; g < 3; ++g) {
            system->createChannelGroup(nullptr, &groups[g]);
            // Hangs each new group under the one before it: group 0 holds group 1, which holds
            // group 2.
            if (parent)
                parent->addGroup(groups[g], true);
            groups[g]->setVolume(groupVolume[g]);
            // The three groups share one straight fade from 1 to 0, which fadeAt repeats for the
            // plain loop.
            groups[g]->addFadePoint(0, 1.0f);
            groups[g]->addFadePoint(kFadeEnd, 0.0f);
            parent = groups[g];
        }
        FMOD::FMOD_CREATESOUNDEXINFO info;
        info.cbsize = sizeof(info);
        for (int c = 0; c < kChannels; ++c) {
            // The frequencies are whole numbers of hertz, from 110 to 551, and the source lasts
            // one second, so the loop joins without a jump.
            const std::vector<float> mono = Kiv::Testing::sineSamples(110.0 + 7.0 * c, 0.2f, 48000, 1, kSourceFrames);
            const std::string name = "tone" + std::to_string(c) + ".wav";
            Kiv::Testing::MemorySoundFiles::files()[name] =
                Kiv::Testing::encodeSound(mono, 48000, 1, Kiv::Testing::SoundFileFormat::WavFloat);
            FMOD::Sound* sound = nullptr;
            system->createSound(name.c_str(), FMOD::FMOD_2D | FMOD::FMOD_LOOP_NORMAL, &info, &sound);
            std::vector<float> stereo;
            for (float v : mono) {
                stereo.push_back(v);
                stereo.push_back(v);
            }
            sources.push_back(std::move(stereo));
            FMOD::Channel* channel = nullptr;
            // Channel c sits at depth c % 3, and plainBlock relies on the same rule.
            system->playSound(sound, groups[c % 3], false, &channel);
            channelVolume.push_back(0.5f + 0.005f * float(c));
            channel->setVolume(channelVolume.back());
        }
    }
    ~MixerWorld()
    {
        // The system goes first, while the sink, clock and files it was given still exist.
        system->release();
        FMODHost::reset();
        Kiv::Testing::MemorySoundFiles::files().clear();
    }
    void mixOne()
    {
        // Moves the clock on by 512 / 48000 s, about 10.7 ms, before the update, so the update
        // sees the new time.
        frames += kBlock;
        system->update();
    }
};

double fadeAt(uint64_t clock)
{
    // Worked out in double from the clock; halfway, at 2^39, it gives 0.5. Valid up to kFadeEnd,
    // beyond which it would turn negative.
    return 1.0 - double(clock) / double(kFadeEnd);
}

// The same block by hand: each channel's samples times its volume and the
// volumes and fades of the groups above it, summed and clipped to full
// scale as the mixer's output is.
void plainBlock(const MixerWorld& world, uint64_t clock, std::vector<float>& out)
{
    out.assign(size_t(kBlock) * 2, 0.0f);
    float fade[kBlock];
    // One table serves all three groups because their fade points are the same.
    for (uint32_t k = 0; k < kBlock; ++k)
        fade[k] = float(fadeAt(clock + k));
    for (int c = 0; c < kChannels; ++c) {
        const int depth = c % 3;
        const std::vector<float>& source = world.sources[size_t(c)];
        const size_t at = size_t(clock % kSourceFrames);
        for (uint32_t k = 0; k < kBlock; ++k) {
            float gain = 1.0f;
            // Multiplies in each group from the outermost down to the channel's own. Channel 2
            // gets 0.9 * 0.8 * 0.7 = 0.504 times the fade cubed, and its own volume of 0.51 brings
            // that to about 0.257.
            for (int g = 0; g <= depth; ++g)
                gain *= world.groupVolume[g] * fade[k];
            gain *= world.channelVolume[size_t(c)];
            // Wraps inside a block as well: at clock 47616, frame 384 of the block reads source
            // frame 0.
            const size_t frame = (at + k) % kSourceFrames;
            out[k * 2] += source[frame * 2] * gain;
            out[k * 2 + 1] += source[frame * 2 + 1] * gain;
        }
    }
    Kiv::Platform::AudioOutput::clipToFullScale(out.data(), out.size());
}

bool blocksAgree(MixerWorld& world)
{
    // Taken before mixOne, which advances the counter; read afterwards, it would name the next
    // block.
    const uint64_t clock = world.frames;
    world.mixOne();
    std::vector<float> plain;
    plainBlock(world, clock, plain);
    // Also catches a sink that received nothing or a block of another size.
    if (world.sink->mLast.size() != plain.size())
        return false;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (std::fabs(world.sink->mLast[i] - plain[i]) > 1e-5f)
            return false;
    }
    return true;
}

void BM_MixerBlock64NestedChannels(benchmark::State& state)
{
    MixerWorld world;
    if (!blocksAgree(world)) {
        state.SkipWithError("the mixer's block differs from the plain sum");
        return;
    }
    for (auto _ : state)
        world.mixOne();
    // Frames times channels, 32768 per block, the same count as in the plain loop so the rates
    // compare.
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock * kChannels);
}
BENCHMARK(BM_MixerBlock64NestedChannels)->Unit(benchmark::kMicrosecond);

void BM_PlainSumBlock64Channels(benchmark::State& state)
{
    // Supplies the sources and volumes; its mixer does not run inside the timed loop.
    MixerWorld world;
    std::vector<float> out;
    uint64_t clock = 0;
    for (auto _ : state) {
        plainBlock(world, clock, out);
        clock += kBlock;
        // Keeps the compiler from dropping a sum that nothing else reads.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock * kChannels);
}
BENCHMARK(BM_PlainSumBlock64Channels)->Unit(benchmark::kMicrosecond);

} // namespace
