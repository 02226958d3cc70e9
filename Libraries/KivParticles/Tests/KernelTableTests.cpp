/*
 * Checks how kernels are looked up by 64-bit identifier and what the kernel families write. The
 * lookup tests run against the generated table and against a built one of 65,535 entries, counting
 * probes through an optional out parameter. The family tests call the templates directly on a
 * store with known seeds and lifetimes, so the expected numbers can be worked out by hand. Curve
 * samples and noise entries sit in file-level arrays shared by both family tests; each test fills
 * them before use, so neither depends on the other having run.
 */
#include "KivParticles/KernelTable.h"
#include "KivParticles/Kernels/KernelFamilies.h"
#include "KivParticles/ParticleStore.h"

#include "Testing/EffectWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Particles;

namespace {

// Only its address matters: the probe test stores it in every entry and compares the pointer that
// comes back, without a call.
int zeroKernel(uint32_t, void*, const uint16_t*, const ParticleStore*, const ParameterBlock*, const EmitterContext*,
               float, float, float)
{
    return 0;
}

} // namespace

TEST(KernelTable, TheGeneratedTableIsSortedAndAnswersOnlyItsIdentifiers)
{
    const ParticleKernelTable table = particleKernelTable();
    ASSERT_GT(table.mCount, 2u);
    EXPECT_TRUE(isStrictlySorted(table.mEntries, table.mCount));
    const uint64_t smallest = table.mEntries[0].mIdentifier;
    const uint64_t largest = table.mEntries[table.mCount - 1].mIdentifier;
    const uint64_t absent[] = {0, smallest - 1, largest + 1};
    for (uint64_t identifier : absent)
        EXPECT_EQ(findKernel(identifier), nullptr) << std::hex << identifier;
    for (uint32_t i = 0; i < table.mCount; ++i) {
        uint32_t probes = 0;
        EXPECT_EQ(findKernel(table, table.mEntries[i].mIdentifier, &probes), table.mEntries[i].mKernel);
        // Sixteen halvings can tell apart at most 2^16 - 1 = 65,535 entries, which is the size the
        // test of the largest table uses.
        EXPECT_LE(probes, 16u);
    }
    // The test sources' rate of 150 is a constant kernel of the table.
    const ParticleKernel rate = findKernel(Kiv::Testing::effectKernelIdentifier("constant 1 150"));
    ASSERT_NE(rate, nullptr);
    float value = 0.0f;
    EXPECT_EQ(rate(1, &value, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f, 0.0f), 1);
    EXPECT_EQ(value, 150.0f);
}

TEST(KernelTable, AKernelIsFoundOnlyForTheWidthItWrites)
{
    const ParticleKernelTable table = particleKernelTable();
    for (uint32_t i = 0; i < table.mCount; ++i) {
        const ParticleKernelEntry& entry = table.mEntries[i];
        ASSERT_GE(entry.mWidth, 1u) << std::hex << entry.mIdentifier;
        ASSERT_LE(entry.mWidth, 4u) << std::hex << entry.mIdentifier;
        // An entry of width 2 must be found at 2 and give null at 1, 3 and 4: a kernel writing
        // more floats per value than the caller made room for would run past its buffer.
        for (uint32_t width = 1; width <= 4; ++width)
            EXPECT_EQ(findKernel(entry.mIdentifier, width), width == entry.mWidth ? entry.mKernel : nullptr)
                << std::hex << entry.mIdentifier << " at width " << width;
    }
    EXPECT_EQ(findKernel(Kiv::Testing::effectKernelIdentifier("constant 1 150"), 1),
              findKernel(Kiv::Testing::effectKernelIdentifier("constant 1 150")));
    EXPECT_EQ(findKernel(0, 1), nullptr);
}

TEST(KernelTable, EveryEntryOfTheLargestTableIsFoundInAtMostSixteenProbes)
{
    constexpr uint32_t kCount = 65535;
    std::vector<ParticleKernelEntry> entries(kCount);
    // Steps of 3 leave a gap after each entry: the first is 2^63 + 3, the next 2^63 + 6, so an
    // entry's identifier + 1 is not in the table.
    for (uint32_t i = 0; i < kCount; ++i)
        entries[i] = {0x8000000000000000ull + 3ull * (i + 1), zeroKernel}; // above 2^63: compared unsigned
    const ParticleKernelTable table{entries.data(), kCount};
    uint32_t worst = 0;
    for (uint32_t i = 0; i < kCount; ++i) {
        uint32_t probes = 0;
        ASSERT_EQ(findKernel(table, entries[i].mIdentifier, &probes), zeroKernel) << i;
        // Taken before the lookup of the absent identifier is handed the same counter, so the
        // bound below covers hits only.
        worst = std::max(worst, probes);
        ASSERT_EQ(findKernel(table, entries[i].mIdentifier + 1, &probes), nullptr) << "between entries";
    }
    EXPECT_LE(worst, 16u);
    EXPECT_EQ(findKernel(ParticleKernelTable{entries.data(), 0}, entries[0].mIdentifier), nullptr);
}

