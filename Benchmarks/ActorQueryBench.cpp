// collectActorsMatching over 256 actors with a circle-and-team query (the
// enemies of a reference actor within a radius), against a hand-written loop
// over the same actors with the same tests (expected within 2x).
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 256;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kRadius = 30.0f;
const Kiv::Math::Vector3 kCenter{50.0f, 0.0f, 50.0f};

// A world of 256 live actors of two teams scattered over 100 x 100.
class ActorField {
public:
    ActorField()
    {
        initGameplayWorld(kWorldBlock, &registerGameplayComponents, false, 0, 0);
        uint32_t state = 12345;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                break;
            const float x = next();
            const float z = next();
            actor->init(1, {x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            actor->mTeam = static_cast<uint8_t>(1 + i % 2);
            changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            if (!mpReference)
                mpReference = actor;
        }
    }
    ~ActorField()
    {
        resetWorld();
        shutdownGameplayWorld();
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
