// The combat component's phase-6 write-back over 384 idle combatants (no
// pending damage or healing: every component reads its barrier, barrier
// maximum, health and maximum health, finds nothing to write), against a
// plain loop reading and comparing the same attribute values of the same
// attribute sets from arrays. Expected within 2x.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kCombatants = 384;
constexpr uint32_t kWorldBlock = 24u << 20;

void setRoomForTheField(ComponentRegistry& registry)
{
    for (const char* name : {"CActor", "CAttributeSet", "CCombatable"})
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(name), kCombatants);
}

// The combat attributes every combatant starts with (the game's schema,
// these base values).
constexpr uint8_t kCombatIds[] = {0, 1, 5, 6, 18, 19, 22};
constexpr float kCombatValues[] = {100.0f, 100.0f, 0.0f, 0.0f, 20.0f, 1000.0f, 1.0f};

// 384 actors, each with the game's attributes and a linked CCombatable
// whose first write-back is done, in a host world with the game's session.
class CombatField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock)};

public:
    CombatField()
    {
        for (uint32_t i = 0; i < kCombatants; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            auto* attributes = actor ? componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex))
                                     : nullptr;
            auto* combat = actor ? componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex)) : nullptr;
            if (!attributes || !combat)
                std::abort();
            actor->init(1, {float(i), 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            attributes->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);
            for (size_t k = 0; k < sizeof kCombatIds; ++k)
                attributes->setBase(kCombatIds[k], kCombatValues[k]);
            combat->linkAttributeSet();
            CCombatable::applyPending(combat);
            mCombatants[i] = combat;
            mAttributes[i] = attributes;
            mLastHealth[i] = combat->mLastHealth;
            mFlags[i] = getWorldFlags(actor);
        }
    }

    CCombatable* mCombatants[kCombatants];
    CAttributeSet* mAttributes[kCombatants];
    float mLastHealth[kCombatants];
    uint64_t mFlags[kCombatants];
};

void BM_CombatApplyPendingIdle(benchmark::State& state)
{
    CombatField f;
    for (auto _ : state) {
        for (CCombatable* combat : f.mCombatants)
            CCombatable::applyPending(combat);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCombatants);
}
BENCHMARK(BM_CombatApplyPendingIdle);

// The same reads and comparisons, the attribute sets and last healths in
// arrays, no component in between.
void BM_CombatPlainLoop(benchmark::State& state)
{
    CombatField f;
    for (auto _ : state) {
        uint32_t changes = 0;
        for (uint32_t i = 0; i < kCombatants; ++i) {
            const CAttributeSet* attributes = f.mAttributes[i];
            const float barrier = attributes->getValue(18);
            const float newBarrier = std::min(barrier, attributes->getValue(19));
            const AttributeValue* health = attributes->mAttributes.findValue(0);
            float newHealth = std::min(std::max(f.mLastHealth[i], 0.0f), attributes->getValue(1));
            if (f.mFlags[i] & 0x8000)
                newHealth = std::max(newHealth, 1.0f);
            changes += (newBarrier != barrier) + (newHealth != f.mLastHealth[i]) + (health->mCurrent > f.mLastHealth[i]);
        }
        benchmark::DoNotOptimize(changes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCombatants);
}
BENCHMARK(BM_CombatPlainLoop);

} // namespace
