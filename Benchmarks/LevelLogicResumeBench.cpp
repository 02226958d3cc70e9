// Resuming suspended level-logic runs: a callback node holding 1,000
// suspended runs, each stopped in an LB_Repeat at an "LB_Delay" (the game
// delta stays 0, so every pass suspends again), resumed once per iteration;
// against a plain loop calling the same repeat block's executeWithState on
// the same saved states (the nested list and the delay run as they do in
// the node). Expected within 3x.
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/SuspendedRunPool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kRuns = 1000;

class BenchRepeat : public LB_Repeat {
public:
    using LB_Repeat::executeWithState;
};

// The repeat over the delay, built in storage that the blocks' owner
// destroys without freeing, as an arena would hold them.
struct RepeatOverDelay {
    RepeatOverDelay()
    {
        auto* delay = new (mDelayStorage) LB_Delay();
        setFloatPair(delay->mParams, 1.0f);
        repeat = new (mRepeatStorage) BenchRepeat();
        repeat->mParams.mCount = makeIntValue(3);
        repeat->mParams.mBlocks.append(delay);
    }
    alignas(16) unsigned char mDelayStorage[sizeof(LB_Delay)];
    alignas(16) unsigned char mRepeatStorage[sizeof(BenchRepeat)];
    BenchRepeat* repeat;
};

void BM_ResumeSuspendedRuns(benchmark::State& state)
{
    RepeatOverDelay blocks;
    auto node = std::make_unique<LevelLogicCallback_Custom>(nullptr, 0u);
    node->mBlocks.append(blocks.repeat);
    const LevelEventArgs args;
    for (uint32_t i = 0; i < kRuns; ++i)
        node->run(args);
    if (node->suspendedCount() != kRuns)
        state.SkipWithError("the runs did not suspend");
    for (auto _ : state)
        node->resumeSuspended();
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_ResumeSuspendedRuns);

void BM_PlainExecuteWithState(benchmark::State& state)
{
    RepeatOverDelay blocks;
    // One saved context per run, stopped at the same place: the repeat's
    // state frame first, the nested list and the delay above it.
    std::vector<std::unique_ptr<LevelLogicRunContext>> contexts;
    for (uint32_t i = 0; i < kRuns; ++i) {
        contexts.push_back(std::make_unique<LevelLogicRunContext>());
        contexts.back()->prepareFresh();
        static_cast<LevelLogicBlock*>(blocks.repeat)->execute(*contexts.back());
    }
    for (auto _ : state) {
        for (const auto& context : contexts) {
            context->mCursor = 12; // just past the repeat's frame
            auto* repeatState = std::launder(reinterpret_cast<RepeatState*>(context->mFrames));
            benchmark::DoNotOptimize(blocks.repeat->executeWithState(*context, *repeatState));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRuns);
    blocks.repeat->~BenchRepeat();
}
BENCHMARK(BM_PlainExecuteWithState);

} // namespace
