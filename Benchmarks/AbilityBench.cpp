// The phase-3 update of 2,304 idle abilities and their 2,304 full charges
// (the game's pools), against a plain loop doing the same state read and
// float compare over arrays (expected within 2x), and against the same plain
// loop reading the fields in place in the components (the pools' memory
// without the phase's calls).
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kAbilities = 2304;
constexpr uint32_t kWorldBlock = 64u << 20;
constexpr float kDelta = 1.0f / 60.0f;

void setAbilityPools(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CAbility"), kAbilities);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CAbilityCharge"), kAbilities);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActorSet"), kAbilities);
}

// Every ability ready with a private charge at its maximum that recharges
// gradually: the update of each has something to look at and nothing to do.
AbilityDefinition idleDefinition()
{
    AbilityDefinition definition{};
    definition.mpName = "BenchIdle";
    definition.mCharge.mMaxCharges = 2.0f;
    definition.mCharge.mRechargeDuration = 4.0f;
    definition.mCharge.mRefillAmount = 1.0f;
    return definition;
}

const AbilityDefinition kIdle = idleDefinition();

// The abilities, each below a holder of its own (their charges go next to
// them); false when the pools are too small.
bool makeAbilities(benchmark::State& state)
{
    for (uint32_t i = 0; i < kAbilities; ++i) {
        Component* holder = spawnComponent(CActorSet::sTypeIndex, nullptr);
        auto* ability = holder ? static_cast<CAbility*>(createComponent(holder, CAbility::sTypeIndex)) : nullptr;
        if (!ability) {
            state.SkipWithError("ability pools too small");
            return false;
        }
        ability->initFromDefinition(&kIdle, i + 1);
        if (!ability->getCharge()) {
            state.SkipWithError("charge pool too small");
            return false;
        }
    }
    return true;
}

// The host world the abilities live in (engine pieces only: no session),
// made before and torn down after each run.
Kiv::Testing::RoleWorldOptions runWorldOptions()
{
    return Kiv::Bench::worldOptions(&setAbilityPools, kWorldBlock, false);
}

void BM_AbilityAndChargePhase3(benchmark::State& state)
{
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, runWorldOptions()};
    if (makeAbilities(state)) {
        ComponentType* abilities = getComponentType(CAbility::sTypeIndex);
        ComponentType* charges = getComponentType(CAbilityCharge::sTypeIndex);
        uint64_t frame = getFrameNumber();
        for (auto _ : state) {
            beginWorldFrame(16, 16, ++frame, kDelta, kDelta);
            runPhase(abilities, 3);
            runPhase(charges, 3);
        }
        state.SetItemsProcessed(state.iterations() * kAbilities * 2);
    }
}
BENCHMARK(BM_AbilityAndChargePhase3);

void BM_PlainCompareInTheComponents(benchmark::State& state)
{
    std::vector<CAbility*> abilities;
    std::vector<CAbilityCharge*> charges;
    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, runWorldOptions()};
    if (makeAbilities(state)) {
        ComponentType* type = getComponentType(CAbility::sTypeIndex);
        const uint16_t* slots = type->mpSlotList + type->firstUsedPosition();
        for (uint32_t i = 0; i < type->used(); ++i) {
            auto* ability = static_cast<CAbility*>(type->instanceAt(slots[i]));
            if (ability->getCharge()) {
                abilities.push_back(ability);
                charges.push_back(ability->getCharge());
            }
        }
        for (auto _ : state) {
            uint32_t running = 0;
            for (CAbility* ability : abilities)
                running += ability->mStateIndex == CAbility::kStateRunning ? 1u : 0u;
            uint32_t recharging = 0;
            for (CAbilityCharge* charge : charges)
                recharging += charge->mCharges != charge->mpDefinition->mMaxCharges ? 1u : 0u;
            benchmark::DoNotOptimize(running);
            benchmark::DoNotOptimize(recharging);
        }
        state.SetItemsProcessed(state.iterations() * kAbilities * 2);
    }
}
BENCHMARK(BM_PlainCompareInTheComponents);

// The same work with nothing around it: a state byte compared with the
// running state and a count compared with its maximum, per element.
void BM_PlainStateAndChargeCompare(benchmark::State& state)
{
    std::vector<uint8_t> states(kAbilities, CAbility::kStateReady);
    std::vector<float> counts(kAbilities, 2.0f);
    std::vector<float> maxima(kAbilities, 2.0f);
    uint64_t frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++frame);
        uint32_t running = 0;
        for (uint32_t i = 0; i < kAbilities; ++i)
            running += states[i] == CAbility::kStateRunning ? 1u : 0u;
        uint32_t recharging = 0;
        for (uint32_t i = 0; i < kAbilities; ++i)
            recharging += counts[i] != maxima[i] ? 1u : 0u;
        benchmark::DoNotOptimize(running);
        benchmark::DoNotOptimize(recharging);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAbilities * 2);
}
BENCHMARK(BM_PlainStateAndChargeCompare);

} // namespace
