// 64 landmine checks over 384 actors: each mine's enemy query (other teams
// than the mine's, a circle of the trigger radius on the mine, targetable
// actors) collected by the engine, against a plain loop making the same
// flag, team and squared-distance decisions over the same actors. Expected
// within 2x of the plain loop.
#include "Common/Behaviors/Tools/Tools.h"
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
constexpr uint32_t kMines = 64;
constexpr uint32_t kWorldBlock = 24u << 20;

void setFieldCapacities(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors + kMines + 1);
}

class MineField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setFieldCapacities, kWorldBlock, false)};

public:
    MineField()
    {
        uint32_t state = 777;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return static_cast<float>((state >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kMines; ++i)
            mMines.push_back(spawnActor({next(), 0.0f, next()}, 1));
        for (uint32_t i = 0; i < kActors; ++i)
            mActors.push_back(spawnActor({next(), 0.0f, next()}, static_cast<uint8_t>(1 + i % 2)));
    }
    std::vector<CActor*> mMines;
    std::vector<CActor*> mActors;

private:
    static CActor* spawnActor(const Vector3& at, uint8_t team)
    {
        return Kiv::Bench::spawnPlacedActor(at, {1.0f, 0.0f, 0.0f}, 0.5f, team, 0x20);
    }
};

void BM_LandmineChecks(benchmark::State& state)
{
    MineField field;
    const float radius = Kiv::Solvane::Tools::LandmineConstants::triggerRadius();
    std::vector<CActor*> out(kActors + kMines);
    uint32_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (CActor* mine : field.mMines) {
            ActorQuery query;
            query.setTeamRelations(false, true, false, mine);
            query.setCircle(mine->getPosition(), radius);
            query.mRequiredStateFlags |= 0x20;
            found += collectActorsMatching(query, out.data(), kActors + kMines, nullptr);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_LandmineChecks);

// The same decisions written out per mine over every actor the query
// walks (the mines too): state flags from each actor's flag row, then team
// and flat distance, reading each actor where it lives.
void BM_PlainMineLoop(benchmark::State& state)
{
    MineField field;
    const float radius = Kiv::Solvane::Tools::LandmineConstants::triggerRadius();
    std::vector<Kiv::Bench::FlaggedActor> all;
    for (CActor* mine : field.mMines)
        all.push_back(Kiv::Bench::withFlagRow(mine));
    for (CActor* actor : field.mActors)
        all.push_back(Kiv::Bench::withFlagRow(actor));
    all = Kiv::Bench::inPoolOrder(std::move(all));
    const uint64_t required = ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17 | 0x20;
    const uint64_t forbidden = ActorQuery::kStateFlag11 | ActorQuery::kStateFlag14;
    std::vector<CActor*> out(kActors + kMines);
    auto check = [&](const CActor* mine) {
        const Vector3 m = mine->getPosition();
        return Kiv::Bench::selectOpposing(all, required, forbidden, mine->mTeam, out.data(), [&](CActor* actor) {
            return Kiv::Bench::withinFlatReach(actor->getPosition(), m, radius);
        });
    };
    // Each mine's loop must find the actors its query finds, in order.
    for (CActor* mine : field.mMines) {
        ActorQuery query;
        query.setTeamRelations(false, true, false, mine);
        query.setCircle(mine->getPosition(), radius);
        query.mRequiredStateFlags |= 0x20;
        std::vector<CActor*> matched(kActors + kMines);
        const uint32_t expected = collectActorsMatching(query, matched.data(), kActors + kMines, nullptr);
        const uint32_t count = check(mine);
        if (!Kiv::Bench::sameActors(out.data(), count, matched.data(), expected)) {
            state.SkipWithError("the loop and the mine queries disagree");
            return;
        }
    }
    uint32_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (CActor* mine : field.mMines)
            found += check(mine);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_PlainMineLoop);

} // namespace