TEST(KernelTable, IdentifiersAreTheDigestsFirstEightBytes)
{
    // MD5("") = d41d8cd98f00b204 e9800998ecf8427e, read little-endian.
    EXPECT_EQ(Kiv::Testing::effectKernelIdentifier(""), 0x04b2008fd98c1dd4ull);
    EXPECT_NE(Kiv::Testing::effectKernelIdentifier("constant 1 1"), Kiv::Testing::effectKernelIdentifier("fill 1 1"));
}

namespace {

// A store with known seeds, births and lifetimes for particles 0..255.
std::unique_ptr<ParticleStore> seededStore()
{
    auto store = std::make_unique<ParticleStore>();
    for (uint32_t i = 0; i < 256; ++i) {
        store->mSeed[i] = float(i) / 256.0f;
        store->mBirthTime[i] = 0.0f;
        // Odd particles have a lifetime of 2 and even ones, with -1, are endless, so the choice of
        // index selects the age rule.
        store->mLifetime[i] = i % 2 ? 2.0f : -1.0f;
    }
    return store;
}

constexpr float kLow[2] = {1.0f, 10.0f};
constexpr float kHigh[2] = {3.0f, 20.0f};
constexpr float kPair[2] = {4.0f, 5.0f};
constexpr float kZero[2] = {0.0f, 0.0f};

// Kept at file level because the cases below are lambdas without captures, which alone convert to
// the plain function pointer Family. The two components of a sample lie side by side.
float gSamples[Kernels::kCurveSamples * 2];
float gTable[Kernels::kNoiseEntries];

using Family = int (*)(uint32_t count, float* out, const uint16_t* indices, const ParticleStore* store,
                       const ParameterBlock* block);

} // namespace

// Per-particle families answer the count and write that many pairs; uniform ones answer 1 even for
// a count of 0, but then write nothing.
TEST(KernelTable, EachFamilyKeepsTheContractOnCountsZeroOneAndTwoHundredFiftySix)
{
    for (uint32_t s = 0; s < Kernels::kCurveSamples; ++s) {
        gSamples[2 * s] = float(s);
        gSamples[2 * s + 1] = -float(s);
    }
    for (uint32_t e = 0; e < Kernels::kNoiseEntries; ++e)
        gTable[e] = float(e) / 256.0f;
    struct Case {
        const char* family;
        Family run;
        bool uniform;
    };
    const Case cases[] = {
        {"constant", [](uint32_t n, float* out, const uint16_t*, const ParticleStore*,
                        const ParameterBlock*) { return Kernels::constant<2>(kPair, n, out); }, true},
        {"fill", [](uint32_t n, float* out, const uint16_t*, const ParticleStore*,
                    const ParameterBlock*) { return Kernels::fill<2>(kPair, n, out); }, false},
        {"random", [](uint32_t n, float* out, const uint16_t* i, const ParticleStore* s,
                      const ParameterBlock* b) { return Kernels::randomRange<2>(kLow, kHigh, -1, 0, n, out, i, s, b); },
         false},
        {"age curve", [](uint32_t n, float* out, const uint16_t* i, const ParticleStore* s,
                         const ParameterBlock*) { return Kernels::ageCurve<2>(gSamples, 0.0f, 1.0f, n, out, i, s, 1.0f); },
         false},
        {"seed noise", [](uint32_t n, float* out, const uint16_t* i, const ParticleStore* s,
                          const ParameterBlock*) { return Kernels::seedNoise<2>(gTable, kLow, kHigh, n, out, i, s); },
         false},
        {"parameter", [](uint32_t n, float* out, const uint16_t*, const ParticleStore*,
                         const ParameterBlock* b) { return Kernels::parameterDriven<2>(3, kPair, kZero, n, out, b); },
         true},
        {"time curve", [](uint32_t n, float* out, const uint16_t*, const ParticleStore*,
                          const ParameterBlock*) { return Kernels::timeCurve<2>(gSamples, 0.0f, 1.0f, n, out, 0.5f); },
         true},
    };
    const std::unique_ptr<ParticleStore> store = seededStore();
    ParameterBlock block;
    ParameterBlock::clear(&block);
    uint16_t indices[256];
    // Reversed, so the output position differs from the particle index: a count of 1 uses particle
    // 255.
    for (uint32_t i = 0; i < 256; ++i)
        indices[i] = uint16_t(255 - i);
    // Lies outside what the inputs above give and is exact in float, so == tells an untouched
    // float from a written one.
    constexpr float kGuard = -12345.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        for (uint32_t count : {0u, 1u, 256u}) {
            // Room for 256 pairs and one more pair, which shows a write past the end at the full
            // count.
            alignas(16) float out[2 * 256 + 2];
            std::fill(std::begin(out), std::end(out), kGuard);
            const int answer = c.run(count, out, indices, store.get(), &block);
            EXPECT_EQ(answer, c.uniform ? 1 : int(count)) << count;
            // For a count of 256 a uniform family must change floats 0 and 1 and leave the other
            // 512; a per-particle family must change 512 and leave the last 2.
            const uint32_t written = count == 0 ? 0 : (c.uniform ? 1 : count);
            for (uint32_t v = 0; v < 2 * 256 + 2; ++v)
                ASSERT_EQ(out[v] == kGuard, v >= 2 * written) << "value " << v << " of count " << count;
        }
    }
}

