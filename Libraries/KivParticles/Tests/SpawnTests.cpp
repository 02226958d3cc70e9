/*
 * Runs the spawners of one test effect against a particle store and checks how many particles each
 * step emits, what is written into the new ones and how many random draws that costs. The fixture
 * starts the particle system, loads the effect and keeps its spawners in list order, so the
 * numbers given to spawn and emit are positions in that list. Emitting changes a spawner's carried
 * fraction and burst flag, and spawning takes particles from the shared store, so the order of
 * calls inside a test matters. Tests outside the fixture set up what they need themselves.
 */
#include "KivParticles/Emitter.h"
#include "KivParticles/FixedPool.h"
#include "KivParticles/KernelTable.h"
#include "KivParticles/LocalTransform.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "KivParticles/Spawner.h"

#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Random.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

using Kiv::Particles::Emitter;
using Kiv::Particles::ParticleStore;
using Kiv::Particles::Spawner;

namespace {

// A fixed sequence of draws, counted.
uint32_t gDraws = 0;
uint32_t gSeed = 1;
int fixedDraw()
{
    ++gDraws;
    // Unsigned on purpose: the product wraps at 2^32, which is defined, where a signed seed would
    // overflow.
    gSeed = gSeed * 1103515245u + 12345u;
    // Drops the lowest bit, which merely alternates in a generator of this kind. What is left lies
    // from 0 to 2^31 - 1, so the int is never negative.
    return int((gSeed >> 1) & 0x7fffffffu);
}
// The value the n-th draw (from 1) of a sequence started at seed 1 gives.
int drawNumber(uint32_t n)
{
    // The same recurrence as fixedDraw, kept apart from gSeed so that asking for a draw doesn't
    // use one up. The two must change together, or the exact comparisons of seeds and colours
    // fail.
    uint32_t seed = 1;
    for (uint32_t i = 0; i < n; ++i)
        seed = seed * 1103515245u + 12345u;
    return int((seed >> 1) & 0x7fffffffu);
}

// Restarts the count and the sequence for one scope, so draw numbers count from 1 in each block
// that declares one. The destructor also runs when an assertion leaves the test early, so
// fixedDraw doesn't stay installed for the next test. Guards don't nest: the end of an inner one
// would take out the outer one's source too.
struct FixedDraws {
    FixedDraws()
    {
        gDraws = 0;
        gSeed = 1;
        Kiv::Base::setPresentationRandomSource(&fixedDraw);
    }
    ~FixedDraws() { Kiv::Base::setPresentationRandomSource(nullptr); }
};

// The spawners of the test effect Spawning.fx.json, built by the loader.
class SpawnTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body but still run TearDown, so the
    // bodies use these pointers unchecked. The source has to be registered before getEffect asks
    // for it by the same name.
    void SetUp() override
    {
        ParticleSystem::init(nullptr, nullptr, true);
        std::ifstream in(Kiv::Testing::sourcePath("Testing/Effects/Spawning.fx.json"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("spawning", text.str()));
        mpInstance = ParticleSystem::getInstance()->getEffect("spawning");
        ASSERT_NE(mpInstance, nullptr);
        mpEmitter = mpInstance->firstEmitter();
        for (Spawner* spawner = mpEmitter->mpFirstSpawner; spawner; spawner = spawner->mpNext)
            mSpawners.push_back(spawner);
        // Tests address the spawners as 0 to 20. The count stops them before one indexes past the
        // end, but reordering the effect's spawners would go unnoticed here and change what each
        // number means.
        ASSERT_EQ(mSpawners.size(), 21u);
    }
    void TearDown() override { ParticleSystem::shutdown(); }

    ParticleStore& store() { return ParticleSystem::getInstance()->store(); }
    // n new particles of spawner k, taken from the store as an emitter does.
    std::vector<uint16_t> spawn(uint32_t k, uint32_t n, const float* emitMatrix = nullptr)
    {
        std::vector<uint16_t> indices(n);
        // The particles stay taken after the call. A test that spawns more than the store's 8,192
        // in total has to give them back between batches.
        EXPECT_EQ(store().take(indices.data(), n), n);
        // The final 0.5 is the value the tests expect to find as the birth time. A null emitMatrix
        // spawns without a world matrix.
        mSpawners[k]->initParticles(store(), n, indices.data(), nullptr, nullptr, emitMatrix, 0.0f, 0.5f);
        return indices;
    }
    // Works on the spawner's own state, so two calls with equal arguments can return different
    // counts.
    int32_t emit(uint32_t k, float emitterTime, float step, float distance = 0.0f)
    {
        return mSpawners[k]->emissionCount(*mpEmitter, nullptr, nullptr, 0.0f, emitterTime, step, distance);
    }

    using ParticleSystem = Kiv::Particles::ParticleSystem;
    Kiv::Particles::EffectInstance* mpInstance = nullptr;
    Emitter* mpEmitter = nullptr;
    std::vector<Spawner*> mSpawners;
};

float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

} // namespace

