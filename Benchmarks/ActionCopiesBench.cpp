// The copy of game actions into the action queue's arena and their disposal
// against copying the same bytes into the same arena with memcpy, for
// 10,000 actions of plain members (values and actor references) per pass.
#include "Common/Actions/ActionCopies.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

constexpr int kActions = 10000;

// The pointers in mActions refer to this object's own members, so a copied PlainActions would
// still point into the one it was copied from.
struct PlainActions {
    ActionSetSimulationSpeed mSpeed{0.5f};
    ActionMarkArtifactSeen mSeen{ActorReference::fromGuid(12), 0x1234u, 1};
    ActionIncPlayerStatField mStat{ActorReference::fromGuid(13), 7u, 2, 9u, 1.5f};
    ActionHeroAccessoryCreate mAccessory{0x55u, ActorReference::fromGuid(14), 1u, 2u, 15u};
    const GameplayAction* mActions[4] = {&mSpeed, &mSeen, &mStat, &mAccessory};
    // Sizes are recorded here because sizeof through a GameplayAction pointer would give the
    // base's size, not that of the concrete action.
    size_t mSizes[4] = {sizeof(mSpeed), sizeof(mSeen), sizeof(mStat), sizeof(mAccessory)};
};

void BM_GameActionCloneDestroy(benchmark::State& state)
{
    ActionQueue::create(true);
    ActionQueue& queue = *ActionQueue::instance();
    PlainActions plain;
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) {
            // The mask cycles through the four actions: i = 5 picks mSeen, and 10,000 steps clone
            // each one 2,500 times.
            GameplayAction* copy = plain.mActions[i & 3]->clone(queue);
            benchmark::DoNotOptimize(copy);
            destroyAction(*copy);
        }
        // Runs once per pass within the timed loop, as in the memcpy benchmark, so both figures
        // carry its cost spread over 10,000 actions.
        ActionQueue::flush();
    }
    state.SetItemsProcessed(state.iterations() * kActions);
    ActionQueue::destroy();
}

void BM_GameActionMemcpyIntoArena(benchmark::State& state)
{
    ActionQueue::create(true);
    PlainActions plain;
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) {
            const size_t bytes = plain.mSizes[i & 3];
            void* memory = ActionQueue::allocate(bytes, 8);
            // Copies the raw object bytes without running a constructor; the result is only handed
            // to DoNotOptimize, never used or destroyed as an action.
            std::memcpy(memory, static_cast<const void*>(plain.mActions[i & 3]), bytes);
            benchmark::DoNotOptimize(memory);
        }
        ActionQueue::flush();
    }
    state.SetItemsProcessed(state.iterations() * kActions);
    ActionQueue::destroy();
}

} // namespace

BENCHMARK(BM_GameActionCloneDestroy);
BENCHMARK(BM_GameActionMemcpyIntoArena);
