// The hero base buff's costs on the hot paths, each against a hand-written
// loop in the same run: one hit's deal-damage dispatch to a hero carrying
// "Buff_Vonnel" (its eleven deal-damage handlers, no mask matching) against
// a plain loop testing the same masks; the ranked-enemy call-out filter over
// 384 actors against a direct loop over the same actors.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

namespace {

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 0, {}, 0};
// One entry for each handler, so 0x2000000 stands twice and the baseline tests it twice. The flag
// 0x2000 set on the record shares no bit with an entry: 0x2000 & 0x1000 is 0, for instance, and
// the baseline's count stays 0.
constexpr uint64_t kDealMasks[11] = {0x2000000, 0x4000000, 0x400000, 0x1000000, 0x2000000, 0x200000,
                                     0x100,     0x400,     0x800,    0x1000,    0x1};

// Both dispatch benchmarks build this same scene. A failed step leaves base null, which is what
// they test before timing.
struct HeroWithBase {
    HeroWithBase()
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        hero = world.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
        enemy = world.addActor(0, {2.0f, 0.0f, 0.0f}, 2);
        if (!hero || !enemy)
            return;
        world.addBuff(hero, kVonnel, 1);
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(hero);
        // The buff is found again through its name hash, so the string here must match the name in
        // kVonnel.
        base = set ? set->findByNetId(set->getNetId(hashFnv1a("Buff_Vonnel"))) : nullptr;
        damage.mSource.set(hero);
        damage.mTarget.set(enemy);
        damage.mResult[0] = damage.mResult[1] = 100.0f;
        damage.mFlags = 0x2000; // no mask of the eleven handlers
    }

    // Declared first, so it is destroyed last: the record that refers to two of its actors goes
    // before it.
    Testing::ContentWorld world;
    CActor* hero = nullptr;
    CActor* enemy = nullptr;
    Kiv::Gameplay::CBuff* base = nullptr;
    Kiv::Gameplay::DamageRecord damage;
};

void BM_HeroBaseDealDamageDispatch(benchmark::State& state)
{
    HeroWithBase scene;
    if (!scene.base) {
        state.SkipWithError("no hero base buff");
        return;
    }
    for (auto _ : state) {
        // The event argument is the record's address as an integer. One record serves every
        // iteration, so whatever a handler wrote to it would carry over to the next.
        scene.base->raiseEvent(Kiv::Gameplay::BuffEvents::kOnDealDamage, reinterpret_cast<uint64_t>(&scene.damage),
                               true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HeroBaseDealDamageDispatch);

void BM_HeroBaseDealDamageBaseline(benchmark::State& state)
{
    HeroWithBase scene;
    if (!scene.base) {
        state.SkipWithError("no hero base buff");
        return;
    }
    for (auto _ : state) {
        uint32_t fired = 0;
        const Kiv::Gameplay::DamageRecord& damage = scene.damage;
        for (uint64_t mask : kDealMasks) {
            // Makes the mask opaque to the compiler, which could otherwise fold the constant table
            // into a single combined test and leave no loop to compare with.
            benchmark::DoNotOptimize(mask);
            if (damage.amount() > 0.0f && (damage.mFlags & mask) != 0)
                ++fired;
        }
        benchmark::DoNotOptimize(fired);
    }
}
BENCHMARK(BM_HeroBaseDealDamageBaseline);

// Counts the hero too: 383 others are spawned around it.
constexpr uint32_t kCrowd = 384;

const Kiv::Gameplay::BuffDescriptor kChampionMarker{"Buff_NarrativeMarker_ChampionEnemy", 0, 1, 0, 0, {}, 0};
const Kiv::Gameplay::BuffDescriptor kContext{"Buff_Vonnel", 0, 1, 0, 0, {}, 0};

struct Crowd {
    Crowd()
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        hero = Kiv::Bench::addCrowdActor({0.0f, 0.0f, 0.0f}, 1);
        if (!hero || !Kiv::Bench::carryBuff(hero, kContext))
            return;
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(hero);
        // The filter is handed no hero, only this context, which is set up from the hero's own
        // buff.
        context.init(set->findByNetId(set->getNetId(hashFnv1a("Buff_Vonnel"))));
        for (uint32_t i = 0; i < kCrowd - 1; ++i) {
            // Rows of 24, 1.2 apart, starting at the hero's own position. Actor 27 is in column 3
            // of row 1, at (3.6, 1.2); being divisible by 3 but not by 5, it is a marked enemy.
            const float x = float(i % 24) * 1.2f, z = float(i / 24) * 1.2f;
            CActor* actor = Kiv::Bench::addCrowdActor({x, 0.0f, z}, i % 5 == 0 ? 1 : 2);
            if (!actor || (i % 3 == 0 && !Kiv::Bench::carryBuff(actor, kChampionMarker)))
                return;
            actors.push_back(actor);
        }
    }
    // The constructor returns at the first failure, so the full count is reached only when every
    // spawn and every marker succeeded.
    bool ready() const { return actors.size() == kCrowd - 1; }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&Kiv::Bench::setCrowdCapacities)};
    CActor* hero = nullptr;
    Kiv::Gameplay::EvalContext context;
    std::vector<CActor*> actors;
};

void BM_CallOutFilter(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    CActor* found[kCrowd];
    for (auto _ : state) {
        // Built anew in each iteration, so the cost of filling in the query is timed along with
        // the search.
        Kiv::Gameplay::ActorQuery query;
        HeroCore::filterNearbyRankedEnemy<HeroCore::kChampion>(crowd.context, query);
        benchmark::DoNotOptimize(Kiv::Gameplay::collectActorsMatching(query, found, kCrowd, nullptr));
    }
}
BENCHMARK(BM_CallOutFilter);

void BM_CallOutFilterBaseline(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    const uint32_t marker = hashFnv1a("Buff_NarrativeMarker_ChampionEnemy");
    CActor* found[kCrowd];
    for (auto _ : state) {
        const Kiv::Math::Vector3 centre = crowd.hero->getPosition();
        uint32_t count = 0;
        for (CActor* actor : crowd.actors) {
            // The cheapest test comes first and the buff lookup last, so few actors reach it. The
            // hero is not in the list and needs no test of its own.
            if (actor->mTeam == crowd.hero->mTeam)
                continue;
            const Kiv::Math::Vector3 p = actor->getPosition();
            const float dx = p.x - centre.x, dz = p.z - centre.z;
            // 121 is 11 squared, which spares a square root; height is ignored and a distance of
            // exactly 11 still counts. Actor 27 gives 12.96 + 1.44 = 14.4 and stays, while actor
            // 12 at x = 14.4 gives 207.36 and is dropped.
            if (dx * dx + dz * dz > 121.0f)
                continue;
            Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(actor);
            if (set && set->hasBuff(marker))
                found[count++] = actor;
        }
        benchmark::DoNotOptimize(count);
        // Keeps the pointer writes into the array from being removed as unused; the count alone
        // would not need them.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CallOutFilterBaseline);

} // namespace