TEST_F(SpawnTest, RatesCarryTheirFractionAndBadRatesEmitNothing)
{
    // 150 per second in 1/60 s steps: 2.5 a step through the carried fraction.
    std::vector<int32_t> counts;
    // Each call adds 150 / 60 = 2.5 to the fraction and returns the whole part: 2.5 gives 2 and
    // keeps 0.5, then 3.0 gives 3 and keeps 0, and so on in turn.
    for (int step = 0; step < 6; ++step)
        counts.push_back(emit(0, 0.1f, 1.0f / 60.0f));
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 3, 2, 3, 2, 3}));

    struct Case {
        const char* what;
        uint32_t spawner;
        float step;
        float distance;
        int32_t count;
        float accumulator;
    };
    // Each case starts with 0.75 carried, so a count of 0 with 0.75 left shows that the step
    // neither added nor lost anything. For the move of 0.01 the sum is 10.75: 10 go out and 0.75
    // remains. At the cap the fraction is dropped instead of carried on.
    const Case cases[] = {
        {"a negative rate keeps the fraction", 1, 1.0f, 0.0f, 0, 0.75f},
        {"a NaN rate counts as 0", 2, 1.0f, 0.0f, 0, 0.75f},
        {"a huge rate is held to 65,536", 3, 1.0f, 0.0f, 65536, 0.0f},
        {"per distance, not moving", 4, 1.0f, 0.0f, 0, 0.75f},
        {"per distance, moved 0.01", 4, 1.0f, 0.01f, 10, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mSpawners[c.spawner]->mAccumulator = 0.75f;
        EXPECT_EQ(emit(c.spawner, 0.1f, c.step, c.distance), c.count);
        EXPECT_NEAR(mSpawners[c.spawner]->mAccumulator, c.accumulator, 1e-4f);
        // The fraction has to stay in [0, 1). A negative one would hold back later particles, and
        // 1 or more would be a whole particle not emitted. NaN fails both comparisons, which
        // matters because a NaN fraction would spoil each later sum.
        EXPECT_GE(mSpawners[c.spawner]->mAccumulator, 0.0f);
        EXPECT_LT(mSpawners[c.spawner]->mAccumulator, 1.0f);
    }
    // An emission mode other than 0 and 1 counts the carried fraction only.
    mSpawners[0]->mEmissionMode = 7;
    mSpawners[0]->mAccumulator = 0.5f;
    // A full second passes on the spawner that emits 150 per second, yet 0.5 holds no whole
    // particle and nothing is added to it.
    EXPECT_EQ(emit(0, 0.1f, 1.0f), 0);
    EXPECT_EQ(mSpawners[0]->mAccumulator, 0.5f);
}

