// The block runtime against plain code doing the same work:
// - BlockList::run over 64 trivial level-logic blocks, against a loop that
//   calls the same virtual execute on the same blocks (expected within 2x);
// - a block registry's create lookup over 79 names, against
//   std::unordered_map<uint32_t, F>::find on the same keys (within 1.2x);
// - collectActorsMatching over 384 actors, against a loop that applies the
//   same filter to the same actor array (within 1.5x).
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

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
        ++mRuns;
        return kBlockDone;
    }
    uint32_t mRuns = 0;
};

constexpr uint32_t kListBlocks = 64;

struct TrivialList {
    TrivialList()
    {
        for (uint32_t i = 0; i < kListBlocks; ++i) {
            blocks.push_back(std::make_unique<CountingBlock>());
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

LevelLogicBlock* shareBlock(const void*) { return &gSharedBlock; }

constexpr uint32_t kNames = 79;

std::vector<uint32_t> blockNameHashes()
{
    std::vector<uint32_t> hashes;
    for (uint32_t i = 0; i < kNames; ++i)
        hashes.push_back(Kiv::Base::hashFnv1a(("LB_Block" + std::to_string(i)).c_str()));
    return hashes;
}

void BM_RegistryCreate(benchmark::State& state)
{
    const std::vector<uint32_t> hashes = blockNameHashes();
    LevelLogicBlockRegistry::clear();
    for (uint32_t hash : hashes)
        LevelLogicBlockRegistry::registerFactory(hash, &shareBlock);
    for (auto _ : state) {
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
            benchmark::DoNotOptimize(found != map.end() ? found->second(nullptr) : nullptr);
        }
    }
}
BENCHMARK(BM_UnorderedMapCreate);

// ---------------------------------------------------------------- actor collection

constexpr uint32_t kActors = 384;
constexpr uint32_t kWorldBlock = 24u << 20;

// 384 live actors of two teams scattered over 100 x 100, and the query of
// the enemies of the first within 30 of the centre.
class ActorCrowd {
public:
    ActorCrowd()
    {
        initGameplayWorld(kWorldBlock, &registerGameplayComponents, false, 0, 0);
        uint32_t seed = 777;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f * 100.0f;
        };
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            if (!actor)
                break;
            actor->init(1, {next(), 0.0f, next()}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
            actor->mTeam = static_cast<uint8_t>(1 + i % 2);
            changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            if (!mpReference)
                mpReference = actor;
        }
        mQuery.setCircle({50.0f, 0.0f, 50.0f}, 30.0f);
        mQuery.setTeamRelations(false, true, false, mpReference);
    }
    ~ActorCrowd()
    {
        resetWorld();
        shutdownGameplayWorld();
    }

    CActor* mpReference = nullptr;
    ActorQuery mQuery;
};

uint32_t filterLoop(const ActorQuery& query, CActor** out, uint32_t maximum)
{
    static Component* sActors[kActors];
    const uint32_t live = enumerateComponents(sActors, kActors, CActor::sTypeIndex, false);
    uint32_t count = 0;
    for (uint32_t i = 0; i < live && count < maximum; ++i) {
        auto* actor = static_cast<CActor*>(sActors[i]);
        if (query.matches(actor))
            out[count++] = actor;
    }
    return count;
}

void BM_CollectActorsMatching384(benchmark::State& state)
{
    ActorCrowd crowd;
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = collectActorsMatching(crowd.mQuery, out, kActors, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
    if (found != filterLoop(crowd.mQuery, out, kActors))
        state.SkipWithError("the collection and the loop disagree");
}
BENCHMARK(BM_CollectActorsMatching384);

void BM_FilterLoop384(benchmark::State& state)
{
    ActorCrowd crowd;
    CActor* out[kActors];
    uint32_t found = 0;
    for (auto _ : state) {
        found = filterLoop(crowd.mQuery, out, kActors);
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches"] = found;
}
BENCHMARK(BM_FilterLoop384);

} // namespace
