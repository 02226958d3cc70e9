#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ShuffleInts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace Kiv::Solvane;

// Each thread has its own engine of each copy: shuffles on workers need no
// lock and never move the engine of the thread that seeded its own.
TEST(ShuffleIntsConcurrency, EveryThreadHasItsOwnEngine)
{
    ShuffleEngine<FlowShuffle>::seedForTest(77);
    constexpr int kThreads = 4;
    std::vector<std::vector<int32_t>> results(kThreads);
    std::vector<uint32_t> firstOutputs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &results, &firstOutputs] {
            // Seeded from the random device on this thread's first use.
            firstOutputs[t] = static_cast<uint32_t>(ShuffleEngine<RewardShuffle>::engine()());
            std::vector<int32_t> values(200);
            std::iota(values.begin(), values.end(), 0);
            for (int round = 0; round < 50; ++round)
                shuffleInts<FlowShuffle>(values.data(), values.data() + values.size());
            // A thread that seeds its own engine sees the seed's sequence.
            ShuffleEngine<FlowShuffle>::seedForTest(static_cast<uint32_t>(t));
            const bool seeded = ShuffleEngine<FlowShuffle>::engine()() == std::mt19937(static_cast<uint32_t>(t))();
            results[t] = seeded ? values : std::vector<int32_t>{};
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<int32_t>& values : results) {
        ASSERT_EQ(values.size(), 200u);
        std::vector<int32_t> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t i = 0; i < 200; ++i)
            EXPECT_EQ(sorted[i], i);
    }
    // Four seeds from the device: equal first outputs would be a shared seed.
    EXPECT_EQ(std::set<uint32_t>(firstOutputs.begin(), firstOutputs.end()).size(), size_t(kThreads));
    // The workers did not touch this thread's engine.
    EXPECT_EQ(ShuffleEngine<FlowShuffle>::engine()(), std::mt19937(77)());
}
