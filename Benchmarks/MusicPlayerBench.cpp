// Ten seconds of the music player: four tracks playing at once, each of an
// intro and looping parts with tails in an ordered section and a drawn
// section, switched from one section to the other and back. The baseline
// mixes the same decoded samples as plain channels started at the same
// offsets (the parts and tails the player started, read off a run of it).
// Checked once before timing: a run of the player and a run of the
// baseline mix the same samples.
#include "Benchmarks/SoundBenchWorld.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/System.h"
#include "Testing/WavWriter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Kiv::Benchmarks::SoundBenchWorld;
namespace Snd = Kiv::Sound;
namespace FMOD = Kiv::Platform::FMOD;

constexpr int kTracks = 4;
constexpr int kFrames = 938; // 10 s of 512-frame blocks
constexpr uint32_t kPartFrames = 24000;
constexpr uint32_t kIntroFrames = 12000;
constexpr uint32_t kTailFrames = 6000;

struct PartFile {
    std::string url;
    std::string tail; // empty: none
    uint32_t frames = 0;
};

// A part the player started: its file's name without the world's scheme,
// and its start after the clock at the track's play.
struct Started {
    std::string name;
    uint64_t offset = 0;
};

std::string nameOf(const std::string& url) { return url.substr(url.find("://") + 3); }

struct MusicWorld {
    SoundBenchWorld world;
    std::map<std::string, PartFile> parts; // by name
    std::vector<std::string> names;

    std::string tone(const std::string& name, double frequency, uint32_t frames)
    {
        return world.put(name + ".wav", Kiv::Testing::encodeSound(Kiv::Testing::sineSamples(frequency, 0.05f, 48000, 1, frames),
                                            48000, 1, Kiv::Testing::SoundFileFormat::WavPcm16));
    }

    bool make()
    {
        if (!world.ready())
            return false;
        for (int t = 0; t < kTracks; ++t) {
            const std::string track = "bench_track" + std::to_string(t);
            const double base = 110.0 * double(t + 1);
            const auto part = [&](const std::string& name, double frequency, uint32_t frames, bool tail) {
                PartFile file;
                file.url = tone(track + "_" + name, frequency, frames);
                if (tail)
                    file.tail = tone(track + "_" + name + "_tail", frequency * 1.5, kTailFrames);
                file.frames = frames;
                parts[nameOf(file.url)] = file;
                return file;
            };
            const PartFile intro = part("intro", base, kIntroFrames, false);
            const PartFile a1 = part("a1", base * 1.25, kPartFrames, true);
            const PartFile a2 = part("a2", base * 1.5, kPartFrames, true);
            const PartFile toB = part("to_b", base * 2.0, kIntroFrames, true);
            const PartFile b1 = part("b1", base * 1.125, kPartFrames, true);
            const PartFile b2 = part("b2", base * 1.375, kPartFrames, true);
            const PartFile toA = part("to_a", base * 1.75, kIntroFrames, false);
            const auto add = [](const PartFile& file, const char* name, float weight) {
                Snd::addMusicPart(file.url.c_str(), file.tail.empty() ? nullptr : file.tail.c_str(), name, weight);
            };
            Snd::beginMusicTrack(track.c_str());
            Snd::beginMusicGroup("A", 0);
            add(intro, "intro", 1.0f);
            add(a1, nullptr, 1.0f);
            add(a2, nullptr, 1.0f);
            add(toA, "B", 1.0f);
            Snd::beginMusicGroup("B", 1);
            add(b1, nullptr, 1.0f);
            add(b2, nullptr, 2.0f);
            add(toB, "A", 1.0f);
            Snd::endMusicTrack();
            names.push_back(track);
        }
        return Snd::musicTracks().size() == size_t(kTracks);
    }

    // One play of the ten seconds; with a record, the parts that started.
    void play(std::vector<Started>* started)
    {
        const uint64_t from = Snd::musicClock();
        std::vector<uint16_t> ids;
        for (const std::string& name : names) {
            ids.push_back(Snd::musicTrackIdFromName(name.c_str()));
            Snd::playMusic(ids.back(), -1.0f);
        }
        std::vector<Snd::MusicTrackState> last(ids.size());
        for (int f = 0; f < kFrames; ++f) {
            // Tracks 0 and 1 switch at 3 s and back at 6 s; 2 and 3 at 4.5 s.
            if (f == 281 || f == 562)
                for (int t = 0; t < 2; ++t)
                    Snd::setMusicTrackGroup(ids[size_t(t)], f == 281 ? "B" : "A");
            if (f == 422)
                for (int t = 2; t < 4; ++t)
                    Snd::setMusicTrackGroup(ids[size_t(t)], "B");
            world.frame();
            if (!started)
                continue;
            for (size_t t = 0; t < ids.size(); ++t) {
                Snd::MusicTrackState now;
                Snd::musicTrackState(ids[t], now);
                if (!now.mPart.empty() && (now.mPart != last[t].mPart || now.mPartStart != last[t].mPartStart))
                    started->push_back({nameOf(now.mPart), now.mPartStart - from});
                last[t] = now;
            }
        }
        if (started) {
            // The parts queued when the run ends, which may have begun.
            for (const Snd::MusicTrackState& state : last)
                if (!state.mQueued.empty())
                    started->push_back({nameOf(state.mQueued), state.mQueuedStart - from});
        }
        for (const std::string& name : names)
            Snd::stopMusic(name.c_str());
    }
};

