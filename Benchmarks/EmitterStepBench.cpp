// The emitter step of 32 instances x 4 emitters x 64 particles (the whole
// store) with five stage kernels each (drag, acceleration, growth, spin,
// colour; Testing/Effects/BenchEmitterStep.fx.json), 64 rounds a pass (the
// work of 2,048 instances), against plain loops applying the same
// arithmetic to the same arrays: "ratio" is the step's time over the
// loops' (the goal is at most 1.3); "speedup" is the system's threaded
// update on eight workers against the same update on the frame thread (32
// instances are below the 51 a job split needs, so one job does them).
// Both ways are compared once before timing.
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/DispatchScope.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace Kiv::Particles;

// Runs one particle effect through two paths over a single store: the system's own step and
// plainStep. BM_EmitterStep starts the system, spawns the instances and collects their emitters;
// plainStep then works on the particle lists those emitters hold. Snapshot copies the simulated
// arrays out and back, so that both paths can make one step from equal values. In the timed passes
// nothing is put back: each phase carries on from the particles the one before it left.
constexpr uint32_t kInstances = 32;
constexpr int kRounds = 64;
constexpr float kStep = 1.0f / 60.0f;

// The stage arithmetic of the effect, written out.
void plainStep(ParticleStore& store, const std::vector<Emitter*>& emitters, float delta)
{
    // At a delta of 1/60 this is 1 - 0.00833 = 0.99167. The clamp matters only for deltas above 2,
    // where the factor would turn negative and reverse the velocity.
    const float factor = std::max(1.0f - 0.5f * delta, 0.0f);
    const float fall = -9.8f * delta;
    const float growth = 1.0f * delta;
    const float spin = 90.0f * delta;
    const float colour[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (const Emitter* emitter : emitters) {
        // The list holds indices into the store's arrays, so every loop below reaches its particle
        // through list[i], never through i itself.
        const uint16_t* list = emitter->mParticles;
        const uint32_t count = emitter->mParticleCount;
        for (uint32_t i = 0; i < count; ++i) {
            float* v = store.mVelocity[list[i]];
            v[0] *= factor;
            v[1] *= factor;
            v[2] *= factor;
            // Added after the drag, so this step's fall is not damped until the next step;
            // swapping the two would change the result and fail the exact comparison.
            v[1] += fall;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = list[i];
            // A frozen particle only keeps its position: its velocity, size, rotation and colour
            // still change in the other loops.
            if (store.mFlags[index] & ParticleStore::kFrozen)
                continue;
            // Uses the velocity already updated above, so the position loop has to come after the
            // velocity loop.
            for (int c = 0; c < 3; ++c)
                store.mPosition[index][c] += store.mVelocity[index][c] * delta;
        }
        for (uint32_t i = 0; i < count; ++i) {
            float* size = store.mSize[list[i]];
            size[0] = std::max(size[0] + growth, 0.0f);
            size[1] = std::max(size[1] + growth, 0.0f);
        }
        for (uint32_t i = 0; i < count; ++i)
            store.mRotation[list[i]] += spin;
        // The colour is overwritten rather than accumulated, so it does not depend on delta.
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(store.mColour[list[i]], colour, sizeof colour);
        // Runs last because it copies the finished position and size into the render arrays;
        // earlier, it would publish the previous step's values.
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = list[i];
            std::memcpy(store.mRenderPosition[index], store.mPosition[index], sizeof store.mRenderPosition[index]);
            std::memcpy(store.mRenderSize[index], store.mSize[index], sizeof store.mRenderSize[index]);
        }
    }
}

// Five arrays of the store laid end to end as floats: position, velocity, size, rotation, colour,
// which is 3 + 3 + 2 + 1 + 4 = 13 floats per particle of capacity. Flags, render arrays and the
// emitters' own state are not held.
struct Snapshot {
    std::vector<float> mValues;
    void take(const ParticleStore& store)
    {
        // assign drops what an earlier take left, and the inserts after it append, so a snapshot
        // can be taken again.
        mValues.assign(reinterpret_cast<const float*>(store.mPosition),
                       reinterpret_cast<const float*>(store.mPosition) + 3 * ParticleStore::kCapacity);
        mValues.insert(mValues.end(), reinterpret_cast<const float*>(store.mVelocity),
                       reinterpret_cast<const float*>(store.mVelocity) + 3 * ParticleStore::kCapacity);
        mValues.insert(mValues.end(), reinterpret_cast<const float*>(store.mSize),
                       reinterpret_cast<const float*>(store.mSize) + 2 * ParticleStore::kCapacity);
        mValues.insert(mValues.end(), store.mRotation, store.mRotation + ParticleStore::kCapacity);
        mValues.insert(mValues.end(), reinterpret_cast<const float*>(store.mColour),
                       reinterpret_cast<const float*>(store.mColour) + 4 * ParticleStore::kCapacity);
    }
    // Needs an earlier take, and must read the arrays in the order take wrote them, since nothing
    // in the buffer marks where one ends.
    void put(ParticleStore& store) const
    {
        const float* at = mValues.data();
        std::memcpy(store.mPosition, at, sizeof store.mPosition);
        at += 3 * ParticleStore::kCapacity;
        std::memcpy(store.mVelocity, at, sizeof store.mVelocity);
        at += 3 * ParticleStore::kCapacity;
        std::memcpy(store.mSize, at, sizeof store.mSize);
        at += 2 * ParticleStore::kCapacity;
        std::memcpy(store.mRotation, at, sizeof store.mRotation);
        at += ParticleStore::kCapacity;
        std::memcpy(store.mColour, at, sizeof store.mColour);
    }
};

