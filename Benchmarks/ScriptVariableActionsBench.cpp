// 10,000 integer changes of an actor's script variable executed local-only
// through ActionModifyActorScriptInt (the action queue, the actor lookup, the
// change message and the game event), against calling
// ScriptVariables::applyToTable directly on the same table (the aim: within
// 3x).
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

using namespace Kiv::Gameplay;

namespace {

// Compares two routes for adding 1 to an integer script variable: executing a prepared action on
// an actor, and calling applyToTable on that actor's table. Each benchmark builds its own
// VariableWorld, so neither sees values the other left. Both cycle through the same four keys and
// report changes as items, which makes their rates directly comparable.
constexpr int kChanges = 10000;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kDelta = 1.0f / 60.0f;
constexpr uint32_t kKeys[4] = {Kiv::Base::hashFnv1a("benchA"), Kiv::Base::hashFnv1a("benchB"),
                               Kiv::Base::hashFnv1a("benchC"), Kiv::Base::hashFnv1a("benchD")};

class VariableWorld {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock, false)};

public:
    VariableWorld()
    {
        // The frame values are set before the actor is spawned, so the spawn already sees frame 1
        // and its time step.
        beginWorldFrame(16, 16, 1, kDelta, kDelta);
        mpActor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        // A failed spawn leaves the table null too, so callers need to test only mpTable.
        mpTable = mpActor ? getOrAddScriptMemory(mpActor) : nullptr;
    }
    // The pointers below refer to components of this object's own world, so a copy could outlive
    // what it points to.
    VariableWorld(const VariableWorld&) = delete;
    VariableWorld& operator=(const VariableWorld&) = delete;

    CActor* mpActor = nullptr;
    BehaviorMemory* mpTable = nullptr;
};

void BM_ActorScriptIntThroughAction(benchmark::State& state)
{
    VariableWorld world;
    // Returning here keeps the actions from being built around a null actor.
    if (!world.mpTable) {
        state.SkipWithError("no actor");
        return;
    }
    // One action per key, built once and executed again and again.
    ActionModifyActorScriptInt actions[4] = {{world.mpActor, ScriptVariables::kOpAdd, kKeys[0], 1},
                                             {world.mpActor, ScriptVariables::kOpAdd, kKeys[1], 1},
                                             {world.mpActor, ScriptVariables::kOpAdd, kKeys[2], 1},
                                             {world.mpActor, ScriptVariables::kOpAdd, kKeys[3], 1}};
    for (auto _ : state) {
        for (int i = 0; i < kChanges; ++i) {
            // The mask equals i % 4 because there are four actions: i = 5 picks actions[1]. Each
            // key gets 2,500 of the 10,000 changes per iteration, and the sums carry over, since
            // nothing clears the table between iterations.
            ActionModifyActorScriptInt& action = actions[i & 3];
            action.execute(true);
            benchmark::DoNotOptimize(action.mbChanged);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_ActorScriptIntThroughAction);

void BM_ActorScriptIntApplyDirect(benchmark::State& state)
{
    VariableWorld world;
    if (!world.mpTable) {
        state.SkipWithError("no actor");
        return;
    }
    BehaviorMemory* table = world.mpTable;
    // Hides where the pointer came from, so the compiler cannot specialise the loop for this
    // table.
    benchmark::DoNotOptimize(table);
    for (auto _ : state) {
        for (int i = 0; i < kChanges; ++i) {
            int32_t changed = ScriptVariables::applyToTable(table, ScriptVariables::kOpAdd, kKeys[i & 3], int32_t(1));
            benchmark::DoNotOptimize(changed);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_ActorScriptIntApplyDirect);

} // namespace