TEST_F(SpawnTest, ABurstFiresOnceAtEmitterTimeZeroPerStart)
{
    // The calls form one sequence: two steps at time 0, two later ones, then a restart. The first
    // sets the done flag and the step at 0.1 clears it; without that step in between, the last
    // call would still find the burst done and return 0.
    Spawner* burst = mSpawners[5];
    EXPECT_EQ(emit(5, 0.0f, 1.0f / 60.0f), 12) << "12.9 truncated";
    EXPECT_EQ(emit(5, 0.0f, 1.0f / 60.0f), 0) << "still at time 0 (waiting for the start): done";
    EXPECT_EQ(emit(5, 0.1f, 1.0f / 60.0f), 0);
    EXPECT_EQ(burst->mbBurstDone, 0u) << "cleared once the emitter time is past 0";
    EXPECT_EQ(emit(5, 0.2f, 1.0f / 60.0f), 0) << "never in later steps of the same run";
    EXPECT_EQ(emit(5, 0.0f, 1.0f / 60.0f), 12) << "a restart puts the emitter time back to 0";
}

TEST(Spawner, ConstructionInstallsTheBuiltInKernels)
{
    auto record = std::make_unique<Spawner>();
    EXPECT_EQ(record->mShapeKind, Spawner::kNoShape);
    // The kind is stored even when it is out of range, as the next check shows.
    EXPECT_EQ(Spawner::setShape(record.get(), 7), record.get()) << "a kind above 3 builds nothing";
    EXPECT_EQ(record->mShapeKind, 7);
    Spawner* cone = Spawner::setShape(record.get(), Spawner::kCone);
    EXPECT_EQ(cone->mShapeKind, Spawner::kCone);
    alignas(16) float values[4] = {0, 0, 0, 0};
    ASSERT_NE(cone->mRateKernel, nullptr);
    // The first argument is the number of particles asked for, the result the number of values
    // written. Asking for 5 with room for 4 works because a uniform rate writes a single value for
    // the whole spawner.
    EXPECT_EQ(cone->mRateKernel(5, values, nullptr, nullptr, nullptr, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(values[0], 150.0f);
    EXPECT_EQ(values[1], 0.0f) << "the uniform rate writes one value";
    // Unlike the rate, the speed is written once per particle: 3 asked for, 3 written.
    EXPECT_EQ(cone->mSpeedKernel(3, values, nullptr, nullptr, nullptr, nullptr, 0, 0, 0), 3);
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_EQ(cone->mShapeKernels[0](1, values, nullptr, nullptr, nullptr, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(values[0], 45.0f);
    // A marker the kernel has to leave alone when asked for no particles.
    values[0] = -1.0f;
    EXPECT_EQ(Kiv::Particles::defaultKernel(Kiv::Particles::DefaultKernel::Up)(0, values, nullptr, nullptr, nullptr,
                                                                                 nullptr, 0, 0, 0),
              0);
    EXPECT_EQ(values[0], -1.0f) << "a count of 0 writes nothing";
    Spawner* ring = Spawner::setShape(cone, Spawner::kRing);
    EXPECT_NE(ring->mShapeKernels[4], nullptr);
    EXPECT_EQ(ring->mShapeFlag, 0u);
    ring->destroy();
}

TEST(Spawner, AShapeKernelOfAnotherWidthKeepsTheDefault)
{
    // A cone's radius is one float per particle; a file naming a four-wide
    // kernel there would have it write four per particle into the radius
    // run. The loader leaves such a kernel out, so the radius stays 0.
    using namespace Kiv::Particles;
    const ParticleKernelTable table = particleKernelTable();
    uint64_t wide = 0;
    // Stops at the first match, with 0 standing for none found. Which kernel it is doesn't matter,
    // just that its width differs from the radius's one float.
    for (uint32_t i = 0; i < table.mCount && !wide; ++i)
        if (table.mEntries[i].mWidth == 4)
            wide = table.mEntries[i].mIdentifier;
    ASSERT_NE(wide, 0u) << "the test sources hold a four-wide kernel";
    // The 0x, sixteen hex digits and the terminator take 19 of the 24 characters.
    char identifier[24];
    std::snprintf(identifier, sizeof identifier, "0x%016llx", static_cast<unsigned long long>(wide));
    ParticleSystem::init(nullptr, nullptr, true);
    const std::string source = std::string(R"({"emitters": [{"spawners": [{"shape": "cone", "spread": 90, "speed": 1,
        "radius": {"kernel": "id", "value": ")") + identifier + R"("}}]}]})";
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("wide-radius", source));
    EffectInstance* instance = ParticleSystem::getInstance()->getEffect("wide-radius");
    ASSERT_NE(instance, nullptr);
    Spawner* cone = instance->firstEmitter()->mpFirstSpawner;
    ASSERT_NE(cone, nullptr);
    ParticleStore& store = ParticleSystem::getInstance()->store();
    std::vector<uint16_t> indices(300); // more than one run of the shape's scratch
    ASSERT_EQ(store.take(indices.data(), 300), 300u);
    cone->initParticles(store, 300, indices.data(), nullptr, nullptr, nullptr, 0.0f, 0.5f);
    // The spawner has no position of its own, so a distance of exactly 0 means the radius was 0,
    // for the particles after the first scratch run as well.
    for (uint16_t i : indices)
        ASSERT_EQ(length(store.mPosition[i]), 0.0f) << "particle " << i;
    // The particles and the instance go back first, while the system they came from is still
    // running.
    store.give(indices.data(), 300);
    instance->release();
    ParticleSystem::shutdown();
}

