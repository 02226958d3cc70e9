// One run of a combat-director token dispenser (select one random actor
// carrying the marker buff, give it the token, clear) over 384 actors of
// which 100 carry the marker, against a plain loop over the same actors
// that collects the marker bearers, shuffles them all with the draws the
// dispenser's shuffle makes and keeps the first (checked once to pick the
// dispenser's actor), both without and with giving the picked actor the
// token through its buff set (the fair comparison: the same application);
// the pick alone (no token given) is measured too.
#include "Common/Behaviors/LevelLogic/CombatDirector.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kMarked = 100;
constexpr const char* kMarker = "Buff_Director_AbilityControl_Ultimate_Required";
constexpr const char* kToken = "Buff_Director_AbilityControl_Ultimate_Token";

void setFieldCapacities(ComponentRegistry& registry)
{
    registry.setCapacityOverride(hashFnv1a("CActor"), kActors + 8);
    registry.setCapacityOverride(hashFnv1a("CBuffSet"), kActors + 8);
    registry.setCapacityOverride(hashFnv1a("CBuff"), 2 * kMarked + 64);
    Kiv::Bench::setPlayerCapacity(registry);
}

class DispenserField {
public:
    DispenserField() : mWorld(Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setFieldCapacities))
    {
        if (!Kiv::Testing::loadBuffDescriptors({{kMarker}, {kToken, 0, 1}}))
            std::abort();
        foldBuffDefinitions();
        const auto* marker = static_cast<const BuffDescriptor*>(findNamedDefinition(hashFnv1a(kMarker), "*AllBuffs*"));
        if (!marker)
            std::abort();
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            auto* set = actor ? componentAs<CBuffSet>(createComponent(actor, CBuffSet::sTypeIndex)) : nullptr;
            if (!set)
                std::abort();
            changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            if (i % 4 == 0 && i / 4 < kMarked) {
                BuffApplyArgs args;
                args.mpDescriptor = marker;
                args.mStacks = 1;
                bool created = false;
                set->applyBuff(created, args);
            }
        }
        auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpLogic = level ? componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex)) : nullptr;
        if (!mpLogic)
            std::abort();
        ScratchArena scope;
        ScratchArena::open(&scope, &mpLogic->mArena);
        mpNode = createCallback<LevelLogicCallback_Custom>(mpLogic, 1u);
        SelectActorsParams select;
        select.setCircleFilter(&Kiv::Solvane::CombatDirector::requiredBuffFilterUltimate, 0);
        select.setMaxCount(1);
        select.setRandomOrder();
        ApplyBuffParams apply(hashFnv1a(kToken));
        apply.mDuration = makeFloatValue(30.0f);
        apply.mDurationScale = makeFloatValue(1.0f);
        apply.mStacks = makeIntValue(1);
        apply.mTarget = kLevelTargetSelection;
        Kiv::Solvane::BehaviorList::appendLevelSelectApplyClear(mpNode, select, apply, nullptr);
        // The same pick without the token, to tell the selection from the
        // buff application (a record of its own: the blocks above took
        // theirs).
        mpSelectOnly = createCallback<LevelLogicCallback_Custom>(mpLogic, 2u);
        SelectActorsParams pickOnly;
        pickOnly.setCircleFilter(&Kiv::Solvane::CombatDirector::requiredBuffFilterUltimate, 0);
        pickOnly.setMaxCount(1);
        pickOnly.setRandomOrder();
        mpSelectOnly->mBlocks.append(LevelLogicBlockRegistry::create(hashFnv1a("LB_SelectActorsFromFilter"),
                                                                     "LB_SelectActorsFromFilter", &pickOnly));
        mpSelectOnly->mBlocks.append(
            LevelLogicBlockRegistry::create(hashFnv1a("LB_ClearSelection"), "LB_ClearSelection", nullptr));
        ScratchArena::close(&scope);
    }
    Kiv::Testing::RoleWorld mWorld;
    CLevelLogic* mpLogic = nullptr;
    LevelLogicCallback* mpNode = nullptr;
    LevelLogicCallback* mpSelectOnly = nullptr;
};

void BM_TokenDispenserRun(benchmark::State& state)
{
    DispenserField field;
    const LevelEventArgs args{};
    for (auto _ : state)
        field.mpNode->run(args);
}
BENCHMARK(BM_TokenDispenserRun);

