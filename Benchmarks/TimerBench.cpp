// The timers' phase-4 tick over 6,144 timers (the game's pool), against a
// plain loop counting down an array of the same floats (expected within 2x),
// and against a plain loop counting down the same floats in place in the
// timers (the pool's memory without the phase's calls).
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kTimers = 6144;
constexpr uint32_t kWorldBlock = 32u << 20;
constexpr float kDelta = 1.0f / 60.0f;

__attribute__((noinline)) void onFired(TimerCallback* callback, CTimer*, float, float)
{
    benchmark::DoNotOptimize(callback);
}

void setTimerPool(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CTimer"), kTimers);
}

// The pool of timers filled and started in the current world; as many as
// fitted.
std::vector<CTimer*> startTimers(benchmark::State& state)
{
    std::vector<CTimer*> timers;
    for (uint32_t i = 0; i < kTimers; ++i) {
        auto* timer = static_cast<CTimer*>(spawnComponent(CTimer::sTypeIndex, nullptr));
        if (!timer) {
            state.SkipWithError("timer pool too small");
            break;
        }
        timer->start({nullptr, 0, &onFired}, 1.0e6f);
        timers.push_back(timer);
    }
    return timers;
}

// The host world the timers live in (engine pieces only: no session),
// made before and torn down after each run.
Kiv::Testing::RoleWorldOptions runWorldOptions() { return Kiv::Bench::worldOptions(&setTimerPool, kWorldBlock, false); }

void BM_TimerPhaseTick(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, runWorldOptions()};
    startTimers(state);
    ComponentType* type = getComponentType(CTimer::sTypeIndex);
    uint64_t frame = getFrameNumber();
    for (auto _ : state) {
        beginWorldFrame(16, 16, ++frame, kDelta, kDelta);
        runPhase(type, 4);
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_TimerPhaseTick);

void BM_PlainCountdownInTheTimers(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, runWorldOptions()};
    const std::vector<CTimer*> timers = startTimers(state);
    for (auto _ : state) {
        const float step = kDelta * 1000.0f;
        for (CTimer* timer : timers) {
            timer->mRemainingMs -= step;
            if (timer->mRemainingMs <= 0.0f)
                onFired(&timer->mCallback, timer, timer->mRemainingMs, timer->mRemainingMs + step);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_PlainCountdownInTheTimers);

void BM_PlainCountdownLoop(benchmark::State& state)
{
    std::vector<float> remaining(kTimers, 1.0e9f);
    TimerCallback callback{nullptr, 0, &onFired};
    for (auto _ : state) {
        const float step = kDelta * 1000.0f;
        for (float& value : remaining) {
            value -= step;
            if (value <= 0.0f)
                onFired(&callback, nullptr, value, value + step);
        }
        benchmark::DoNotOptimize(remaining.data());
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_PlainCountdownLoop);

} // namespace
