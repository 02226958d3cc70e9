// A player's tags against the plain work they wrap:
// - collecting the held tags (the tag manager found among the player's
//   children, 143 counters scanned) against scanning a plain array of 143
//   counters held here (expected within 1.5x);
// - the tag messages of a grant that replaces 8 held powers, sent to the
//   player's children, against calling the tag manager's message handler
//   directly with the same messages (within 2x).
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Benchmarks/BenchWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Testing/RewardRecords.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Kiv::Solvane;

namespace {

constexpr uint32_t kHeldPowers = 8;

// A player actor with the children a hero carries, the tag manager after
// the others, and every fourth tag held.
struct TagWorld {
    TagWorld()
    {
        using namespace Kiv::Gameplay;
        player = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        createComponent(player, CPlayerInfo::sTypeIndex);
        createComponent(player, CBuffSet::sTypeIndex);
        createComponent(player, CAttributeSet::sTypeIndex);
        tags = componentAs<CSolvaneTagManager>(createComponent(player, CSolvaneTagManager::sTypeIndex));
        for (uint32_t tag = 0; tag < CSolvaneTagManager::kTagCount; tag += 4) {
            tags->mCounters[tag] = 1;
            plain[tag] = 1;
        }
        // Powers 0 to 7 each grant their own tag; the new power grants
        // them all back, so every round leaves the counters as they were.
        registerStartupTypes();
        Kiv::Testing::DesignImage image;
        Kiv::Testing::TestReward grant{"Bench_Grant", "Buff_Bench_Grant"};
        for (uint32_t i = 0; i < kHeldPowers; ++i) {
            const std::string symbol = "Bench_Held_" + std::to_string(i);
            Kiv::Testing::addReward(image, {symbol, "Buff_" + symbol, 1, 0, 0, {int32_t(100 + i)}});
            grant.granted.push_back(int32_t(100 + i));
        }
        Kiv::Testing::addReward(image, grant);
        loaded = image.load();
        for (uint32_t i = 0; i < kHeldPowers; ++i)
            held.push_back(
                RewardDefinitionView::find(Kiv::Base::hashFnv1a(("Bench_Held_" + std::to_string(i)).c_str())));
        granted = RewardDefinitionView::find(Kiv::Base::hashFnv1a("Bench_Grant"));
    }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    Kiv::Gameplay::CActor* player = nullptr;
    CSolvaneTagManager* tags = nullptr;
    int32_t plain[CSolvaneTagManager::kTagCount] = {};
    std::vector<RewardDefinitionView> held;
    RewardDefinitionView granted;
    bool loaded = false;
};

void BM_HeldTagsFromTheTagManager(benchmark::State& state)
{
    TagWorld scene;
    int32_t out[CSolvaneTagManager::kTagCount];
    for (auto _ : state) {
        const CSolvaneTagManager* tags = CSolvaneTagManager::findOn(scene.player);
        benchmark::DoNotOptimize(tags ? tags->collectHeld(out) : 0u);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HeldTagsFromTheTagManager);

void BM_HeldTagsFromAPlainArray(benchmark::State& state)
{
    TagWorld scene;
    int32_t out[CSolvaneTagManager::kTagCount];
    benchmark::DoNotOptimize(out);
    const int32_t* counters = scene.plain;
    benchmark::DoNotOptimize(counters);
    for (auto _ : state) {
        uint32_t held = 0;
        for (uint32_t tag = 0; tag < CSolvaneTagManager::kTagCount; ++tag)
            if (counters[tag] > 0)
                out[held++] = int32_t(tag);
        benchmark::DoNotOptimize(held);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HeldTagsFromAPlainArray);

void BM_GrantTagMessagesToChildren(benchmark::State& state)
{
    TagWorld scene;
    if (!scene.loaded || !scene.granted.isValid()) {
        state.SkipWithError(scene.loaded ? "rewards not found" : "rewards not loaded");
        return;
    }
    for (auto _ : state) {
        for (const RewardDefinitionView& reward : scene.held)
            Kiv::Gameplay::sendToChildren(scene.player, CSolvaneTagManager::kMsgPowerReplaced, reward.data());
        Kiv::Gameplay::sendToChildren(scene.player, CSolvaneTagManager::kMsgPowerGranted, scene.granted.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GrantTagMessagesToChildren);

void BM_GrantTagHandlersDirect(benchmark::State& state)
{
    TagWorld scene;
    if (!scene.loaded || !scene.granted.isValid()) {
        state.SkipWithError(scene.loaded ? "rewards not found" : "rewards not loaded");
        return;
    }
    for (auto _ : state) {
        for (const RewardDefinitionView& reward : scene.held)
            CSolvaneTagManager::onMessage(scene.tags, CSolvaneTagManager::kMsgPowerReplaced, reward.data());
        CSolvaneTagManager::onMessage(scene.tags, CSolvaneTagManager::kMsgPowerGranted, scene.granted.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GrantTagHandlersDirect);

} // namespace