void BM_TokenDispenserSelectionOnly(benchmark::State& state)
{
    DispenserField field;
    const LevelEventArgs args{};
    for (auto _ : state)
        field.mpSelectOnly->run(args);
}
BENCHMARK(BM_TokenDispenserSelectionOnly);

// The bearers the plain loops collect must be the actors the dispenser's
// query matches, in the same order.
bool sameBearers(const std::vector<CActor*>& bearers)
{
    LevelLogicRunContext run;
    ActorQuery query;
    Kiv::Solvane::CombatDirector::requiredBuffFilterUltimate(BlockContextRef(run), query);
    CActor* matched[kActors];
    const uint32_t count = collectActorsMatching(query, matched, kActors, nullptr);
    return count == bearers.size() && std::equal(bearers.begin(), bearers.end(), matched);
}

// The marker's bearers in pool order, as the plain loops collect them.
void collectBearers(std::vector<CActor*>& bearers, uint32_t marker)
{
    static Component* sActors[kActors + 8];
    bearers.clear();
    const uint32_t live = enumerateComponents(sActors, kActors + 8, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < live; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        CBuffSet* set = findBuffSet(actor);
        if (set && set->hasBuff(marker))
            bearers.push_back(actor);
    }
}

// The dispenser's random pick written out: every bearer shuffled, one
// uniform draw per position from the thread's shuffle generator, and the
// first kept; null without bearers.
CActor* shuffledFirst(std::vector<CActor*>& bearers)
{
    const auto count = static_cast<uint32_t>(bearers.size());
    if (count == 0)
        return nullptr;
    std::mt19937& generator = Kiv::Base::shuffleGenerator();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint32_t j = std::uniform_int_distribution<uint32_t>(0, count - 1 - i)(generator);
        if (j != 0)
            std::swap(bearers[i], bearers[i + j]);
    }
    return bearers[0];
}

// Once before timing, from the same seed: the loop collects the query's
// bearers, picks the actor the dispenser gives its token to (the only
// token bearer of a fresh field) and leaves the generator where the
// dispenser left it (the same draws).
bool picksTheDispensersActor(DispenserField& field, uint32_t marker)
{
    constexpr uint32_t kSeed = 20240611;
    std::vector<CActor*> bearers;
    collectBearers(bearers, marker);
    if (!sameBearers(bearers))
        return false;
    Kiv::Base::seedShuffleGenerator(kSeed);
    field.mpNode->run(LevelEventArgs{});
    const std::mt19937 dispensed = Kiv::Base::shuffleGenerator();
    const uint32_t token = hashFnv1a(kToken);
    std::vector<CActor*> given;
    for (CActor* bearer : bearers) {
        if (findBuffSet(bearer)->hasBuff(token))
            given.push_back(bearer);
    }
    Kiv::Base::seedShuffleGenerator(kSeed);
    return given.size() == 1 && shuffledFirst(bearers) == given[0] && Kiv::Base::shuffleGenerator() == dispensed;
}

void BM_PlainMarkerPick(benchmark::State& state)
{
    DispenserField field;
    const uint32_t marker = hashFnv1a(kMarker);
    if (!picksTheDispensersActor(field, marker)) {
        state.SkipWithError("the loop and the dispenser differ in their draws or their pick");
        return;
    }
    std::vector<CActor*> bearers;
    bearers.reserve(kActors);
    for (auto _ : state) {
        collectBearers(bearers, marker);
        benchmark::DoNotOptimize(shuffledFirst(bearers));
    }
}
BENCHMARK(BM_PlainMarkerPick);

void BM_PlainMarkerPickAndToken(benchmark::State& state)
{
    DispenserField field;
    const uint32_t marker = hashFnv1a(kMarker);
    const auto* token = static_cast<const BuffDescriptor*>(findNamedDefinition(hashFnv1a(kToken), "*AllBuffs*"));
    if (!token)
        std::abort();
    if (!picksTheDispensersActor(field, marker)) {
        state.SkipWithError("the loop and the dispenser differ in their draws or their pick");
        return;
    }
    std::vector<CActor*> bearers;
    bearers.reserve(kActors);
    for (auto _ : state) {
        collectBearers(bearers, marker);
        CActor* picked = shuffledFirst(bearers);
        if (!picked)
            continue;
        BuffApplyArgs args;
        args.mpDescriptor = token;
        args.mStacks = 1;
        args.mDuration = 30.0f;
        bool created = false;
        benchmark::DoNotOptimize(findBuffSet(picked)->applyBuff(created, args));
    }
}
BENCHMARK(BM_PlainMarkerPickAndToken);

} // namespace
