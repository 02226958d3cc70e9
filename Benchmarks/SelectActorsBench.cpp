// selectActorsFromFilter over 384 actors (a level-logic run selecting the
// actors within a radius of a point), against collectActorsMatching run with
// the equivalent, already built ActorQuery on the same world. The selection
// query builds its query, collects and fills the run's selection; expected
// within 1.5x of the bare collection.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kRadius = 25.0f;
const Kiv::Math::Vector3 kCenter{50.0f, 0.0f, 50.0f};

void setRoomForTheField(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors);
}

// A world of 384 live actors of two teams scattered over 100 x 100.
class SelectionField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock, false)};

public:
    SelectionField()
    {
        uint32_t state = 777;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            Kiv::Bench::spawnPlacedActor(
                {next(), 0.0f, next()}, {0.0f, 0.0f, 1.0f}, 0.5f, static_cast<uint8_t>(1 + i % 2));
        }
    }
};

SelectActorsParams circleParams()
{
    SelectActorsParams params;
    params.setRadius(kRadius).setOrigin(kCenter);
    params.mTargetRadiusScale = 0.0f;
    return params;
}

void BM_SelectActorsFromFilter(benchmark::State& state)
{
    SelectionField field;
    const SelectActorsParams params = circleParams();
    auto run = std::make_unique<LevelLogicRunContext>();
    uint32_t found = 0;
    for (auto _ : state) {
        run->mSelection.clear();
        found = selectActorsFromFilter(params, *run, nullptr, nullptr, Kiv::Math::Vector3::kZero,
                                       Kiv::Math::Vector3::kZero);
        benchmark::DoNotOptimize(run->mSelection);
    }
    state.counters["matches"] = found;
    if (found != run->mSelection.count())
        state.SkipWithError("the selection lost matches");
}
BENCHMARK(BM_SelectActorsFromFilter);

void BM_CollectWithEquivalentQuery(benchmark::State& state)
{
    SelectionField field;
    ActorQuery query;
    query.setCircle(kCenter, kRadius);
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = collectActorsMatching(query, out, kActors, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_CollectWithEquivalentQuery);

} // namespace