TEST_F(SpawnTest, TheFreeStackResetGivesParticlesInOrder)
{
    ParticleStore& particles = store();
    uint16_t taken[3];
    particles.take(taken, 2);
    // Frees the whole store, the two particles still held here included. Indices taken before a
    // reset must not be used afterwards, since the next take hands out 0 and 1 again.
    particles.resetFreeList();
    EXPECT_EQ(particles.freeCount(), 8192);
    ASSERT_EQ(particles.take(taken, 3), 3u);
    EXPECT_EQ(taken[0], 0u);
    EXPECT_EQ(taken[1], 1u);
    EXPECT_EQ(taken[2], 2u);
    particles.give(taken, 3);
    uint16_t again[1];
    particles.take(again, 1);
    EXPECT_EQ(again[0], 2u) << "given back on top in list order";
}

TEST_F(SpawnTest, DefaultsAndKernelsInitialiseTheNewParticles)
{
    {
        // Only a colour kernel: the other defaults are written, no colour draw.
        FixedDraws draws;
        const std::vector<uint16_t> p = spawn(6, 2);
        // Draws are made stage by stage, not particle by particle: first the seeds of the whole
        // batch, then the shape's two for each particle, then three for each default colour. With
        // two particles the seeds are draws 1 and 2, the cone takes 3 to 6 and a default colour
        // would begin at 7.
        EXPECT_EQ(gDraws, 2u + 2u * 2u) << "two seeds, two cone draws each";
        for (uint16_t i : p) {
            EXPECT_EQ(store().mSize[i][0], 0.1f);
            EXPECT_EQ(store().mSize[i][1], 0.1f);
            EXPECT_EQ(store().mRotation[i], 0.0f);
            EXPECT_EQ(store().mLifetime[i], 1.0f);
            EXPECT_EQ(store().mColour[i][2], 0.6f);
            EXPECT_EQ(store().mBirthTime[i], 0.5f);
        }
        // A draw is below 2^31, so this factor brings the seed into the range 0 to 1. The
        // comparison is exact, so scaling in another way could fail here by a single rounding
        // step.
        EXPECT_EQ(store().mSeed[p[1]], float(drawNumber(2)) * (1.0f / 2147483648.0f));
    }
    {
        // No colour kernel: three draws per particle after the shape's.
        FixedDraws draws;
        const std::vector<uint16_t> p = spawn(0, 2);
        EXPECT_EQ(gDraws, 2u + 4u + 6u);
        // Draw 7 is the first particle's red and draw 9 its blue. Dividing by 2^32 halves the
        // range, so a default channel lies between 0.5 and 1: a draw of 2^30 gives 0.75.
        const float red = 0.5f + float(drawNumber(2 + 4 + 1)) * (1.0f / 4294967296.0f);
        const float blue = 0.5f + float(drawNumber(2 + 4 + 3)) * (1.0f / 4294967296.0f);
        EXPECT_EQ(store().mColour[p[0]][0], red);
        EXPECT_EQ(store().mColour[p[0]][2], blue);
        EXPECT_EQ(store().mColour[p[0]][3], 1.0f);
        EXPECT_NEAR(length(store().mVelocity[p[0]]), 1.0f, 1e-5f)
            << "the file names no speed kernel: the built-in one is replaced, the direction stays";
    }
    {
        // All four kernels: no default is written and no colour draw happens.
        FixedDraws draws;
        const std::vector<uint16_t> p = spawn(7, 3);
        // Three seeds and two cone draws for each of three particles make 9; default colours would
        // bring it to 18.
        EXPECT_EQ(gDraws, 3u + 6u);
        for (uint16_t i : p) {
            EXPECT_EQ(store().mColour[i][3], 0.4f);
            EXPECT_EQ(store().mSize[i][0], 0.5f);
            EXPECT_EQ(store().mSize[i][1], 0.25f);
            EXPECT_EQ(store().mRotation[i], 30.0f);
            EXPECT_EQ(store().mLifetime[i], 3.0f);
            EXPECT_NEAR(length(store().mVelocity[i]), 2.0f, 1e-5f) << "the speed kernel scales the direction";
            EXPECT_EQ(store().mFlags[i] & ParticleStore::kFrozen, 0u);
        }
    }
    {
        // A per-particle kernel gives each its own value, a fill the same.
        FixedDraws draws;
        const std::vector<uint16_t> p = spawn(8, 4);
        for (uint16_t i : p) {
            EXPECT_FLOAT_EQ(store().mLifetime[i], 1.0f + store().mSeed[i]);
            EXPECT_EQ(store().mRotation[i], 45.0f);
        }
        // Without this, a batch whose seeds were all equal would pass the check above.
        EXPECT_NE(store().mLifetime[p[0]], store().mLifetime[p[1]]);
    }
    {
        // No velocity: frozen.
        const std::vector<uint16_t> p = spawn(9, 2);
        for (uint16_t i : p)
            EXPECT_EQ(store().mFlags[i] & ParticleStore::kFrozen, ParticleStore::kFrozen);
    }
}

