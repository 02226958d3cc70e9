// The world's phase dispatch (phases 4 and 6 over every registered type, in
// registration order) over 384 actors set up as the game sets them up
// (fighter attributes, a visibility group, a linked CCombatable), against a
// plain loop calling the same per-instance updates (the combat state and
// the pending write-back) on the same components from an array. Expected
// within 2x.
#include "Common/Helpers/ActorSetup.h"
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/MatchSetup.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 40u << 20;

class MatchField {
public:
    MatchField()
    {
        CVisibility::resetGroupAllocator();
        // The session installs the game's attribute schema the fighters use.
        mWorld.emplace(Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock));
        Kiv::Solvane::ActorSetupDefinition definition;
        definition.mpNavMeshName = "BenchFloor";
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor || !Kiv::Testing::equipFighter(actor))
                std::abort();
            actor->init(1, {float(i), 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            if (!Kiv::Solvane::ActorSetup::setUp(actor, definition).mbLinked)
                std::abort();
            mCombatants[i] = findChild<CCombatable>(actor);
            CCombatable::applyPending(mCombatants[i]);
        }
    }
    ~MatchField()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        // The world goes before the group allocator is reset.
        mWorld.reset();
        CVisibility::resetGroupAllocator();
    }

    std::optional<Kiv::Testing::RoleWorld> mWorld;
    CCombatable* mCombatants[kActors] = {};
};

void BM_MatchPhaseDispatch(benchmark::State& state)
{
    MatchField f;
    const ComponentTypeTable table = getComponentTypes();
    for (auto _ : state) {
        for (uint32_t i = 0; i < table.mCount; ++i)
            runPhase(&table.mpTypes[i], 4);
        for (uint32_t i = 0; i < table.mCount; ++i)
            runPhase(&table.mpTypes[i], 6);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kActors);
}
BENCHMARK(BM_MatchPhaseDispatch);

void BM_MatchPlainLoop(benchmark::State& state)
{
    MatchField f;
    for (auto _ : state) {
        for (CCombatable* combat : f.mCombatants)
            CCombatable::updateState(combat);
        for (CCombatable* combat : f.mCombatants)
            CCombatable::applyPending(combat);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kActors);
}
BENCHMARK(BM_MatchPlainLoop);

} // namespace
