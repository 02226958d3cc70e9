// The phase-4 pass of the ability queue over 256 pending requests on 32
// actors (8 each, never due: every frame counts each delay down and looks
// for each actor's front), against a per-actor linear scan for the smallest
// (delay, sequence) over plain arrays of the same values, with the same
// count-down (expected within 2x).
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 32;
constexpr uint32_t kPerActor = 8;
constexpr uint32_t kWorldBlock = 64u << 20;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kFarAway = 1.0e9f;

// The delay of request i of an actor: spread out, none ever due.
float delayOf(uint32_t i) { return kFarAway + float((i * 5) % kPerActor); }

bool makeRequests(benchmark::State& state)
{
    for (uint32_t a = 0; a < kActors; ++a) {
        Component* actor = spawnComponent(CActor::sTypeIndex, nullptr);
        if (!actor) {
            state.SkipWithError("actor pool too small");
            return false;
        }
        for (uint32_t i = 0; i < kPerActor; ++i) {
            auto* request = static_cast<CQueuedAbility*>(createComponent(actor, CQueuedAbility::sTypeIndex));
            if (!request) {
                state.SkipWithError("request pool too small");
                return false;
            }
            request->mAbilityId = int32_t(i + 1);
            request->mDelay = delayOf(i);
        }
    }
    return true;
}

// The host world the requests live in (engine pieces only: no session),
// made before and torn down after each run.
Kiv::Testing::RoleWorldOptions runWorldOptions() { return Kiv::Bench::worldOptions(nullptr, kWorldBlock, false); }

void BM_QueuedAbilityPhase4(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, runWorldOptions()};
    if (makeRequests(state)) {
        ComponentType* requests = getComponentType(CQueuedAbility::sTypeIndex);
        uint64_t frame = getFrameNumber();
        for (auto _ : state) {
            beginWorldFrame(16, 16, ++frame, kDelta, kDelta);
            runPhase(requests, 4);
        }
        state.SetItemsProcessed(state.iterations() * kActors * kPerActor);
    }
}
BENCHMARK(BM_QueuedAbilityPhase4);

// The same work over plain arrays: per actor, count the delays down and find
// the smallest (delay, sequence).
void BM_PlainFrontScan(benchmark::State& state)
{
    std::vector<float> delays(kActors * kPerActor);
    std::vector<uint64_t> sequences(kActors * kPerActor);
    for (uint32_t i = 0; i < kActors * kPerActor; ++i) {
        delays[i] = delayOf(i % kPerActor);
        sequences[i] = i;
    }
    for (auto _ : state) {
        uint32_t due = 0;
        for (uint32_t a = 0; a < kActors; ++a) {
            float* delay = &delays[a * kPerActor];
            const uint64_t* sequence = &sequences[a * kPerActor];
            for (uint32_t i = 0; i < kPerActor; ++i)
                delay[i] -= kDelta;
            uint32_t front = 0;
            for (uint32_t i = 1; i < kPerActor; ++i) {
                if (delay[i] < delay[front] || (delay[i] == delay[front] && sequence[i] < sequence[front]))
                    front = i;
            }
            due += delay[front] <= 0.0f ? 1u : 0u;
        }
        benchmark::DoNotOptimize(due);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kActors * kPerActor);
}
BENCHMARK(BM_PlainFrontScan);

} // namespace