// Particles are presentation: every spawner's random placement and default
// colour draw from the presentation's sequence and never from the
// simulation's, so an effect shown on a host leaves its draws where a
// dedicated server has them.
TEST_F(SpawnTest, SpawningDrawsNothingFromTheSimulationsSource)
{
    // Static because a lambda without captures can use it, and just such a lambda converts to a
    // plain function pointer.
    static uint32_t simulationDraws = 0;
    // The initialiser above runs once per process, so a repeated run of the test needs the count
    // set back.
    simulationDraws = 0;
    Kiv::Base::setRandomSource([] {
        ++simulationDraws;
        return 0;
    });
    FixedDraws draws;
    for (uint32_t k = 0; k < mSpawners.size(); ++k)
        spawn(k, 4);
    Kiv::Base::setRandomSource(nullptr);
    EXPECT_EQ(simulationDraws, 0u);
    // Proves that the loop drew at all; otherwise spawners without any randomness would pass.
    EXPECT_GT(gDraws, 0u);
}

TEST_F(SpawnTest, ConesSpreadOverTheirCap)
{
    // Spread 360, radius 0: at the origin, directions over the whole sphere.
    double mean[3] = {0, 0, 0};
    constexpr uint32_t kDraws = 10000;
    FixedDraws draws;
    for (uint32_t done = 0; done < kDraws; done += 250) {
        const std::vector<uint16_t> p = spawn(10, 250);
        for (uint16_t i : p) {
            ASSERT_EQ(length(store().mPosition[i]), 0.0f);
            ASSERT_NEAR(length(store().mVelocity[i]), 1.0f, 1e-5f);
            for (int k = 0; k < 3; ++k)
                mean[k] += store().mVelocity[i][k] / kDraws;
        }
        // 10,000 particles don't fit into the store's 8,192, so each batch of 250 is returned
        // before the next is taken.
        store().give(p.data(), uint32_t(p.size()));
    }
    // Over an even sphere each component deviates by 1 / sqrt(3), about 0.58, so the mean of
    // 10,000 deviates by about 0.006. The tolerance of 0.05 is wide against that, yet half a
    // sphere would give 0.5 along its axis.
    EXPECT_NEAR(mean[0], 0.0, 0.05);
    EXPECT_NEAR(mean[1], 0.0, 0.05);
    EXPECT_NEAR(mean[2], 0.0, 0.05);
    // Spread 0: every direction +Y, the position at the radius along it.
    for (uint16_t i : spawn(11, 16)) {
        EXPECT_NEAR(store().mVelocity[i][0], 0.0f, 1e-6f);
        EXPECT_NEAR(store().mVelocity[i][1], 1.0f, 1e-6f);
        EXPECT_NEAR(store().mPosition[i][1], 2.0f, 1e-6f);
    }
}

