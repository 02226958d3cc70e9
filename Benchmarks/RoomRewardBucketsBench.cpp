// Filling an offer's four main slots (8 candidate selectors per slot, 16
// weighted rewards each, records found in the design pool) against the same
// draws, chance tests and weighted picks over arrays resolved beforehand
// (expected within 3x).
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/DesignData/StartupTypes.h"
#include "Benchmarks/BenchWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/RewardRecords.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Kiv::Solvane;

namespace {

constexpr uint32_t kSlots = 4;
constexpr uint32_t kSelectors = 8;
constexpr uint32_t kEntries = 16;
// Percent. The hand loop draws 1 to 100 and accepts up to 20, so a slot's eight selectors all fail
// with probability 0.8^8, about 0.17, and roughly 3.3 of the four slots get filled.
constexpr int32_t kChance = 20;

// Writes the design records and loads them: 16 rewards shared by 32 selectors (8 for each of 4
// slots), each selector with 16 entries of its own. Records refer to one another by name, so the
// names used here have to agree.
struct BucketWorld {
    BucketWorld()
    {
        using namespace Kiv::Gameplay;
        registerStartupTypes();
        player = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
        Kiv::Testing::DesignImage image;
        for (uint32_t e = 0; e < kEntries; ++e)
            Kiv::Testing::addReward(image, {"Bench_Reward_" + std::to_string(e), "", 3});
        for (uint32_t s = 0; s < kSlots; ++s) {
            std::vector<std::string> names;
            for (uint32_t k = 0; k < kSelectors; ++k) {
                const std::string name = "Bench_Selector_" + std::to_string(s) + "_" + std::to_string(k);
                names.push_back(name);
                // The returned value is the base to which the layout's field offsets are added.
                const uint32_t at = image.record(RewardSelectorLayout::kSize);
                image.i32(at + RewardSelectorLayout::kBaseChance, kChance);
                image.i32(at + RewardSelectorLayout::kHealthAboveAlways, 1000);
                image.i32(at + RewardSelectorLayout::kHealthAboveNever, 1000);
                image.i32(at + RewardSelectorLayout::kEligibility, 5);
                image.i32(at + RewardSelectorLayout::kAlwaysInModeKind, -1);
                image.i32(at + RewardSelectorLayout::kNeverInModeKind, -1);
                std::vector<uint32_t> entries;
                for (uint32_t e = 0; e < kEntries; ++e) {
                    entries.push_back(image.record(RewardSelectorEntryLayout::kSize));
                    // Weights run from 1 to 16 and total 136. The resolved arrays use the same e +
                    // 1, so change both together.
                    image.f32(entries.back() + RewardSelectorEntryLayout::kWeight, float(e + 1));
                    image.text(entries.back() + RewardSelectorEntryLayout::kRewardSymbol,
                               "Bench_Reward_" + std::to_string(e));
                }
                image.list(at + RewardSelectorLayout::kEntries, entries);
                // Registered under the name that the slot record lists below; this is how a slot
                // finds its eight selectors.
                image.symbol(at, "RewardBucket", name);
            }
            const uint32_t slot = image.record(RewardSlotCandidatesLayout::kSize);
            image.names(slot + RewardSlotCandidatesLayout::kSelectors, names);
            // The key must match the symbol pushed on the next line, as buildRewardBuckets is
            // given only these symbols, 0x2000 to 0x2003.
            image.keyed(slot, "RewardSlotSelector", 0x2000 + s);
            symbols.push(0x2000 + s);
        }
        // Comes after the last record has been written. Until then loaded is false, and the
        // benchmark refuses to run if it stays so.
        loaded = image.load();
    }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    Kiv::Gameplay::CActor* player = nullptr;
    RewardList4<uint32_t> symbols;
    bool loaded = false;
};

void BM_RewardBucketsFromTheDesignPool(benchmark::State& state)
{
    BucketWorld scene;
    if (!scene.loaded) {
        state.SkipWithError("design records not loaded");
        return;
    }
    CSolvaneRoomRewardsManager manager;
    // A fixed seed makes runs repeatable; the hand loop starts from the same one.
    std::srand(1);
    for (auto _ : state) {
        // A new record for each iteration, so rewards from one offer don't pile up in the next.
        RoomRewardsData record;
        manager.buildRewardBuckets(scene.player, scene.symbols, record);
        benchmark::DoNotOptimize(record.mRewards.mCount);
    }
}
BENCHMARK(BM_RewardBucketsFromTheDesignPool);

// The lower bound for the manager's work: the same kind of draws with no record lookups, as the
// tables are filled before the timing starts.
void BM_RewardBucketsFromResolvedArrays(benchmark::State& state)
{
    // Chances, running sums and hashes resolved once.
    int32_t chances[kSlots][kSelectors];
    float sums[kSlots][kSelectors][kEntries];
    uint32_t hashes[kEntries];
    for (uint32_t s = 0; s < kSlots; ++s)
        for (uint32_t k = 0; k < kSelectors; ++k) {
            chances[s][k] = kChance;
            float total = 0.0f;
            // Stores the total so far, giving 1, 3, 6 and so on up to 136, so the last element is
            // also the sum of the weights.
            for (uint32_t e = 0; e < kEntries; ++e)
                sums[s][k][e] = total += float(e + 1);
        }
    for (uint32_t e = 0; e < kEntries; ++e)
        hashes[e] = 0x3000 + e;
    std::srand(1);
    for (auto _ : state) {
        RewardList4<uint32_t> rewards;
        std::vector<uint32_t> picked;
        for (uint32_t s = 0; s < kSlots; ++s) {
            int32_t taken = -1;
            // Stops at the first selector whose chance succeeds; later ones use no draw. A slot
            // therefore takes between one and eight chance draws.
            for (uint32_t k = 0; k < kSelectors && taken < 0; ++k)
                if (std::rand() % 100 + 1 <= chances[s][k])
                    taken = int32_t(k);
            // With no selector taken the slot adds nothing, and the weighted draw is skipped too.
            if (taken < 0)
                continue;
            const float* running = sums[s][taken];
            // With a RAND_MAX of 2^31 - 1 this scales the draw to 0 to 136. A draw of 2^30 gives t
            // = 68; the running sums around it are 66 and 78, so entry 11 is picked.
            const float t = running[kEntries - 1] * float(std::rand()) * 0x1p-31f;
            // Starts at the last entry, so pick is a valid index even if the search were to find
            // nothing.
            uint32_t pick = kEntries - 1;
            for (uint32_t e = 0; e < kEntries; ++e)
                if (running[e] >= t) {
                    pick = e;
                    break;
                }
            // A second list beside the rewards. It is created anew in each iteration, so its
            // allocations count towards the baseline's time.
            picked.push_back(hashes[pick]);
            rewards.push(hashes[pick]);
        }
        benchmark::DoNotOptimize(rewards.mCount);
        benchmark::DoNotOptimize(picked.data());
    }
}
BENCHMARK(BM_RewardBucketsFromResolvedArrays);

} // namespace