void BM_EmitterStep(benchmark::State& state)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/BenchEmitterStep.fx.json"), std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    // The tests short-circuit, so the effect is registered only once the workers and the update
    // queue are there.
    if (!dispatch.mbStarted || !system->hasUpdateQueue() ||
        !Kiv::Testing::registerFakeEffectSource("step", source.str())) {
        state.SkipWithError("the effect or the workers could not be made");
        ParticleSystem::shutdown();
        return;
    }
    // Unthreaded for the set-up and the check, which read the store straight after update without
    // waiting for jobs.
    system->setThreaded(false);
    std::vector<EffectInstance*> instances;
    std::vector<Emitter*> emitters;
    for (uint32_t i = 0; i < kInstances; ++i) {
        EffectInstance* instance = system->getEffect("step");
        instance->start();
        instances.push_back(instance);
    }
    system->update(nullptr, kStep, kStep); // every burst spawns
    // Gathered after the first update, instance by instance along each emitter chain.
    for (EffectInstance* instance : instances)
        for (Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext)
            emitters.push_back(emitter);
    ParticleStore& store = system->store();
    // Checked once: one step each way from the same state ends the same.
    Snapshot start, stepped, looped;
    start.take(store);
    system->update(nullptr, kStep, kStep);
    stepped.take(store);
    // Restores the arrays only. The emitters' lists stay as the system's step left them, and
    // plainStep walks those.
    start.put(store);
    plainStep(store, emitters, kStep);
    looped.take(store);
    uint32_t particles = 0;
    for (const Emitter* emitter : emitters)
        particles += emitter->mParticleCount;
    // The floats are compared for exact equality, with no tolerance. The count test makes sure the
    // lists fill the store, so neither path was measured on fewer particles. There is no return
    // here: after the skip the timed loop makes no passes, and control still reaches the shutdown.
    if (particles != ParticleStore::kCapacity || stepped.mValues != looped.mValues)
        state.SkipWithError("the step and the loops did not do the same work");
    // The step alone, emitter by emitter, as the instance update calls it.
    std::vector<EffectInstance*> owners;
    // The same walk as the one that filled emitters, so owners[e] is the instance that emitters[e]
    // belongs to.
    for (EffectInstance* instance : instances)
        for (Emitter* emitter = instance->firstEmitter(); emitter; emitter = emitter->mpNext)
            owners.push_back(instance);
    float instanceTime = 1.0f;
    double stepSeconds = 0.0, loopSeconds = 0.0, oneSeconds = 0.0, eightSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            for (size_t e = 0; e < emitters.size(); ++e)
                emitters[e]->step(store, true, *owners[e], nullptr, owners[e]->mTransform, 0.0f, instanceTime, kStep);
            // Advanced once per round, after all emitters have stepped, so they share one time
            // within a round. It runs on across passes, each adding 64/60, about 1.07.
            instanceTime += kStep;
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
            plainStep(store, emitters, kStep);
        const auto t2 = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
            system->update(nullptr, kStep, kStep);
        const auto t3 = std::chrono::steady_clock::now();
        system->setThreaded(true);
        for (int round = 0; round < kRounds; ++round) {
            system->update(nullptr, kStep, kStep);
            // Waiting in every round puts the jobs' whole work inside the timed span and keeps
            // them from overlapping the next round or the next pass's loops, which use the same
            // store.
            system->waitForUpdateJobs();
        }
        system->setThreaded(false);
        const auto t4 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        loopSeconds += std::chrono::duration<double>(t2 - t1).count();
        oneSeconds += std::chrono::duration<double>(t3 - t2).count();
        eightSeconds += std::chrono::duration<double>(t4 - t3).count();
    }
    // Summed over all passes before dividing: 1.2 s of steps against 1.0 s of loops gives 1.2, and
    // lower is better. The speedup divides the other way round, so higher is better. With no
    // passes the sums stay zero and both counters read 0.
    state.counters["ratio"] = loopSeconds > 0.0 ? stepSeconds / loopSeconds : 0.0;
    state.counters["speedup"] = eightSeconds > 0.0 ? oneSeconds / eightSeconds : 0.0;
    // Comes after the last use of store, instances and emitters, and before dispatch leaves scope.
    ParticleSystem::shutdown();
}
// Real time, because the main thread's CPU time would leave out work done on the workers. The
// reported time covers all four phases together.
BENCHMARK(BM_EmitterStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