TEST_F(SpawnTest, BoxesRingsAndRectanglesPlaceTheirParticles)
{
    for (uint16_t i : spawn(12, 8)) // a box of size 0: every particle at T
        EXPECT_EQ(length(store().mPosition[i]), 0.0f);
    for (uint16_t i : spawn(13, 64)) { // thickness 0: on the outer circle
        const float* at = store().mPosition[i];
        EXPECT_NEAR(std::sqrt(at[0] * at[0] + at[2] * at[2]), 2.0f, 1e-5f);
        EXPECT_EQ(at[1], 0.0f);
    }
    double meanSquare = 0.0;
    for (int run = 0; run < 40; ++run) { // thickness >= R: the disc, even by area
        const std::vector<uint16_t> p = spawn(14, 250);
        for (uint16_t i : p) {
            const float* at = store().mPosition[i];
            meanSquare += (at[0] * at[0] + at[2] * at[2]) / 10000.0;
        }
        store().give(p.data(), uint32_t(p.size()));
    }
    // Tells even by area from even by radius: with R = 2 the mean of r^2 is R^2 / 2 = 2 for the
    // first and R^2 / 3, about 1.33, for the second.
    EXPECT_NEAR(meanSquare, 2.0, 2.0 * 0.02) << "R^2 / 2";
    for (uint16_t i : spawn(15, 64)) { // arc 90: a quarter from X towards Z
        const float* at = store().mPosition[i];
        EXPECT_GE(at[0], 0.0f);
        EXPECT_GE(at[2], 0.0f);
        EXPECT_NEAR(at[0] * at[0] + at[2] * at[2], 1.0f, 1e-5f);
        const float* v = store().mVelocity[i];
        // The radius is 1, so a unit velocity pointing outwards has the same X as the position.
        EXPECT_NEAR(v[0], at[0], 1e-5f) << "the ring's own direction is outwards";
    }
    for (uint16_t i : spawn(16, 4)) { // a direction shorter than 0.01 is used as it is
        EXPECT_FLOAT_EQ(store().mVelocity[i][0], 0.001f);
        // A speed of 0.001 is not zero but still counts as standing still, so the particle is
        // frozen.
        EXPECT_EQ(store().mFlags[i] & ParticleStore::kFrozen, ParticleStore::kFrozen);
    }
    for (uint16_t i : spawn(18, 32)) { // a rectangle in XZ, its direction normalised
        const float* at = store().mPosition[i];
        EXPECT_LE(std::fabs(at[0]), 1.0f);
        EXPECT_LE(std::fabs(at[2]), 2.0f);
        EXPECT_EQ(at[1], 0.0f);
        EXPECT_FLOAT_EQ(store().mVelocity[i][2], 1.0f);
    }
    for (uint16_t i : spawn(19, 32)) { // a directed ring with height
        EXPECT_GE(store().mPosition[i][1], 0.0f);
        EXPECT_LT(store().mPosition[i][1], 2.0f);
        EXPECT_FLOAT_EQ(store().mVelocity[i][1], 1.0f);
    }
    for (uint16_t i : spawn(20, 4)) // an unknown direction kernel keeps the default (0, 1, 0)
        EXPECT_FLOAT_EQ(store().mVelocity[i][1], 1.0f);
}

