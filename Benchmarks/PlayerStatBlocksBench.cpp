// The statistic block over a selection of four players against executing
// the four statistic actions directly with the same values (expected within
// 1.5x).
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Benchmarks/BenchWorld.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Kiv::Solvane;

namespace {

constexpr uint32_t kPlayers = 4;
constexpr uint32_t kStat = 7;
constexpr uint32_t kKey = 0x99;

// The world is declared first, so it is built before the run context and the block and torn down
// after them. The constructor body spawns the players once the other members exist.
struct StatWorld {
    StatWorld()
    {
        using namespace Kiv::Gameplay;
        for (auto*& player : players) {
            player = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
            createComponent(player, CPlayerInfo::sTypeIndex);
            run->mSelection.add(player);
        }
        // The block takes its key and its amount as integer values, while the direct action takes
        // kKey and 1.0f. Statistic 7, index 0, key 0x99 and an increase of 1 must stay equal on
        // both sides or the times stop being comparable.
        block.mParams.make(kStat, 0, makeIntValue(int32_t(kKey))).setSecondSource(makeIntValue(1));
    }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    Kiv::Gameplay::CActor* players[kPlayers] = {};
    std::unique_ptr<Kiv::Gameplay::LevelLogicRunContext> run = std::make_unique<Kiv::Gameplay::LevelLogicRunContext>();
    LB_IncPlayerStat block;
};

void BM_IncPlayerStatBlockOverFourPlayers(benchmark::State& state)
{
    StatWorld scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.block.execute(*scene.run));
}
BENCHMARK(BM_IncPlayerStatBlockOverFourPlayers);

void BM_IncPlayerStatActionsDirect(benchmark::State& state)
{
    StatWorld scene;
    for (auto _ : state) {
        for (Kiv::Gameplay::CActor* player : scene.players)
            ActionIncPlayerStatField(ActorRef(player), kStat, 0, kKey, 1.0f).execute(false);
        // The result of execute is dropped here, so the clobber makes the compiler treat the
        // actions' writes as observed. One iteration covers four actions, matching one run of the
        // block over its selection.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IncPlayerStatActionsDirect);

} // namespace
