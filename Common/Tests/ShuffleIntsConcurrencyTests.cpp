#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ShuffleInts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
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
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &results] {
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
    // The workers did not touch this thread's engine.
    EXPECT_EQ(ShuffleEngine<FlowShuffle>::engine()(), std::mt19937(77)());
}