TEST(KernelTable, FamiliesComputeTheirValues)
{
    const std::unique_ptr<ParticleStore> store = seededStore();
    for (uint32_t s = 0; s < Kernels::kCurveSamples; ++s) {
        gSamples[2 * s] = float(s);
        gSamples[2 * s + 1] = -float(s);
    }
    // Ages: particle 1 (lifetime 2) at emitter time 1 is halfway: sample 31.5.
    // Particle 0 is endless: age 0. Outside the key range the ends hold.
    const uint16_t particles[2] = {1, 0};
    float out[4];
    // The age is (1 - 0) / 2 = 0.5 and 0.5 x 63 = 31.5, so the value is the mean of samples 31 and
    // 32. Particle 0 fills the second pair, out[2] and out[3].
    Kernels::ageCurve<2>(gSamples, 0.0f, 1.0f, 2, out, particles, store.get(), 1.0f);
    EXPECT_FLOAT_EQ(out[0], 31.5f);
    EXPECT_FLOAT_EQ(out[1], -31.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    Kernels::ageCurve<2>(gSamples, 0.0f, 1.0f, 1, out, particles, store.get(), 100.0f);
    EXPECT_FLOAT_EQ(out[0], 63.0f);
    Kernels::ageCurve<2>(gSamples, 0.0f, 1.0f, 1, out, particles, store.get(), std::nanf(""));
    EXPECT_FLOAT_EQ(out[0], 0.0f) << "an undefined age takes the first sample";

    // A range over the seed, scaled by a parameter slot's component.
    ParameterBlock block;
    ParameterBlock::clear(&block);
    const float slotValue[4] = {0.0f, 0.0f, 2.0f, 0.0f};
    ParameterBlock::set(5, slotValue, ParameterBlock::kFloat4, &block);
    const uint16_t seeded[1] = {128}; // seed 0.5
    // Slot 5, component 2 supplies the factor 2. The second component draws from fraction(seed x
    // 256), which is 0 for every seed of this store, so it stays at its low end before scaling.
    Kernels::randomRange<2>(kLow, kHigh, 5, 2, 1, out, seeded, store.get(), &block);
    EXPECT_FLOAT_EQ(out[0], 4.0f);  // (1 + 2 x 0.5) x 2
    EXPECT_FLOAT_EQ(out[1], 20.0f); // fraction(0.5 x 256) = 0: 10 x 2
    Kernels::randomRange<2>(kLow, kHigh, -1, 0, 1, out, seeded, store.get(), &block);
    EXPECT_FLOAT_EQ(out[0], 2.0f);

    // Slot components, a missing block and a slot past the block give 0.
    Kernels::parameterDriven<2>(5, kPair, kLow, 1, out, &block);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    Kernels::parameterDriven<2>(5, kPair, kLow, 1, out, nullptr);
    EXPECT_FLOAT_EQ(out[1], 10.0f);
    EXPECT_EQ(Kernels::blockValue(&block, 32, 0), 0.0f);

    // The noise table entry the seed picks.
    for (uint32_t e = 0; e < Kernels::kNoiseEntries; ++e)
        gTable[e] = e == 128 ? 0.5f : 0.0f;
    // Seed 0.5 picks entry 128, and unlike the random range both components use that one value: 1
    // + 2 x 0.5 = 2 and 10 + 10 x 0.5 = 15.
    Kernels::seedNoise<2>(gTable, kLow, kHigh, 1, out, seeded, store.get());
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 15.0f);
    // Seeds outside the range are held at the last or first entry. NaN needs an answer of its own,
    // because converting it to an integer is undefined in C++.
    EXPECT_EQ(Kernels::noiseIndex(1.5f), 255u);
    EXPECT_EQ(Kernels::noiseIndex(-1.0f), 0u);
    EXPECT_EQ(Kernels::noiseIndex(std::nanf("")), 0u);
}
