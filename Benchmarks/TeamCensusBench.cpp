// TeamCensus over 384 player actors (humans and bots) of 8 teams, against a
// plain loop over the same actors' world flags and team bytes (expected
// within 1.5x).
#include "Common/Components/DidoBotStrategy.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;
using Kiv::Solvane::TeamCensus;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kTeams = 8;
constexpr uint32_t kWorldBlock = 24u << 20;

void setRoomForTheMatch(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors);
}

// 384 actors spread over teams 1 to 8, every third a bot, the others human.
class CensusWorld {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole,
                                   Kiv::Bench::worldOptions(&setRoomForTheMatch, kWorldBlock, false)};

public:
    CensusWorld()
    {
        for (uint32_t team = 1; team <= kTeams; ++team) {
            auto* entry = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, nullptr));
            if (!entry)
                std::abort();
            entry->setTeam(uint8_t(team));
        }
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                std::abort();
            actor->mTeam = static_cast<uint8_t>(1 + i % kTeams);
            changeWorldFlags(actor, i % 3 == 0 ? TeamCensus::kBotFlag : TeamCensus::kHumanFlag, true);
        }
    }
};

void BM_TeamCensus(benchmark::State& state)
{
    CensusWorld world;
    int32_t total = 0;
    for (auto _ : state) {
        const TeamCensus census = TeamCensus::build();
        total = census.mHumans + census.mBots;
        benchmark::DoNotOptimize(total);
    }
    if (total != int32_t(kActors))
        state.SkipWithError("the census missed actors");
}
BENCHMARK(BM_TeamCensus);

// The same counts by a plain loop over the live actors' flags and teams.
void BM_PlainCensusLoop(benchmark::State& state)
{
    CensusWorld world;
    static Component* sActors[kActors];
    int32_t total = 0;
    for (auto _ : state) {
        int32_t humans[256] = {};
        int32_t bots[256] = {};
        const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
        for (uint32_t i = 0; i < live; ++i) {
            const uint64_t flags = getWorldFlags(sActors[i]);
            const uint8_t team = static_cast<CActor*>(sActors[i])->mTeam;
            humans[team] += (flags & TeamCensus::kHumanFlag) != 0;
            bots[team] += (flags & TeamCensus::kBotFlag) != 0;
        }
        total = 0;
        for (uint32_t team = 1; team <= kTeams; ++team)
            total += humans[team] + bots[team];
        benchmark::DoNotOptimize(total);
    }
    if (total != int32_t(kActors))
        state.SkipWithError("the loop missed actors");
}
BENCHMARK(BM_PlainCensusLoop);

} // namespace
