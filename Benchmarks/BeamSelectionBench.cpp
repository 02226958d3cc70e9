// One beam damage selection over 384 actors: the segment query the beam
// builds each tick (other teams, a 10-unit segment from a damage offset,
// the style's thickness, body radii counted) collected by the engine,
// against a plain loop making the same flag, team and capsule decisions
// over the same actors. Expected within 2x of the plain loop.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kThickness = 1.0f;
const Vector3 kStart{20.0f, 0.0f, 50.0f};
const Vector3 kEnd{80.0f, 0.0f, 50.0f};

void setFieldCapacities(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors + 1);
}

class BeamField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setFieldCapacities, kWorldBlock, false)};

public:
    BeamField()
    {
        uint32_t state = 4242;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        mpCaster = spawnActor({kStart.x, 0.0f, kStart.z}, 2);
        for (uint32_t i = 0; i < kActors; ++i)
            mActors.push_back(spawnActor({next(), 0.0f, next()}, static_cast<uint8_t>(1 + i % 2)));
    }
    CActor* mpCaster = nullptr;
    std::vector<CActor*> mActors;

private:
    static CActor* spawnActor(const Vector3& at, uint8_t team)
    {
        return Kiv::Bench::spawnPlacedActor(at, {1.0f, 0.0f, 0.0f}, 0.5f, team, 0x20);
    }
};

// The beam's query: the caster's opponents carrying flag 0x20 whose bodies
// the segment's capsule reaches.
ActorCapsuleQuery beamQuery(CActor* caster)
{
    ActorQuery base;
    base.setTeamRelations(false, true, false, caster);
    base.setUseBodyRadius(true, 1.0f);
    base.mRequiredStateFlags |= 0x20;
    ActorCapsuleQuery query(base);
    query.setSegment(kStart, kEnd, kThickness);
    return query;
}

void BM_BeamSegmentSelection(benchmark::State& state)
{
    BeamField field;
    std::vector<CActor*> out(kActors);
    uint32_t found = 0;
    for (auto _ : state) {
        const ActorCapsuleQuery query = beamQuery(field.mpCaster);
        found = collectActorsMatching(query, out.data(), kActors, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_BeamSegmentSelection);

// The same decisions written out over every actor the query walks (the
// caster too): state flags from each actor's flag row, team, then the
// distance to the segment against the thickness plus the body radius,
// reading each actor where it lives.
void BM_PlainCapsuleLoop(benchmark::State& state)
{
    BeamField field;
    std::vector<Kiv::Bench::FlaggedActor> all{Kiv::Bench::withFlagRow(field.mpCaster)};
    for (CActor* actor : field.mActors)
        all.push_back(Kiv::Bench::withFlagRow(actor));
    all = Kiv::Bench::inPoolOrder(std::move(all));
    const uint64_t required = ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17 | 0x20;
    const uint64_t forbidden = ActorQuery::kStateFlag11 | ActorQuery::kStateFlag14;
    std::vector<CActor*> out(kActors + 1);
    const float dx = kEnd.x - kStart.x;
    const float dz = kEnd.z - kStart.z;
    const float lengthSquared = dx * dx + dz * dz;
    auto select = [&]() {
        const uint8_t team = field.mpCaster->mTeam;
        return Kiv::Bench::selectOpposing(all, required, forbidden, team, out.data(), [&](CActor* actor) {
            const Vector3 p = actor->getPosition();
            const float t = std::clamp(((p.x - kStart.x) * dx + (p.z - kStart.z) * dz) / lengthSquared, 0.0f, 1.0f);
            const float ex = p.x - (kStart.x + t * dx);
            const float ez = p.z - (kStart.z + t * dz);
            const float reach = kThickness + actor->getBodyRadius();
            return ex * ex + ez * ez <= reach * reach;
        });
    };
    // The loop must find the actors the beam's query finds, in order.
    {
        const ActorCapsuleQuery query = beamQuery(field.mpCaster);
        std::vector<CActor*> matched(kActors + 1);
        const uint32_t expected = collectActorsMatching(query, matched.data(), kActors + 1, nullptr);
        const uint32_t count = select();
        if (!Kiv::Bench::sameActors(out.data(), count, matched.data(), expected)) {
            state.SkipWithError("the loop and the beam's query disagree");
            return;
        }
    }
    uint32_t found = 0;
    for (auto _ : state) {
        found = select();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_PlainCapsuleLoop);

} // namespace
