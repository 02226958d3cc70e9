// Initialising 256 new particles from a ring spawner with five per-particle
// kernels (colour, speed, size, rotation, lifetime) against a plain loop
// writing the same values into the same store arrays (the same draws, the
// same ring and the same ranges): "ratio" is the spawner's time over the
// loop's (the goal is at most 1.5).
#include "KivBase/Math/Random.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "KivParticles/Spawner.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using Kiv::Particles::ParticleStore;
using Kiv::Particles::ParticleSystem;

constexpr uint32_t kParticles = 256;

// Takes further values out of one draw by moving it up base-256 digits and keeping what lies
// behind the point. Component 0 gives back a seed in [0, 1) unchanged; a seed of 0.251953125 gives
// 64.5 and so 0.5 for component 1.
float fraction(float seed, int component)
{
    float value = seed;
    for (int c = 0; c < component; ++c)
        value *= 256.0f;
    return value - std::floor(value);
}

// The ring of radius 3, thickness 1, height 0.5 over the whole turn and
// the ranges of Testing/Effects/BenchSpawn.fx.json, written plainly.
void plainSpawn(ParticleStore& store, const uint16_t* indices, uint32_t count)
{
    constexpr float kPi = 3.14159265358979323846f;
    // The seeds take their draws in a pass of their own, before any position draw. Merged with the
    // next loop, indices[100] would get draw 401 instead of 101, and the lifetime comparison in
    // BM_SpawnRing relies on that order.
    for (uint32_t i = 0; i < count; ++i)
        store.mSeed[indices[i]] = Kiv::Particles::drawFraction();
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t p = indices[i];
        const float r1 = Kiv::Particles::drawFraction(), r2 = Kiv::Particles::drawFraction(),
                    r3 = Kiv::Particles::drawFraction();
        const float alpha = 360.0f * (kPi / 180.0f) * r3;
        // Interpolates the squared radius between 4 and 9, so points spread evenly over the ring's
        // area rather than crowding its inner edge: r1 = 0.5 gives about 2.55, not 2.5.
        const float rho = std::sqrt(4.0f + r1 * (9.0f - 4.0f));
        store.mPosition[p][0] = rho * std::cos(alpha);
        store.mPosition[p][1] = 0.5f * r2;
        store.mPosition[p][2] = rho * std::sin(alpha);
        // Only a unit direction pointing outwards for now; the next loop multiplies it by the
        // speed, so it has to run after this one.
        store.mVelocity[p][0] = std::cos(alpha);
        store.mVelocity[p][1] = 0.0f;
        store.mVelocity[p][2] = std::sin(alpha);
        store.mBirthTime[p] = 0.0f;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t p = indices[i];
        const float seed = store.mSeed[p];
        for (int c = 0; c < 3; ++c)
            store.mColour[p][c] = 0.5f + 0.5f * fraction(seed, c);
        store.mColour[p][3] = 1.0f;
        const float speed = 1.0f + 2.0f * seed;
        for (int c = 0; c < 3; ++c)
            store.mVelocity[p][c] *= speed;
        store.mSize[p][0] = 0.1f + 0.3f * seed;
        // Uses the seed's second component, so the two sizes of a particle differ although they
        // come from one draw.
        store.mSize[p][1] = 0.1f + 0.3f * fraction(seed, 1);
        store.mRotation[p] = 360.0f * seed;
        store.mLifetime[p] = 0.5f + seed;
        const float* v = store.mVelocity[p];
        // Compares squared lengths to spare a root: the flag is 1 below a speed of 0.01. It must
        // follow the scaling above, as it tests the final velocity.
        store.mFlags[p] = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 1e-4f ? 1 : 0;
    }
}

void BM_SpawnRing(benchmark::State& state)
{
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/BenchSpawn.fx.json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Kiv::Particles::EffectInstance* instance = nullptr;
    if (Kiv::Testing::registerFakeEffectSource("spawn", text.str()))
        instance = system->getEffect("spawn");
    // Stays null when registration, the effect lookup or the emitter fails, so the one test below
    // covers all of these.
    Kiv::Particles::Spawner* spawner =
        instance && instance->firstEmitter() ? instance->firstEmitter()->mpFirstSpawner : nullptr;
    if (!spawner || spawner->mShapeKind != Kiv::Particles::Spawner::kRing || !spawner->mLifetimeKernel) {
        state.SkipWithError("the ring spawner with five kernels could not be made");
        ParticleSystem::shutdown();
        return;
    }
    ParticleStore& store = system->store();
    uint16_t indices[kParticles];
    // Both sides write these same slots in every round, so neither gains from a different memory
    // layout. They go back to the store before shutdown.
    store.take(indices, kParticles);
    // Checked once: from the same draws of the presentation's sequence both
    // write the same lifetimes.
    Kiv::Base::seedPresentationRandom(7);
    spawner->initParticles(store, kParticles, indices, nullptr, nullptr, nullptr, 0.0f, 0.0f);
    const float lifetime = store.mLifetime[indices[100]];
    Kiv::Base::seedPresentationRandom(7);
    plainSpawn(store, indices, kParticles);
    // There is no return here: after an error the timing loop runs no iterations, and control
    // still reaches the give and shutdown at the end.
    if (std::fabs(store.mLifetime[indices[100]] - lifetime) > 1e-5f)
        state.SkipWithError("the loop writes other values than the spawner");
    double spawnSeconds = 0.0, loopSeconds = 0.0;
    // Each pair of clock readings spans 50 rounds, or 12,800 particles, which makes the cost of
    // reading the clock negligible.
    constexpr int kRounds = 50;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
            spawner->initParticles(store, kParticles, indices, nullptr, nullptr, nullptr, 0.0f, 0.0f);
        const auto middle = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
            plainSpawn(store, indices, kParticles);
        const auto end = std::chrono::steady_clock::now();
        spawnSeconds += std::chrono::duration<double>(middle - start).count();
        loopSeconds += std::chrono::duration<double>(end - middle).count();
    }
    benchmark::DoNotOptimize(store.mLifetime[indices[0]]);
    state.counters["ratio"] = loopSeconds > 0.0 ? spawnSeconds / loopSeconds : 0.0;
    // Microseconds for one round of 256 particles: 0.01 s over 10 iterations gives 10000 / 500 =
    // 20.
    state.counters["spawnUs"] = 1e6 * spawnSeconds / (double(state.iterations()) * kRounds);
    store.give(indices, kParticles);
    ParticleSystem::shutdown();
}
BENCHMARK(BM_SpawnRing)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
