// The boss buff's damage filters: the onPreCalculateDamage pass of 384 hits
// between 16 "Buff_Boss" bearers and 16 team-2 attackers (each boss buff has
// two filtered pre-damage triggers and a damage-instance block each), against
// the same pipeline (the same five held buffs on the bearer) where one
// unfiltered trigger calls a plain function that makes the same comparisons
// and adds the same terms (expected within 2x).
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::DamageRecord;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr int kPairs = 16;
constexpr int kHits = 384;

// The same comparisons as the two filters and the same terms as their blocks.
void plainBossFilter(Kiv::Gameplay::EvalContext& context)
{
    auto* record = const_cast<DamageRecord*>(static_cast<const DamageRecord*>(context.mpDamageRecord));
    CActor* bearer = context.getBearer();
    if (!record || !bearer)
        return;
    auto* source = Kiv::Gameplay::componentAs<CActor>(record->mSource.resolve());
    auto* target = Kiv::Gameplay::componentAs<CActor>(record->mTarget.resolve());
    if (target == bearer && source && source->getTeam() != 1)
        record->mReduction += 0.95f;
    if (source == bearer && target && target->getTeam() != 1)
        record->mPower += 10.0f;
}

// The same bearer as the boss buff makes (its five held buffs), with the
// filters replaced by the plain function.
void buildPlainBoss(Kiv::Gameplay::CBuff* buff)
{
    Kiv::Gameplay::BuffScript* hold = buff->appendOperation();
    hold->addTrigger(Kiv::Gameplay::WhileActiveTrigger());
    for (const char* name : {"Buff_Immovable", "Buff_ActorScaling_BossRadar", "Buff_ActorScaling_PortalsOfPower",
                             "Buff_HandleActorStatsOnDeath", "Buff_EnemyActor"}) {
        const Kiv::Gameplay::ApplyBuffParams record = Kiv::Solvane::Steps::bearerApply(Kiv::Base::hashFnv1a(name));
        hold->addBlocks(Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_ApplyBuff"), &record));
    }
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    script->addTrigger(Kiv::Gameplay::PreDamageTrigger());
    Kiv::Gameplay::CallbackBlockParams record{&plainBossFilter};
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_Callback"), &record));
}
Kiv::Gameplay::BuffDefinitionLink gPlainBoss("Bench_PlainBossFilter", &buildPlainBoss);

std::vector<Kiv::Testing::TestActor> actors()
{
    Kiv::Testing::TestActor boss;
    boss.name = "BenchBoss";
    Kiv::Testing::TestActor attacker;
    attacker.name = "BenchAttacker";
    return {boss, attacker};
}

void runHits(benchmark::State& state, const char* bossBuff)
{
    LifeCycleWorld world(actors(), {"Bench_PlainBossFilter"});
    if (!world.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    std::vector<CActor*> bosses;
    std::vector<CActor*> attackers;
    for (int i = 0; i < kPairs; ++i) {
        bosses.push_back(world.spawn("BenchBoss", {float(i), 0.0f, 0.0f}, 3));
        attackers.push_back(world.spawn("BenchAttacker", {float(i), 0.0f, 2.0f}, 2));
    }
    world.frame();
    for (CActor* boss : bosses)
        if (!LifeCycleWorld::apply(boss, bossBuff)) {
            state.SkipWithError("boss buff not applied");
            return;
        }
    float total = 0.0f;
    for (auto _ : state) {
        for (int hit = 0; hit < kHits; ++hit) {
            const int pair = hit % kPairs;
            DamageRecord record;
            // Every other hit the boss strikes back.
            const bool bossHits = (hit / kPairs) % 2 == 1;
            record.mSource.set(bossHits ? bosses[pair] : attackers[pair]);
            record.mTarget.set(bossHits ? attackers[pair] : bosses[pair]);
            record.mBaseAmount[0] = 100.0f;
            Kiv::Gameplay::prepareStage(record);
            float laneA = 0.0f;
            float laneB = 0.0f;
            Kiv::Gameplay::resolveAmounts(record, laneA, laneB);
            total += laneA;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_BossBuffFilters(benchmark::State& state) { runHits(state, "Buff_Boss"); }
void BM_PlainBossComparisons(benchmark::State& state) { runHits(state, "Bench_PlainBossFilter"); }

BENCHMARK(BM_BossBuffFilters);
BENCHMARK(BM_PlainBossComparisons);

} // namespace
