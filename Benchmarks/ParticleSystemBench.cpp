// The particle system's frame update of 2,048 instances whose emitters are
// idle, on eight workers ("DispatchQueue_ParticleFX" jobs sharing an atomic
// cursor), against a plain parallel loop over the same records with the
// same partitioning (eight jobs on a queue of the same pool, one atomic
// cursor) doing the same instance updates: "ratio" is the system's time over
// the loop's (the goal is at most 1.5); "oneThreadMs" is the same update on
// the frame thread alone.
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/DispatchScope.h"
#include "Testing/FakeEffectCatalogue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace {

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;

constexpr uint32_t kInstances = 2048;
constexpr float kStep = 1.0f / 60.0f;

struct PlainLoop {
    std::vector<EffectInstance*> mInstances;
    std::atomic<uint32_t> mCursor{0};
    Kiv::Particles::ParticleStore* mpStore = nullptr;
    float mTime = 0.0f;
};

void plainJob(void* argument)
{
    auto& loop = *static_cast<PlainLoop*>(argument);
    for (uint32_t i = loop.mCursor.fetch_add(1); i < loop.mInstances.size(); i = loop.mCursor.fetch_add(1))
        loop.mInstances[i]->update(*loop.mpStore, loop.mTime, kStep);
}

void BM_ParticleSystemUpdate(benchmark::State& state)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    Kiv::Base::DispatchQueue queue;
    PlainLoop loop;
    if (!dispatch.mbStarted || !system->hasUpdateQueue() || !queue.create(Kiv::Base::kQueueConcurrent, "bench") ||
        !queue.attachToPool() ||
        !Kiv::Testing::registerFakeEffectSource("idle", R"({"emitters": [{"duration": -1}, {"startDelay": 1e9}]})")) {
        state.SkipWithError("the system on eight workers could not be made");
        ParticleSystem::shutdown();
        return;
    }
    for (uint32_t i = 0; i < kInstances; ++i) {
        EffectInstance* instance = system->getEffect("idle");
        instance->start();
        loop.mInstances.push_back(instance);
    }
    loop.mpStore = &system->store();
    system->update(nullptr, kStep, kStep); // all active
    system->waitForUpdateJobs();
    // Checked once: both ways advance every instance by one step.
    const float before = loop.mInstances.back()->time();
    system->update(nullptr, kStep, kStep);
    system->waitForUpdateJobs();
    loop.mCursor = 0;
    for (int job = 0; job < 8; ++job)
        queue.async(plainJob, &loop);
    queue.flush();
    if (system->lastJobCount() != 8 || loop.mInstances.back()->time() != before + 2 * kStep)
        state.SkipWithError("the two updates did not do the same work");
    double systemSeconds = 0.0, loopSeconds = 0.0, oneThreadSeconds = 0.0;
    constexpr int kRounds = 50;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            system->update(nullptr, kStep, kStep);
            system->waitForUpdateJobs();
        }
        const auto middle = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            loop.mCursor = 0;
            for (int job = 0; job < 8; ++job)
                queue.async(plainJob, &loop);
            queue.flush();
        }
        const auto end = std::chrono::steady_clock::now();
        system->setThreaded(false);
        for (int round = 0; round < kRounds; ++round)
            system->update(nullptr, kStep, kStep);
        system->setThreaded(true);
        const auto last = std::chrono::steady_clock::now();
        systemSeconds += std::chrono::duration<double>(middle - start).count();
        loopSeconds += std::chrono::duration<double>(end - middle).count();
        oneThreadSeconds += std::chrono::duration<double>(last - end).count();
    }
    const double runs = double(state.iterations()) * kRounds;
    state.counters["ratio"] = loopSeconds > 0.0 ? systemSeconds / loopSeconds : 0.0;
    state.counters["systemMs"] = 1e3 * systemSeconds / runs;
    state.counters["loopMs"] = 1e3 * loopSeconds / runs;
    state.counters["oneThreadMs"] = 1e3 * oneThreadSeconds / runs;
    queue.destroy();
    ParticleSystem::shutdown();
}
BENCHMARK(BM_ParticleSystemUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
