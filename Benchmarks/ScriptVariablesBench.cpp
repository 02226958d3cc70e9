// Script variables and shot triggers against plain code doing the same work:
// - ScriptVariables::replicationOf over 106 of the game's variables, against
//   std::lower_bound over the same sorted array (expected within 1.2x);
// - ShotTrigger::fire of a three-block list, against calling the three
//   blocks' execute directly (within 2x).
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// ---------------------------------------------------------------- registry

constexpr uint32_t kVariables = 106;

// The first 106 of the game's variables, with flags 0, 1 and 2 in turn.
std::vector<uint32_t> registerVariables()
{
    ScriptVariables::clearRegistry();
    uint32_t count = 0;
    const Kiv::Solvane::GameScriptVariable* variables = Kiv::Solvane::gameScriptVariables(&count);
    std::vector<uint32_t> hashes;
    for (uint32_t i = 0; i < kVariables && i < count; ++i) {
        hashes.push_back(ScriptVariables::registerVariable(variables[i].mpName, variables[i].mType,
                                                           static_cast<uint8_t>(i % 3)));
    }
    return hashes;
}

// The benchmarks' own registry for their run; the game's variables, which
// the process registers once, are put back when the run ends.
struct OwnRegistry {
    ~OwnRegistry()
    {
        ScriptVariables::clearRegistry();
        Kiv::Solvane::registerScriptVariables();
    }
    const std::vector<uint32_t> mHashes = registerVariables();
};

void BM_ReplicationOf(benchmark::State& state)
{
    const OwnRegistry registry;
    const std::vector<uint32_t>& hashes = registry.mHashes;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t hash : hashes)
            sum += ScriptVariables::replicationOf(hash);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReplicationOf);

void BM_ReplicationLowerBound(benchmark::State& state)
{
    const OwnRegistry registry;
    const std::vector<uint32_t>& hashes = registry.mHashes;
    std::vector<uint32_t> sorted = hashes;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint8_t> flags(sorted.size());
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = static_cast<uint8_t>(i % 3);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t hash : hashes) {
            const auto at = std::lower_bound(sorted.begin(), sorted.end(), hash);
            if (at != sorted.end() && *at == hash)
                sum += 0x100u | (flags[static_cast<size_t>(at - sorted.begin())] == 1 ? 1u : 0u);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReplicationLowerBound);

// ---------------------------------------------------------------- shot triggers

class CountingShotBlock : public ShotBlock {
public:
    uint32_t execute(ShotContext&) override
    {
        ++mRuns;
        return 1;
    }
    uint32_t mRuns = 0;
};

struct ThreeBlocks {
    ThreeBlocks()
    {
        for (auto& block : blocks) {
            block = std::make_unique<CountingShotBlock>();
            trigger.mBlocks.append(block.get());
        }
    }
    // The blocks are owned here, not by the trigger's list.
    ~ThreeBlocks() { trigger.mBlocks = BuildingBlockList(); }

    std::unique_ptr<CountingShotBlock> blocks[3];
    ShotTrigger trigger;
    std::unique_ptr<ShotContext> context = std::make_unique<ShotContext>();
};

void BM_ShotTriggerFire(benchmark::State& state)
{
    ThreeBlocks fixture;
    for (auto _ : state)
        fixture.trigger.fire(*fixture.context);
    benchmark::DoNotOptimize(fixture.blocks[2]->mRuns);
}
BENCHMARK(BM_ShotTriggerFire);

void BM_ShotBlocksDirect(benchmark::State& state)
{
    ThreeBlocks fixture;
    ShotBlock* blocks[3] = {fixture.blocks[0].get(), fixture.blocks[1].get(), fixture.blocks[2].get()};
    for (auto _ : state) {
        for (ShotBlock* block : blocks) {
            benchmark::DoNotOptimize(block);
            block->execute(*fixture.context);
        }
    }
    benchmark::DoNotOptimize(fixture.blocks[2]->mRuns);
}
BENCHMARK(BM_ShotBlocksDirect);

} // namespace
