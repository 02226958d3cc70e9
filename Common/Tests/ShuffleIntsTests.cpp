/*
 * Shuffles small integer ranges through shuffleInts and checks both the values left in the range
 * and how far the tagged engine moved. Each tag (FlowShuffle, RewardShuffle, ProgressionShuffle)
 * selects an engine that outlives a single case, so a case that relies on exact draws seeds its
 * tag first. A plain std::mt19937 with the same seed then predicts what that engine yields.
 */
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ShuffleInts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

using namespace Kiv::Solvane;

namespace {

// The shuffle as the design states it, over a plain engine.
void referenceShuffle(std::vector<int32_t>& values, std::mt19937& engine)
{
    // Unsigned, so the loop tests i + 1 < n: with i < n - 1 an empty vector would wrap to
    // 4294967295 and be indexed.
    const auto n = static_cast<uint32_t>(values.size());
    for (uint32_t i = 0; i + 1 < n; ++i) {
        std::uniform_int_distribution<uint32_t> distribution(0, n - 1 - i);
        // Drawn before the test for zero, so a step that swaps nothing still uses engine output.
        // For n = 3 the ranges are 0..2 and then 0..1.
        const uint32_t k = distribution(engine);
        if (k != 0)
            std::swap(values[i], values[i + k]);
    }
}

std::vector<int32_t> iota(size_t n)
{
    std::vector<int32_t> values(n);
    std::iota(values.begin(), values.end(), 0);
    return values;
}

} // namespace

TEST(ShuffleInts, ShortRangesStayAndDrawNothing)
{
    ShuffleEngine<FlowShuffle>::seedForTest(7);
    // Drawing from a copy shows the next output without moving the real engine.
    const uint32_t before = std::mt19937(ShuffleEngine<FlowShuffle>::engine())();
    int32_t one = 42;
    shuffleInts<FlowShuffle>(&one, &one);
    shuffleInts<FlowShuffle>(&one, &one + 1);
    shuffleInts<FlowShuffle>(nullptr, nullptr);
    EXPECT_EQ(one, 42);
    EXPECT_EQ(ShuffleEngine<FlowShuffle>::engine()(), before);
}

TEST(ShuffleInts, TwoElementsSwapAboutHalfTheTime)
{
    ShuffleEngine<RewardShuffle>::seedForTest(2024);
    constexpr int kRuns = 4000;
    int swapped = 0;
    for (int i = 0; i < kRuns; ++i) {
        int32_t pair[2] = {1, 2};
        shuffleInts<RewardShuffle>(pair, pair + 2);
        swapped += pair[0] == 2;
    }
    // Chi-square with one degree of freedom, p = 0.001 at 10.83.
    const double expected = kRuns / 2.0;
    // Swapped and unswapped counts miss their expectation by the same amount, hence the factor 2.
    // With 2000 expected, 2104 swaps give 10.816 and pass, 2105 give 11.025 and fail.
    const double chi = 2 * (swapped - expected) * (swapped - expected) / expected;
    EXPECT_LT(chi, 10.83) << swapped;
}

TEST(ShuffleInts, AlwaysAPermutation)
{
    ShuffleEngine<ProgressionShuffle>::seedForTest(99);
    std::mt19937 sizes(5);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 63, so empty and single-element ranges can occur here too.
        std::vector<int32_t> values(sizes() % 64);
        for (int32_t& value : values)
            value = static_cast<int32_t>(sizes() % 16) - 8; // repeats and negatives
        std::vector<int32_t> shuffled = values;
        shuffleInts<ProgressionShuffle>(shuffled.data(), shuffled.data() + shuffled.size());
        EXPECT_TRUE(std::is_permutation(values.begin(), values.end(), shuffled.begin()));
    }
}

TEST(ShuffleInts, SeededCopyMatchesTheReference)
{
    for (size_t n : {2u, 3u, 10u, 257u}) {
        ShuffleEngine<FlowShuffle>::seedForTest(31337);
        std::mt19937 reference(31337);
        // No reseeding between calls: a wrong number of draws in one call shows up in the next.
        for (int call = 0; call < 3; ++call) {
            std::vector<int32_t> ours = iota(n), theirs = iota(n);
            shuffleInts<FlowShuffle>(ours.data(), ours.data() + n);
            referenceShuffle(theirs, reference);
            EXPECT_EQ(ours, theirs) << n << " call " << call;
        }
    }
}

TEST(ShuffleInts, CopiesKeepTheirOwnEngines)
{
    ShuffleEngine<FlowShuffle>::seedForTest(1);
    ShuffleEngine<RewardShuffle>::seedForTest(1);
    std::vector<int32_t> values = iota(50);
    shuffleInts<RewardShuffle>(values.data(), values.data() + values.size());
    shuffleInts<ProgressionShuffle>(values.data(), values.data() + values.size());
    // The flow copy did not move: its next output is the seed's first.
    EXPECT_EQ(ShuffleEngine<FlowShuffle>::engine()(), std::mt19937(1)());
    // Continuing one copy continues one sequence.
    EXPECT_NE(ShuffleEngine<RewardShuffle>::engine()(), std::mt19937(1)());
}
