// The block runtime against plain code doing the same work:
// - BlockList::run over 64 trivial level-logic blocks, against a loop that
//   calls the same virtual execute on the same blocks (expected within 2x);
// - a block registry's create lookup over 79 names, against
//   std::unordered_map<uint32_t, F>::find on the same keys (within 1.2x).
// Actor collection is measured in ActorQueryBench.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// ---------------------------------------------------------------- block lists

class CountingBlock : public LevelLogicBlock {
public:
    uint32_t execute(LevelLogicRunContext&) override
    {
        // Both list benchmarks reach this through the virtual call, and the counter gives each
        // call a small write to do.
        ++mRuns;
        // The result must be one that stopsList lets pass; otherwise the plain loop would end
        // after the first of the 64 blocks.
        return kBlockDone;
    }
    uint32_t mRuns = 0;
};

constexpr uint32_t kListBlocks = 64;

// Owns the blocks and links them into the list, which is handed raw pointers only, so both have to
// live and die together in one fixture.
struct TrivialList {
    TrivialList()
    {
        for (uint32_t i = 0; i < kListBlocks; ++i) {
            blocks.push_back(std::make_unique<CountingBlock>());
            // The list links the blocks themselves. Each has its own heap allocation, so its
            // address holds when the vector grows.
            list.append(blocks.back().get());
        }
        context->prepareFresh();
    }
    std::vector<std::unique_ptr<CountingBlock>> blocks;
    BuildingBlockList list;
    std::unique_ptr<LevelLogicRunContext> context = std::make_unique<LevelLogicRunContext>();
};

void BM_BlockListRun(benchmark::State& state)
{
    TrivialList fixture;
    for (auto _ : state) {
        // Prepared anew for each pass, inside the timed loop, so this row's time includes it; the
        // plain loop keeps using the context the constructor prepared.
        fixture.context->prepareFresh();
        benchmark::DoNotOptimize(BlockList::run(fixture.list, *fixture.context));
    }
}
BENCHMARK(BM_BlockListRun);

void BM_PlainVirtualLoop(benchmark::State& state)
{
    TrivialList fixture;
    for (auto _ : state) {
        uint32_t result = kBlockDone;
        for (BuildingBlock* block = fixture.list.mpFirst; block; block = block->mpNext) {
            // The cast is unchecked: it holds because the fixture appends nothing but
            // CountingBlocks, which are LevelLogicBlocks.
            result = static_cast<LevelLogicBlock*>(block)->execute(*fixture.context);
            if (stopsList(result))
                break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PlainVirtualLoop);

// ---------------------------------------------------------------- registries

LevelLogicBlock gSharedBlock;

// Hands out the one static block for every name, so no allocation enters either row's time.
// Callers must not delete it.
LevelLogicBlock* shareBlock(const void*) { return &gSharedBlock; }

constexpr uint32_t kNames = 79;

std::vector<uint32_t> blockNameHashes()
{
    std::vector<uint32_t> hashes;
    // Names run from LB_Block0 to LB_Block78, so both rows look up the same hashes in the same
    // order.
    for (uint32_t i = 0; i < kNames; ++i)
        hashes.push_back(Kiv::Base::hashFnv1a(("LB_Block" + std::to_string(i)).c_str()));
    return hashes;
}

void BM_RegistryCreate(benchmark::State& state)
{
    const std::vector<uint32_t> hashes = blockNameHashes();
    // The registry is static and the library may call this function several times while it settles
    // the iteration count, so it is cleared before registering and again at the end.
    LevelLogicBlockRegistry::clear();
    for (uint32_t hash : hashes)
        LevelLogicBlockRegistry::registerFactory(hash, &shareBlock);
    for (auto _ : state) {
        // One iteration is 79 lookups: a reported 790 ns would mean 10 ns for each.
        for (uint32_t hash : hashes)
            benchmark::DoNotOptimize(LevelLogicBlockRegistry::create(hash, nullptr, nullptr));
    }
    LevelLogicBlockRegistry::clear();
}
BENCHMARK(BM_RegistryCreate);

void BM_UnorderedMapCreate(benchmark::State& state)
{
    const std::vector<uint32_t> hashes = blockNameHashes();
    std::unordered_map<uint32_t, LevelLogicBlockFactory> map;
    for (uint32_t hash : hashes)
        map.emplace(hash, &shareBlock);
    for (auto _ : state) {
        for (uint32_t hash : hashes) {
            auto found = map.find(hash);
            // Calls the factory it found, so the row times a whole create and not the find alone.
            // All hashes were inserted above, so the null branch only guards the dereference.
            benchmark::DoNotOptimize(found != map.end() ? found->second(nullptr) : nullptr);
        }
    }
}
BENCHMARK(BM_UnorderedMapCreate);

} // namespace
