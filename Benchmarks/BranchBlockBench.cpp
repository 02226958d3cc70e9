// A buff's branching block: "BB_If" executing with a trivial condition and
// four blocks in each list, against the same condition and the four blocks'
// executes called directly, in the same run. Expected within 1.5x.
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

using namespace Kiv::Gameplay;

namespace {

class Always : public BlockCondition {
public:
    bool evaluate(EvalContext&) override { return mbOn; }
    bool mbOn = true;
};

class CountingBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext&) override
    {
        ++mCount;
        return 1;
    }
    uint64_t mCount = 0;
};

// The blocks of both lists, in storage the branching block destroys
// without freeing, as an arena would hold them.
struct Branch {
    Branch()
    {
        block = new (mBranchStorage) BB_If();
        block->mParams.mpCondition = &condition;
        for (int i = 0; i < 4; ++i) {
            thenBlocks[i] = new (mStorage[i]) CountingBlock();
            block->mParams.mThen.append(thenBlocks[i]);
            block->mParams.mElse.append(new (mStorage[4 + i]) CountingBlock());
        }
    }
    ~Branch() { block->~BB_If(); }

    Always condition;
    alignas(16) unsigned char mBranchStorage[sizeof(BB_If)];
    alignas(16) unsigned char mStorage[8][sizeof(CountingBlock)];
    BB_If* block;
    CountingBlock* thenBlocks[4];
};

void BM_BranchBlockExecute(benchmark::State& state)
{
    Branch branch;
    auto* context = new EvalContext();
    for (auto _ : state) {
        branch.block->execute(*context);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(branch.thenBlocks[0]->mCount);
    delete context;
}
BENCHMARK(BM_BranchBlockExecute);

void BM_BranchDirectCalls(benchmark::State& state)
{
    Branch branch;
    auto* context = new EvalContext();
    BlockCondition* condition = &branch.condition;
    BuildingBlock* blocks[4] = {branch.thenBlocks[0], branch.thenBlocks[1], branch.thenBlocks[2],
                                branch.thenBlocks[3]};
    benchmark::DoNotOptimize(condition);
    benchmark::DoNotOptimize(blocks);
    for (auto _ : state) {
        if (condition->evaluate(*context)) {
            for (BuildingBlock* block : blocks)
                block->execute(*context);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(branch.thenBlocks[0]->mCount);
    delete context;
}
BENCHMARK(BM_BranchDirectCalls);

} // namespace
