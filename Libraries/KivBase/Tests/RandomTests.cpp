#include "KivBase/Math/Random.h"
#include "KivBase/Math/ShuffleGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace Kiv::Base;

// The generator's exact steps: each peer must reproduce them bit for bit.
TEST(RandomFloat, StepTable)
{
    struct Case {
        const char* name;
        uint32_t state;
        uint32_t next;
    };
    const Case cases[] = {
        {"one", 1, 48271},
        {"second step from one", 48271, 182605794},
        {"top bit ignored", 0x80000001u, 48271},
        {"zero escapes via 0x55555555", 0, 1431671855},
        {"all ones escapes via 0x2AAAAAAA", 0x7FFFFFFF, 715811792},
        // The folding carry wraps past 2^31 here: the step lands on 0, which
        // the next call moves off again.
        {"carry wraps to zero", 1899818559, 0},
        {"arbitrary", 12345, 595905495},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t state = c.state;
        randomFloat(state, 0.0f, 1.0f);
        EXPECT_EQ(state, c.next);
    }
}

TEST(RandomFloat, ValueFromStateOne)
{
    uint32_t state = 1;
    const float value = randomFloat(state, 0.0f, 1.0f);
    EXPECT_EQ(state, 48271u);
    EXPECT_NEAR(value, 0.0000225f, 1e-7f);
    EXPECT_EQ(value, static_cast<float>(48271.0 * (0x1p-31 + 0x1p-62)));

    state = 1;
    EXPECT_EQ(randomFloat(state, 10.0f, 20.0f), static_cast<float>(10.0 + 10.0 * 48271.0 * (0x1p-31 + 0x1p-62)));
}

TEST(RandomFloat, ZeroStateDoesNotStall)
{
    uint32_t state = 0;
    std::vector<float> values;
    for (int i = 0; i < 1000; ++i) {
        values.push_back(randomFloat(state, 0.0f, 1.0f));
        ASSERT_NE(state, 0u) << "step " << i;
    }
    EXPECT_NE(values[0], values[1]);
}

TEST(RandomFloat, ValuesStayInRangeAndRepeat)
{
    const float ranges[][2] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {100.0f, 100.5f}, {3.0f, -3.0f}};
    for (const auto& r : ranges) {
        uint32_t a = 2024;
        uint32_t b = 2024;
        const float lo = std::min(r[0], r[1]);
        const float hi = std::max(r[0], r[1]);
        for (int i = 0; i < 10000; ++i) {
            const float v = randomFloat(a, r[0], r[1]);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            ASSERT_EQ(v, randomFloat(b, r[0], r[1]));
        }
    }
}

TEST(ScrambleSeed, IsTwoSteps)
{
    for (uint32_t id : {0u, 1u, 7u, 0x7FFFFFFFu, 0xFFFFFFFFu, 123456789u}) {
        SCOPED_TRACE(id);
        uint32_t scrambled = id;
        scrambleSeed(scrambled);
        uint32_t stepped = id;
        randomFloat(stepped, 0.0f, 1.0f);
        randomFloat(stepped, 0.0f, 1.0f);
        EXPECT_EQ(scrambled, stepped);
    }
    uint32_t one = 1;
    scrambleSeed(one);
    EXPECT_EQ(one, 182605794u);
}

TEST(SeedRandom, UnforcedSeedsOnlyOnce)
{
    seedRandom(true);
    srand(1234);
    const int expected = rand();
    srand(1234);
    seedRandom(false); // already seeded: leaves the sequence alone
    EXPECT_EQ(rand(), expected);
}

TEST(SeedRandom, ForcedSeedReplacesTheSequence)
{
    srand(1234);
    std::vector<int> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(rand());
    srand(1234);
    seedRandom(true);
    std::vector<int> after;
    for (int i = 0; i < 8; ++i)
        after.push_back(rand());
    EXPECT_NE(before, after);
}

TEST(SeedRandom, AFixedSeedRepeatsEveryLaterSeeding)
{
    auto eight = [] {
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(rand());
        return out;
    };
    auto presented = [] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(Kiv::Base::drawPresentationRandom());
        return out;
    };
    srand(5);
    const std::vector<int> ofFive = eight();
    Kiv::Base::seedPresentationRandom(Kiv::Base::presentationSeedOf(5));
    const std::vector<int> presentedOfFive = presented();

    Kiv::Base::fixRandomSeed(5);
    seedRandom(true);
    EXPECT_EQ(eight(), ofFive);
    EXPECT_EQ(presented(), presentedOfFive) << "the presentation's split of the same seed";
    seedRandom(true);
    EXPECT_EQ(eight(), ofFive) << "a forced seeding repeats it too";
    Kiv::Base::unfixRandomSeed();
    seedRandom(true);
    EXPECT_NE(eight(), ofFive) << "the clocks again";
}

