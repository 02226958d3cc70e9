// One game frame with 128 playing 3D events, each moved and re-volumed
// through the sound layer's interface, against the stand-in mixing the same
// instances with the same attributes and volumes set on them directly. The
// two are checked once before timing: fresh worlds driven each way for a
// few frames mix the same samples.
#include "Benchmarks/SoundBenchWorld.h"
#include "Platform/FMOD/Studio/BankFile.h"
#include "Testing/BankWriter.h"
#include "Testing/WavWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using Kiv::Benchmarks::SoundBenchWorld;
namespace Snd = Kiv::Sound;
namespace FMOD = Kiv::Platform::FMOD;
namespace Studio = Kiv::Platform::FMOD::Studio;

constexpr int kEvents = 128;
// Each checked frame mixes one block of 512 stereo frames, so six give 6144 floats to compare.
constexpr int kCheckFrames = 6;

// Where instance i is, and how loud, in frame f: circling the listener at
// distances across the roll-off.
Kiv::Math::Vector3 placeOf(int i, int64_t f)
{
    // Depends only on i and f, so both ways of driving the events get identical positions. An
    // instance keeps its distance and only its angle moves, by 0.05 radians a frame.
    const double angle = 0.05 * double(f) + 0.37 * double(i);
    // Spans 0.5 to 23.5, against the event's roll-off from 1 to 20, so some instances lie inside
    // the near limit and some beyond the far one.
    const double distance = 0.5 + double(i % 24);
    return {float(distance * std::cos(angle)), 0.0f, float(distance * std::sin(angle))};
}

// Runs from 0.3 to 0.795 and then wraps: instance 127 in frame 3 has 130 % 100 = 30, so 0.45.
float volumeOf(int i, int64_t f) { return 0.3f + 0.005f * float((i + f) % 100); }

// One sound world with its playing events. make() has to succeed before either driver is called;
// handles[i] then belongs to the instance that placeOf and volumeOf call i.
struct LayerWorld {
    SoundBenchWorld world;
    std::vector<uint16_t> handles;
    int64_t frame = 0;

    bool make()
    {
        if (!world.ready())
            return false;
        Studio::BankContent bank;
        Studio::BankEvent event;
        event.path = "event:/Bench/Place";
        event.is3D = true;
        event.minDistance = 1.0f;
        event.maxDistance = 20.0f;
        // Looping keeps every instance playing however many iterations the benchmark runs.
        event.loop = true;
        event.sounds = {{world.put("tone.wav", Kiv::Testing::encodeSound(Kiv::Testing::sineSamples(220.0, 0.05f, 48000, 1, 48000),
                                                 48000, 1, Kiv::Testing::SoundFileFormat::WavFloat)),
            1.0f}};
        bank.events = {event};
        const std::string url = world.put("place.bank", Kiv::Testing::bankBytes(bank));
        if (Snd::loadBank(url.c_str(), Snd::kBankLoadNormal) == Snd::kNoBank)
            return false;
        // The event is looked up by path, so its bank has to be loaded first.
        const uint16_t id = Snd::loadEvent(event.path.c_str(), 0);
        Snd::setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        for (int i = 0; i < kEvents; ++i) {
            const uint16_t handle = Snd::playEvent3D(id, placeOf(i, 0), {}, {0, 0, 1}, {0, 1, 0}, volumeOf(i, 0));
            if (handle == Snd::kNoEvent)
                return false;
            handles.push_back(handle);
        }
        // The samples load and every instance starts.
        world.frame();
        world.frame();
        // An instance that never started would make the mix cheaper and the timing wrong, so the
        // set-up fails instead.
        for (uint16_t handle : handles)
            if (!Snd::isEventPlaying(handle))
                return false;
        // Discards the two start-up blocks, so samples() afterwards holds only the driven frames.
        world.dropMix();
        return true;
    }

    void throughTheLayer()
    {
        // Advanced before use: the instances were started with frame 0's values, so the first
        // driven frame is 1 in both methods.
        ++frame;
        for (int i = 0; i < kEvents; ++i) {
            Snd::setEvent3DAttributes(handles[size_t(i)], placeOf(i, frame), {}, {0, 0, 1}, {0, 1, 0});
            Snd::setEventVolume(handles[size_t(i)], volumeOf(i, frame));
        }
        world.frame();
    }

    void directly()
    {
        ++frame;
        for (int i = 0; i < kEvents; ++i) {
            // Goes past the layer's setters to the instance behind the handle. The lookup is
            // repeated every frame and so counts in this side's time.
            Studio::EventInstance* instance = world.system()->eventInstance(handles[size_t(i)])->mpInstance;
            const Kiv::Math::Vector3 at = placeOf(i, frame);
            FMOD::FMOD_3D_ATTRIBUTES attributes;
            attributes.position = {at.x, at.y, at.z};
            attributes.forward = {0, 0, 1};
            attributes.up = {0, 1, 0};
            instance->set3DAttributes(&attributes);
            instance->setVolume(volumeOf(i, frame));
        }
        // Moves the clock by the same 512 frames as world.frame(), but updates the mixer without
        // the layer's own update.
        world.mixerBlock();
    }
};

// A few frames of a fresh world each way: the same mix.
bool bothWaysAgree()
{
    std::vector<float> layer;
    {
        // This world must be gone before the next is made, since both use the one global sound
        // system and the destructor shuts it down. The samples are copied out because the sink
        // goes with the world.
        LayerWorld w;
        if (!w.make())
            return false;
        for (int f = 0; f < kCheckFrames; ++f)
            w.throughTheLayer();
        layer = w.world.samples();
    }
    LayerWorld w;
    if (!w.make())
        return false;
    for (int f = 0; f < kCheckFrames; ++f)
        w.directly();
    // Two silent mixes would agree, so something must be heard. The length test also fails the
    // check when both ways mix too few or too many blocks.
    return Kiv::Benchmarks::heard(layer) && Kiv::Benchmarks::samplesAgree(layer, w.world.samples()) && layer.size() == size_t(kCheckFrames) * 1024;
}

void BM_SoundLayerFrame128MovedEvents(benchmark::State& state)
{
    // Runs before this benchmark's own world exists, because each world it makes resets the sound
    // system.
    if (!bothWaysAgree()) {
        state.SkipWithError("the layer's mix differs from the stand-in's");
        return;
    }
    LayerWorld w;
    if (!w.make()) {
        state.SkipWithError("the layer's world was not made");
        return;
    }
    for (auto _ : state) {
        w.throughTheLayer();
        // The sink keeps every sample, so it is emptied every 256 frames, at 256 * 1024 = 262144
        // floats. Both benchmarks do this inside the timed loop, so the cost falls on each alike.
        if (w.frame % 256 == 0)
            w.world.dropMix();
    }
    // Counts moved events rather than frames, 128 an iteration, so the rate reads as event updates
    // per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
}
BENCHMARK(BM_SoundLayerFrame128MovedEvents)->Unit(benchmark::kMicrosecond);

// The baseline: same set-up, motion and mix, so the extra time of the other benchmark is what the
// layer costs.
void BM_SoundLayerSameInstancesSetDirectly(benchmark::State& state)
{
    LayerWorld w;
    if (!w.make()) {
        state.SkipWithError("the layer's world was not made");
        return;
    }
    for (auto _ : state) {
        w.directly();
        if (w.frame % 256 == 0)
            w.world.dropMix();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
}
BENCHMARK(BM_SoundLayerSameInstancesSetDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
