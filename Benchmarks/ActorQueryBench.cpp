// collectActorsMatching over 384 actors with a circle-and-team query (the
// enemies of a reference actor within a radius), against two plain loops
// over the same actors: one applying the same filter (the query's own test,
// expected within 1.5x) and one with the tests written out by hand.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kRadius = 30.0f;
const Kiv::Math::Vector3 kCenter{50.0f, 0.0f, 50.0f};

// Room for every actor of the field.
void setRoomForTheField(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors);
}

// A world of 384 live actors of two teams scattered over 100 x 100.
class ActorField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock, false)};

public:
    ActorField()
    {
        uint32_t state = 12345;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            const float x = next();
            const float z = next();
            auto* actor = Kiv::Bench::spawnPlacedActor(
                {x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, 0.5f, static_cast<uint8_t>(1 + i % 2));
            if (!mpReference)
                mpReference = actor;
        }
    }

    CActor* mpReference = nullptr;
};

// The same tests as the query's defaults plus the circle and the team rule,
// written out for these actors.
uint32_t handWrittenLoop(CActor* reference, CActor** out, uint32_t maximum)
{
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    const float radiusSq = kRadius * kRadius;
    const uint8_t team = reference->mTeam;
    uint32_t count = 0;
    for (uint32_t i = 0; i < live && count < maximum; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        const uint64_t flags = getWorldFlags(actor);
        if ((flags & (ActorQuery::kStateFlag11 | ActorQuery::kStateFlag14)) ||
            !(flags & ActorQuery::kStateFlag17) || !(flags & ActorQuery::kStateFlag5))
            continue;
        const Kiv::Math::Vector3 position = actor->getPosition();
        const float dx = position.x - kCenter.x;
        const float dz = position.z - kCenter.z;
        if (dx * dx + dz * dz > radiusSq)
            continue;
        if (actor == reference || actor->mTeam == team)
            continue;
        out[count++] = actor;
    }
    return count;
}

void BM_CollectActorsMatching(benchmark::State& state)
{
    ActorField field;
    ActorQuery query;
    query.setCircle(kCenter, kRadius);
    query.setTeamRelations(false, true, false, field.mpReference);
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = collectActorsMatching(query, out, kActors, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
    if (found != handWrittenLoop(field.mpReference, out, kActors))
        state.SkipWithError("the query and the loop disagree");
}
BENCHMARK(BM_CollectActorsMatching);

// The same filter applied by a plain loop over the live actors.
uint32_t filterLoop(const ActorQuery& query, CActor** out, uint32_t maximum)
{
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    uint32_t count = 0;
    for (uint32_t i = 0; i < live && count < maximum; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        if (query.matches(actor))
            out[count++] = actor;
    }
    return count;
}

void BM_FilterLoop(benchmark::State& state)
{
    ActorField field;
    ActorQuery query;
    query.setCircle(kCenter, kRadius);
    query.setTeamRelations(false, true, false, field.mpReference);
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = filterLoop(query, out, kActors);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_FilterLoop);

void BM_HandWrittenActorLoop(benchmark::State& state)
{
    ActorField field;
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = handWrittenLoop(field.mpReference, out, kActors);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_HandWrittenActorLoop);

} // namespace