TEST(SeedRandom, AFixedSeedFixesTheShuffleEngines)
{
    using Kiv::Base::shuffleEngineSeed;
    Kiv::Base::fixRandomSeed(5);
    const uint32_t spawns = shuffleEngineSeed(11);
    EXPECT_EQ(shuffleEngineSeed(11), spawns) << "an engine seeded again starts its order again";
    EXPECT_NE(shuffleEngineSeed(12), spawns) << "another engine's own order";
    Kiv::Base::fixRandomSeed(6);
    EXPECT_NE(shuffleEngineSeed(11), spawns) << "another run's seed";
    Kiv::Base::unfixRandomSeed();
    // The random device again: three equal 32-bit values in a row would mean
    // it is not asked.
    const uint32_t first = shuffleEngineSeed(11);
    const uint32_t second = shuffleEngineSeed(11);
    EXPECT_FALSE(first == spawns && second == spawns);
}

TEST(SeedRandom, AtStartSkipsFiveToTwenty)
{
    for (unsigned seed : {1u, 77u, 4242u, 99999u}) {
        SCOPED_TRACE(seed);
        srand(seed);
        std::vector<int> sequence;
        for (int i = 0; i < 32; ++i)
            sequence.push_back(rand());
        const int skipped = sequence[0] % 16 + 5;

        seedRandom(true);
        srand(seed);
        seedRandomAtStart(); // seeded already: only draws
        EXPECT_EQ(rand(), sequence[1 + skipped]);
    }
}

namespace {

int fixedDraw()
{
    static int next = 0;
    return next++ * 1000;
}

} // namespace

TEST(RandomSource, InstalledSourceAnswersUntilRemoved)
{
    Kiv::Base::setRandomSource(&fixedDraw);
    const int first = Kiv::Base::drawRandom();
    EXPECT_EQ(Kiv::Base::drawRandom(), first + 1000);
    Kiv::Base::setRandomSource(nullptr);
    EXPECT_EQ(Kiv::Base::getRandomSource(), nullptr);
    std::srand(5);
    const int expected = std::rand();
    std::srand(5);
    EXPECT_EQ(Kiv::Base::drawRandom(), expected);
}

TEST(ShuffleGenerator, SeedingRepeatsTheSequencePerThread)
{
    Kiv::Base::seedShuffleGenerator(11);
    const uint32_t a = Kiv::Base::shuffleGenerator()();
    const uint32_t b = Kiv::Base::shuffleGenerator()();
    Kiv::Base::seedShuffleGenerator(11);
    EXPECT_EQ(Kiv::Base::shuffleGenerator()(), a);
    EXPECT_EQ(Kiv::Base::shuffleGenerator()(), b);
    std::mt19937 reference(11);
    EXPECT_EQ(reference(), a);
}

TEST(PresentationRandom, DrawsLeaveTheSimulationSequenceAlone)
{
    // The same algorithm as the C library's, over a state of its own: a seed
    // repeats rand()'s sequence, and drawing it never moves rand().
    std::srand(321);
    std::vector<int> simulation;
    for (int i = 0; i < 6; ++i)
        simulation.push_back(std::rand());
    Kiv::Base::seedPresentationRandom(321);
    std::srand(321);
    std::vector<int> presentation;
    std::vector<int> interleaved;
    for (int i = 0; i < 6; ++i) {
        presentation.push_back(Kiv::Base::drawPresentationRandom());
        interleaved.push_back(std::rand());
    }
    EXPECT_EQ(presentation, simulation);
    EXPECT_EQ(interleaved, simulation);
}

TEST(PresentationRandom, ForcedSeedingReseedsItApartFromTheSimulation)
{
    auto four = [] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(Kiv::Base::drawPresentationRandom());
        return out;
    };
    Kiv::Base::seedPresentationRandom(1);
    const std::vector<int> unseeded = four();
    Kiv::Base::seedPresentationRandom(1);
    seedRandom(true);
    const std::vector<int> presentation = four();
    EXPECT_NE(presentation, unseeded) << "seedRandom seeds the presentation too";
    std::vector<int> simulation;
    for (int i = 0; i < 4; ++i)
        simulation.push_back(std::rand());
    EXPECT_NE(presentation, simulation) << "through a split, not the simulation's own seed";
    EXPECT_NE(Kiv::Base::presentationSeedOf(99), 99u);
}

TEST(PresentationRandom, InstalledSourceAnswersUntilRemoved)
{
    Kiv::Base::setPresentationRandomSource([] { return 77; });
    std::srand(5);
    const int expected = std::rand();
    std::srand(5);
    EXPECT_EQ(Kiv::Base::drawPresentationRandom(), 77);
    EXPECT_EQ(Kiv::Base::drawRandom(), expected) << "the simulation's draw is not the presentation's source";
    Kiv::Base::setPresentationRandomSource(nullptr);
    EXPECT_EQ(Kiv::Base::getPresentationRandomSource(), nullptr);
    Kiv::Base::seedPresentationRandom(5);
    EXPECT_EQ(Kiv::Base::drawPresentationRandom(), expected);
}