// The baseline: each started part and its tail as decoded samples on plain
// channels at the same offsets from the clock now.
struct PlainWorld {
    MusicWorld music;
    std::map<std::string, FMOD::Sound*> sounds;
    std::vector<FMOD::Channel*> channels;

    bool make()
    {
        if (!music.make())
            return false;
        FMOD::FMOD_CREATESOUNDEXINFO info;
        info.cbsize = sizeof(info);
        for (const auto& [url, part] : music.parts) {
            for (const std::string* file : {&part.url, &part.tail}) {
                if (file->empty())
                    continue;
                FMOD::Sound* sound = nullptr;
                if (music.world.system()->mpCore->createSound(file->c_str(), FMOD::FMOD_2D | FMOD::FMOD_LOOP_OFF, &info, &sound)
                    != FMOD::FMOD_OK)
                    return false;
                sounds[*file] = sound;
            }
        }
        return true;
    }

    void play(const std::vector<Started>& started)
    {
        FMOD::System* core = music.world.system()->mpCore;
        FMOD::ChannelGroup* master = nullptr;
        core->getMasterChannelGroup(&master);
        uint64_t now = 0;
        master->getDSPClock(&now, nullptr);
        channels.clear();
        for (const Started& part : started) {
            const PartFile& file = music.parts[part.name];
            const std::pair<const std::string*, uint64_t> plays[] = {{&file.url, 0}, {&file.tail, file.frames}};
            for (const auto& [name, after] : plays) {
                if (name->empty())
                    continue;
                FMOD::Channel* channel = nullptr;
                core->playSound(sounds[*name], master, true, &channel);
                channel->setDelay(now + part.offset + after, 0, true);
                channel->setPaused(false);
                channels.push_back(channel);
            }
        }
        for (int f = 0; f < kFrames; ++f)
            music.world.mixerBlock();
        for (FMOD::Channel* channel : channels)
            channel->stop();
    }
};

std::vector<Started> recordedStarts()
{
    MusicWorld world;
    std::vector<Started> started;
    if (world.make())
        world.play(&started);
    return started;
}

// The player's ten seconds and the plain channels' at its offsets mix the
// same samples.
bool bothAgree(std::vector<Started>& started)
{
    std::vector<float> player;
    {
        MusicWorld world;
        if (!world.make())
            return false;
        world.play(&started);
        player = world.world.samples();
    }
    PlainWorld plain;
    if (!plain.make())
        return false;
    plain.play(started);
    return started.size() > size_t(kTracks) * 10 && Kiv::Benchmarks::heard(player)
        && Kiv::Benchmarks::samplesAgree(player, plain.music.world.samples());
}

void BM_MusicPlayerTenSecondsFourTracks(benchmark::State& state)
{
    std::vector<Started> started;
    if (!bothAgree(started)) {
        state.SkipWithError("the player's mix differs from the plain channels'");
        return;
    }
    MusicWorld world;
    if (!world.make()) {
        state.SkipWithError("the music world was not made");
        return;
    }
    for (auto _ : state) {
        world.play(nullptr);
        state.PauseTiming();
        world.world.dropMix();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * SoundBenchWorld::kBlock);
}
BENCHMARK(BM_MusicPlayerTenSecondsFourTracks)->Unit(benchmark::kMillisecond);

void BM_MusicPlainChannelsSameOffsets(benchmark::State& state)
{
    const std::vector<Started> started = recordedStarts();
    PlainWorld plain;
    if (started.empty() || !plain.make()) {
        state.SkipWithError("the plain world was not made");
        return;
    }
    for (auto _ : state) {
        plain.play(started);
        state.PauseTiming();
        plain.music.world.dropMix();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * SoundBenchWorld::kBlock);
}
BENCHMARK(BM_MusicPlainChannelsSameOffsets)->Unit(benchmark::kMillisecond);

} // namespace
