// 384 enemies carrying "Buff_Currency_GrantOnDeath" die in one frame, each
// killed by a hero of a party of two (a sure common-coin drop, so every
// death selects the party and applies the coins to both), against a plain
// loop that makes the same decisions (the chance roll, the killer's team,
// the party query) and the same applications. Expected within 2x. The
// engine still delivers every death to every carrier's buff (384 x 384
// handler runs per frame, all but one stopped by the trigger's filter),
// which the plain loop does not pay.
//
// A coin buff ends as soon as it is applied and stays in its set until the
// frame's sweep; each iteration is one frame, so the sweep follows it
// (untimed), after checking that every death paid both heroes.
#include "Common/Behaviors/LevelLogic/CurrencyGrant.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ActorQuery;
using Kiv::Gameplay::CActor;

namespace {

constexpr uint32_t kEnemies = 384;
constexpr uint32_t kHeroes = 2;

void setCrowdCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const char* type : {"CActor", "CBuffSet", "CBuff"})
        registry.setCapacityOverride(hashFnv1a(type), 2048);
    Kiv::Bench::setPlayerCapacity(registry);
}

const Kiv::Gameplay::BuffDescriptor* descriptorOf(const char* name)
{
    return static_cast<const Kiv::Gameplay::BuffDescriptor*>(
        Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
}

struct Battle {
    Battle()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : {"Buff_Currency_GrantOnDeath", "Buff_Currency_Gained_FromCommon", "Buff_Vonnel"})
            descriptors.push_back({name, 0, 9, true});
        if (!Kiv::Testing::loadBuffDescriptors(descriptors))
            return;
        Kiv::Gameplay::foldBuffDefinitions();
        for (uint32_t i = 0; i < kHeroes; ++i) {
            CActor* hero = spawn(1);
            if (!hero || !apply(hero, "Buff_Vonnel", 0.0f, 0.0f))
                return;
            Kiv::Gameplay::changeWorldFlags(hero, ActorQuery::kStateFlag0, true);
            heroes.push_back(hero);
        }
        for (uint32_t i = 0; i < kEnemies; ++i) {
            CActor* enemy = spawn(2);
            if (!enemy || !apply(enemy, "Buff_Currency_GrantOnDeath", 10.0f, 1.0f))
                return;
            enemies.push_back(enemy);
        }
    }
    CActor* spawn(uint8_t team)
    {
        using namespace Kiv::Gameplay;
        auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor || !createComponent(actor, CBuffSet::sTypeIndex))
            return nullptr;
        actor->mTeam = team;
        changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
        return actor;
    }
    static bool apply(CActor* actor, const char* name, float amount, float chance)
    {
        const Kiv::Gameplay::BuffDescriptor* descriptor = descriptorOf(name);
        if (!descriptor)
            return false;
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = 1;
        args.mFloatParam1 = amount;
        args.mFloatParam2 = chance;
        bool created = false;
        return Kiv::Gameplay::findBuffSet(actor)->applyBuff(created, args) != nullptr;
    }
    bool ready() const { return heroes.size() == kHeroes && enemies.size() == kEnemies; }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setCrowdCapacities)};
    std::vector<CActor*> heroes;
    std::vector<CActor*> enemies;
};

// The frame's end for the heroes: their ended coin buffs swept and freed.
// False unless each hero got exactly one application per death.
bool endFrame(Battle& battle)
{
    bool paid = true;
    for (CActor* hero : battle.heroes) {
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(hero);
        uint32_t ended = 0;
        for (Kiv::Gameplay::CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
            ended += buff->isActive() ? 0 : 1;
        paid = paid && ended == kEnemies;
        Kiv::Gameplay::CBuffSet::update(set);
    }
    Kiv::Gameplay::processPendingDestroys(Kiv::Gameplay::getComponentType(Kiv::Gameplay::CBuff::sTypeIndex));
    return paid;
}

void BM_CurrencyGrantDeaths(benchmark::State& state)
{
    Battle battle;
    if (!battle.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    for (auto _ : state) {
        for (uint32_t i = 0; i < kEnemies; ++i)
            Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnActorDeath, battle.enemies[i],
                                             battle.heroes[i % kHeroes], int32_t(0), 0.0f,
                                             static_cast<const void*>(nullptr));
        state.PauseTiming();
        if (!endFrame(battle))
            state.SkipWithError("a death did not pay both heroes");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnemies);
}
BENCHMARK(BM_CurrencyGrantDeaths);

void BM_CurrencyGrantPlainLoop(benchmark::State& state)
{
    Battle battle;
    if (!battle.ready()) {
        state.SkipWithError("world not ready");
        return;
    }
    Kiv::Gameplay::ApplyBuffParams coins("Buff_Currency_Gained_FromCommon");
    coins.mDuration = Kiv::Gameplay::makeFloatValue(0.1f);
    coins.mStacks = Kiv::Gameplay::makeIntValue(1);
    coins.mTarget = Kiv::Gameplay::kTargetsSelection;
    const CurrencyGrant::Grant grant = CurrencyGrant::grantFor(10.0f, 1.0f, 0, 0.0f, 1.0f);
    coins.mIntParam1 = Kiv::Gameplay::makeIntValue(grant.mCommonCoins);
    std::vector<Kiv::Gameplay::CBuff*> grants;
    for (CActor* enemy : battle.enemies) {
        Kiv::Gameplay::CBuffSet* set = Kiv::Gameplay::findBuffSet(enemy);
        grants.push_back(set->findByNetId(set->getNetId(hashFnv1a("Buff_Currency_GrantOnDeath"))));
    }
    CActor* found[kHeroes + 1];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kEnemies; ++i) {
            CActor* enemy = battle.enemies[i];
            CActor* killer = battle.heroes[i % kHeroes];
            Kiv::Gameplay::EvalContext context;
            context.init(grants[i]);
            context.mpFirstActor = enemy;
            context.mpSecondActor = killer;
            if (!Kiv::Gameplay::ChanceCondition::roll(grant.mChance) || killer->mTeam != 1)
                continue;
            ActorQuery query;
            ActorQueryPresets::allHeroes(Kiv::Gameplay::BlockContextRef(context), query);
            const uint32_t count = Kiv::Gameplay::collectActorsMatching(query, found, kHeroes + 1, nullptr);
            for (uint32_t h = 0; h < count; ++h)
                coins.applyTo(context, found[h], 0, 0, nullptr, true, 0);
        }
        state.PauseTiming();
        if (!endFrame(battle))
            state.SkipWithError("a death did not pay both heroes");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnemies);
}
BENCHMARK(BM_CurrencyGrantPlainLoop);

} // namespace