TEST_F(SpawnTest, AWorldMatrixMovesAndTurnsTheFrame)
{
    // The spawner at (1, 2, 3) turned 90 about Z; the world turned 90 about
    // Y and moved by (10, 0, 0).
    float world[16];
    const float position[3] = {10, 0, 0}, rotation[3] = {0, 90, 0}, scale[3] = {1, 1, 1};
    Kiv::Particles::composeLocalTransform(world, position, rotation, scale);
    Kiv::Math::Matrix4 spawner, placed, frame;
    std::memcpy(spawner.m, mSpawners[17]->mShapeTransform, sizeof spawner.m);
    std::memcpy(placed.m, world, sizeof placed.m);
    // The left matrix applies first, with the translation in m[12] to m[14] and the Y axis in m[4]
    // to m[6]. Swapped, the world's (10, 0, 0) would be turned by the spawner and the origin would
    // end at (1, 12, 3).
    Kiv::Math::Matrix4::multiply(frame, spawner, placed);
    for (uint16_t i : spawn(17, 4, world)) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(store().mPosition[i][k], frame.m[12 + k], 1e-5f) << k;
            EXPECT_NEAR(store().mVelocity[i][k], frame.m[4 + k], 1e-5f) << "direction Y of the frame " << k;
        }
    }
    // The loop compares against a matrix made by the same library, so fixed numbers are needed to
    // check the convention itself. (1, 2, 3) turned 90 about Y is (3, 2, -1), and moved by 10 it
    // is (13, 2, -1).
    EXPECT_NEAR(frame.m[12], 13.0f, 1e-5f);
    EXPECT_NEAR(frame.m[14], -1.0f, 1e-5f);
    EXPECT_NEAR(frame.m[6], 1.0f, 1e-5f) << "the spawner's Y (-1, 0, 0) turned to +Z";
}

TEST(FixedPool, RecordsAreReusedInTheOrderTheyWereFreed)
{
    auto pool = std::make_unique<Kiv::Particles::FixedPool<uint32_t, 4>>();
    uint32_t* records[4];
    for (uint32_t*& record : records)
        record = pool->take();
    EXPECT_EQ(pool->used(), 4);
    EXPECT_EQ(pool->take(), nullptr) << "empty";
    // The head index that marks a pool with no free record.
    EXPECT_EQ(pool->head(), 0xffffu);
    // Freed as 2, 0, 3 and taken again as 2, 0, 3: a queue, where the particle store hands out the
    // last one given first. Code that swaps one for the other changes the reuse order.
    pool->give(records[2]);
    pool->give(records[0]);
    pool->give(records[3]);
    EXPECT_EQ(pool->used(), 1);
    EXPECT_EQ(pool->take(), records[2]);
    EXPECT_EQ(pool->take(), records[0]);
    EXPECT_EQ(pool->take(), records[3]);
    EXPECT_EQ(pool->take(), nullptr);
    EXPECT_TRUE(pool->owns(records[1]));
    uint32_t stranger = 0;
    EXPECT_FALSE(pool->owns(&stranger));
    // A fresh pool hands out its records in storage order, so the fourth one taken has index 3.
    EXPECT_EQ(pool->indexOf(records[3]), 3u);
}
