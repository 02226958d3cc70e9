// The game's world facts of a dialogue query for a full lair (six heroes,
// the host's profile, every progression flag set) written into a plain
// vector, against writing the same fact ids and values into the same
// vector from a prepared list (expected within 2x), and into the response
// manager's world store (the real target, for reference).
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/NarrativeWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Solvane;

// A lair with six heroes (the first the host's), a profile and every flag.
struct FullLair {
    FullLair()
    {
        world.mWorld.setModeByte(WorldFacts::kModeNarrativeFactsOffset, 1);
        world.mWorld.setModeI32(GameModeLayout::kModeKind, 9);
        CPlayerInfo* info = nullptr;
        bool first = true;
        for (uint32_t definition : {0x32362804u, 0x417194edu, 0x6862f2b7u, 0x8e082c67u, 0x92112fdeu, 0xbfd06e97u}) {
            Kiv::Gameplay::CActor* hero = world.addPlayer(definition, first ? &info : nullptr);
            if (first && hero)
                SessionGlobals::instance().setHostPlayer(hero, "host");
            first = false;
        }
        if (info) {
            for (uint32_t attribute : {8u, 9u, 17u, 10u, 257u, 341u})
                info->mLifetimeStats.setValue(attribute, Kiv::Base::hashFnv1a("*Mirefang*"), 2.0f);
            info->mArtifactIds.add(1);
        }
        std::memset(GameStateRecord::instance()->mLifetime.mNarrative.mBits, 0xff, FactsRecord::kBitBytes);
    }
    // The process-wide profile gets its own narrative bits back.
    ~FullLair()
    {
        GameStateRecord::instance()->mLifetime = mSavedProfile;
        SessionGlobals::instance().reset();
    }

    const MetaRecord mSavedProfile = GameStateRecord::instance()->mLifetime;
    Kiv::Solvane::Testing::NarrativeWorld world;
};

void WorldFactsIntoVector(benchmark::State& state)
{
    FullLair lair;
    WorldFacts::FactList list;
    list.mFacts.reserve(256);
    for (auto _ : state) {
        list.mFacts.clear();
        WorldFacts::collect(list);
        benchmark::DoNotOptimize(list.mFacts.data());
    }
    state.counters["facts"] = double(list.mFacts.size());
}
BENCHMARK(WorldFactsIntoVector);

void PreparedFactsIntoVector(benchmark::State& state)
{
    FullLair lair;
    WorldFacts::FactList prepared;
    WorldFacts::collect(prepared);
    std::vector<WorldFacts::Fact> facts;
    facts.reserve(256);
    for (auto _ : state) {
        facts.clear();
        for (const WorldFacts::Fact& fact : prepared.mFacts) {
            benchmark::DoNotOptimize(fact.mId);
            facts.push_back(fact);
        }
        benchmark::DoNotOptimize(facts.data());
    }
    state.counters["facts"] = double(facts.size());
}
BENCHMARK(PreparedFactsIntoVector);

void WorldFactsIntoManager(benchmark::State& state)
{
    FullLair lair;
    for (auto _ : state) {
        WorldFacts::write(*lair.world.mpManager);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WorldFactsIntoManager);

} // namespace
