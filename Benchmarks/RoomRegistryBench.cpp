// The room registry's costs against their baselines in the same run:
// allHeroes through collectActorsMatching over 384 actors (a third of them
// heroes bearing "Buff_Vonnel", some of those dead) against a hand loop that
// tests the same flags and buff (expected within 1.5x), and
// currentRoomBoundsHash against hashing the same name built beforehand
// (expected within 3x).
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ActorQuery;
using Kiv::Gameplay::CActor;

namespace {

// Sizes both the crowd and the result arrays below, so a query or loop that matches every actor
// still fits.
constexpr uint32_t kCrowd = 384;
const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 0, {}, 0};

// Builds the same crowd for both hero benchmarks. Of the 384 actors, 128 (every third) get flag 0
// and the buff, and 43 of those (every ninth) also get flag 11.
struct HeroCrowd {
    HeroCrowd()
    {
        Kiv::Gameplay::foldBuffDefinitions();
        for (uint32_t i = 0; i < kCrowd; ++i) {
            using namespace Kiv::Gameplay;
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            // An early return leaves the failed actor out of the list, so ready() turns false and
            // the benchmark stops with an error instead of timing a smaller crowd.
            if (!actor || !createComponent(actor, CBuffSet::sTypeIndex))
                return;
            // Lays the crowd out 24 to a row. The integer division happens before the cast, so
            // actor 53 stands at x = 5, z = 2.
            actor->setTransformFromFacing({float(i % 24), 0.0f, float(i / 24)}, {1.0f, 0.0f, 0.0f});
            // These two flags go on every actor, so in the hand loop it is flag 0 that tells
            // heroes from the rest.
            changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            if (i % 3 == 0) {
                changeWorldFlags(actor, ActorQuery::kStateFlag0, true);
                BuffApplyArgs args;
                args.mpDescriptor = &kVonnel;
                args.mStacks = 1;
                bool created = false;
                // The set can be dereferenced here because the creation of CBuffSet was checked
                // above for this same actor.
                if (!findBuffSet(actor)->applyBuff(created, args))
                    return;
                if (i % 9 == 0)
                    changeWorldFlags(actor, ActorQuery::kStateFlag11, true);
            }
            // Pushed last, so the list holds only actors whose setup went through to the end.
            actors.push_back(actor);
        }
    }
    bool ready() const { return actors.size() == kCrowd; }

    // Declared ahead of the list and built before the constructor body runs, since the body spawns
    // its components in this world.
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&Kiv::Bench::setCrowdCapacities)};
    std::vector<CActor*> actors;
};

void BM_AllHeroesQuery(benchmark::State& state)
{
    HeroCrowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    Kiv::Gameplay::EvalContext context;
    context.init(nullptr);
    CActor* found[kCrowd];
    uint32_t count = 0;
    for (auto _ : state) {
        // The query is built again in each iteration, so the measured time covers the preset as
        // well as the search.
        ActorQuery query;
        ActorQueryPresets::allHeroes(Kiv::Gameplay::BlockContextRef(context), query);
        count = Kiv::Gameplay::collectActorsMatching(query, found, kCrowd, nullptr);
        benchmark::DoNotOptimize(found);
    }
    // The count from the last iteration. Compare it with the baseline's counter: if the two
    // differ, the benchmarks no longer do the same work.
    state.counters["heroes"] = count;
}
BENCHMARK(BM_AllHeroesQuery);

void BM_AllHeroesBaseline(benchmark::State& state)
{
    HeroCrowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    constexpr uint64_t kRequired = ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17;
    CActor* found[kCrowd];
    uint32_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (CActor* actor : crowd.actors) {
            // All three bits must be set. The 256 actors without flag 0 leave here, before the
            // dearer buff lookup. Flag 11 isn't tested, so heroes bearing it are still counted.
            if ((Kiv::Gameplay::getWorldFlags(actor) & kRequired) != kRequired)
                continue;
            Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(actor);
            if (set && set->hasBuff(kBuffVonnel))
                found[count++] = actor;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["heroes"] = count;
}
BENCHMARK(BM_AllHeroesBaseline);

// A world whose current room has a known bounds name: the prefix "Rooftops" and room id 12 give
// "Rooftops_Room_12_Bounds".
struct ChapterRoom {
    ChapterRoom()
    {
        world.addLevel();
        world.setModeText(GameModeLayout::kRoomNamePrefix, "Rooftops");
        world.setModeI32(GameModeLayout::kModeKind, 5);
        world.addMode();
        PlannedRoom room;
        room.mRoomId = 12;
        room.mRoomType = 3;
        // The plan holds just this room, so the sequence index 0 set below is the only valid one.
        GameStatics::chapterPlan().mRooms = {room};
        world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    }
    // The plan is static and outlives this object; without the clear, the room would still be
    // there for whichever benchmark runs next.
    ~ChapterRoom() { GameStatics::chapterPlan().mRooms.clear(); }

    Testing::DesignWorld world;
};

void BM_CurrentRoomBoundsHash(benchmark::State& state)
{
    ChapterRoom room;
    for (auto _ : state)
        benchmark::DoNotOptimize(RoomNames::currentRoomBoundsHash());
    // Checked after the loop, so the comparison adds nothing to the timing. A change to how the
    // name is put together shows up here as an error.
    if (RoomNames::currentRoomBoundsHash() != hashFnv1a("Rooftops_Room_12_Bounds"))
        state.SkipWithError("wrong name");
}
BENCHMARK(BM_CurrentRoomBoundsHash);

void BM_CurrentRoomBoundsHashBaseline(benchmark::State& state)
{
    ChapterRoom room;
    const std::string name = "Rooftops_Room_12_Bounds";
    for (auto _ : state) {
        // Lets the string's address escape in each iteration, so the compiler can't work out the
        // hash once and reuse it.
        benchmark::DoNotOptimize(name.data());
        benchmark::DoNotOptimize(hashFnv1a(name.c_str()));
    }
}
BENCHMARK(BM_CurrentRoomBoundsHashBaseline);

} // namespace
