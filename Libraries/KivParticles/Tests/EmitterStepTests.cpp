/*
 * Steps emitters by hand and checks the particles, velocities, bounds, lights and material blocks
 * that come out. The fixture's make() registers an effect source under a new name and keeps the
 * instance and its first emitter; step() then moves that emitter on by a given time and delta.
 * Particle data sits in one store shared by the emitters, which hold only indices into it, so a
 * test that goes through several effects hands its particles back. Random draws come from a seeded
 * sequence and threading is off, so runs repeat. The tests of shipped effects call the instance's
 * update() instead, which drives both of their emitters.
 */
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"

#include "KivBase/Math/Random.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightList.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Kiv::Particles::EffectBounds;
using Kiv::Particles::EffectInstance;
using Kiv::Particles::Emitter;
using Kiv::Particles::ParticleStore;
using Kiv::Particles::ParticleSystem;

namespace {

// The translation sits in elements 12 to 14, so a test moves an emitter along X by writing element
// 12 of a copy.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// SetUp puts this back to 1, so each test sees the same draws whatever ran before it. A test can
// also compare it before and after to learn whether anything was drawn.
uint32_t gSeed = 1;
int fixedDraw()
{
    // Unsigned arithmetic wraps at 32 bits, as the sequence needs. From seed 1 the state becomes
    // 1103527590 and the draw is half of that, 551763795. Dropping the lowest bit leaves 31 bits,
    // so the result is not negative as an int.
    gSeed = gSeed * 1103515245u + 12345u;
    return int((gSeed >> 1) & 0x7fffffffu);
}

// One emitter of a test effect, stepped by hand on one thread with a fixed
// random sequence.
class EmitterStepTest : public ::testing::Test {
protected:
    // The seed and the source are set before the system starts, so whatever it draws comes from
    // the fixed sequence. Threading is turned off because the tests read and write the store
    // directly between steps.
    void SetUp() override
    {
        gSeed = 1;
        Kiv::Base::setPresentationRandomSource(&fixedDraw);
        ParticleSystem::init(nullptr, nullptr, true);
        ParticleSystem::getInstance()->setThreaded(false);
    }
    void TearDown() override
    {
        // The system goes down first, while its random source is still in place.
        ParticleSystem::shutdown();
        Kiv::Base::setPresentationRandomSource(nullptr);
    }

    // An instance of the source (one emitter unless the source has more).
    EffectInstance* make(const std::string& source)
    {
        // The counter gives each call its own name, so a loop can register one source after
        // another without touching earlier ones. It starts at 0 for each test, because gtest
        // builds a new fixture object every time.
        const std::string name = "step" + std::to_string(mEffects++);
        EXPECT_TRUE(Kiv::Testing::registerFakeEffectSource(name.c_str(), source)) << source;
        EffectInstance* instance = ParticleSystem::getInstance()->getEffect(name.c_str());
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // nothing. A caller that may get null has to check.
        EXPECT_NE(instance, nullptr);
        if (instance)
            mpEmitter = instance->firstEmitter();
        mpInstance = instance;
        return instance;
    }
    ParticleStore& store() { return ParticleSystem::getInstance()->store(); }
    // Returns the emitter's own time, which differs from the instance time passed in when there is
    // a start delay. Only the first emitter of the latest make() is stepped.
    float step(float time, float delta, bool spawning = true, const float* world = kIdentity)
    {
        return mpEmitter->step(store(), spawning, *mpInstance, nullptr, world, 0.0f, time, delta);
    }
    // Here i counts within the emitter's list, below mParticleCount, and mParticles turns it into
    // the particle's place in the store. The pointer leads into the store itself, so a later step
    // changes what it shows.
    const float* position(uint32_t i) { return store().mPosition[mpEmitter->mParticles[i]]; }
    const float* velocity(uint32_t i) { return store().mVelocity[mpEmitter->mParticles[i]]; }

    EffectInstance* mpInstance = nullptr;
    Emitter* mpEmitter = nullptr;
    int mEffects = 0;
};

void expectVec3(const float* actual, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(actual[0], x, 1e-5f) << what;
    EXPECT_NEAR(actual[1], y, 1e-5f) << what;
    EXPECT_NEAR(actual[2], z, 1e-5f) << what;
}

} // namespace

// With a delay of 2 the emitter time is the instance time less 2, held at 0: times 1, 2 and 3 give
// 0, 0 and 1. The burst comes once, when the wait ends, and its four endless particles are still
// the only ones a second later.
TEST_F(EmitterStepTest, TheStartDelayHoldsTheClockAndTheSpawningAtZero)
{
    make(R"({"emitters": [{"startDelay": 2, "spawners": [{"shape": "box", "rate": 0, "burst": 4,
             "lifetime": -1}]}]})");
    struct Case {
        float time;
        float emitterTime;
        uint32_t count;
        bool waiting;
    };
    const Case cases[] = {{1.0f, 0.0f, 0, true}, {2.0f, 0.0f, 4, false}, {3.0f, 1.0f, 4, false}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(step(c.time, 1.0f), c.emitterTime) << "instance time " << c.time;
        EXPECT_EQ(mpEmitter->mParticleCount, c.count) << "instance time " << c.time;
        EXPECT_EQ(mpEmitter->mbWaitingForStart != 0, c.waiting) << "instance time " << c.time;
    }
}

// The simulation's shared generator gives the same next value whether or not
// an emitter of every spawn shape spawned particles in between: what a host
// shows never moves the draws a dedicated server makes.
TEST_F(EmitterStepTest, SpawningLeavesTheSimulationsNextDrawWhereItWas)
{
    // Goes back to the default source, which has to follow std::srand for this test to mean
    // anything.
    Kiv::Base::setRandomSource(nullptr);
    std::srand(4242);
    const int expected = Kiv::Base::drawRandom();
    // Rewinds the generator, so the next draw is again the expected one unless the spawning below
    // takes a draw in between.
    std::srand(4242);
    make(R"({"emitters": [{"spawners": [{"shape": "box", "rate": 0, "burst": 8, "lifetime": -1},
             {"shape": "cone", "spread": 90, "rate": 0, "burst": 8, "lifetime": -1},
             {"shape": "ring", "rate": 0, "burst": 8, "lifetime": -1},
             {"shape": "rectangle", "rate": 50, "lifetime": -1}]}]})");
    const uint32_t presentationBefore = gSeed;
    for (int frame = 0; frame < 5; ++frame)
        step(0.1f * float(frame), 0.1f);
    // The three bursts make 3 x 8 = 24 endless particles. More than 24 shows that the rectangle
    // with its rate has spawned too, so all four shapes took part.
    ASSERT_GT(mpEmitter->mParticleCount, 24u);
    // Shows that draws were made at all; without it the last check would also pass if spawning
    // used no random numbers.
    EXPECT_NE(gSeed, presentationBefore);
    EXPECT_EQ(Kiv::Base::drawRandom(), expected);
}

TEST_F(EmitterStepTest, ADurationClosesEmissionWhileTheParticlesLiveOnAndDie)
{
    make(R"({"emitters": [{"duration": 0.5, "acceleration": [0, 1, 0],
             "spawners": [{"shape": "box", "rate": 10, "speed": 0, "lifetime": 0.35}]}]})");
    // At 0.4 s the particle born at 0 is gone and those from 0.1, 0.2, 0.3 and 0.4 s make 4. The
    // last one is born at 0.5 s: it is still there at 0.8 s, aged 0.3, and gone at 0.9 s. In the
    // loop the comma operator steps first and reads the count after.
    std::vector<uint32_t> counts;
    for (int frame = 0; frame <= 10; ++frame)
        counts.push_back((step(0.1f * float(frame), 0.1f), mpEmitter->mParticleCount));
    // One a step up to 0.5 s (the first step's 0 s included), each lives
    // 0.35 s, nothing after 0.5 s.
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 2, 3, 4, 4, 4, 3, 2, 1, 0, 0}));
}

TEST_F(EmitterStepTest, AParticleLivesWhileItsLifetimeIsEndlessOrNotYetOver)
{
    make(R"({"emitters": [{"spawners": [{"shape": "box", "rate": 0, "burst": 1}]}]})");
    step(0.0f, 0.0f);
    ASSERT_EQ(mpEmitter->mParticleCount, 1u);
    struct Case {
        float birth;
        float lifetime;
        float time;
        bool alive;
    };
    // A negative lifetime has no end. Otherwise a particle dies once its age is more than its
    // lifetime: at 1.5 s the age is 0.5, which equals the lifetime and still lives, and at 1.5001
    // s it is over.
    const Case cases[] = {
        {0.0f, -1.0f, 1000.0f, true}, {1.0f, 0.5f, 1.5f, true}, {1.0f, 0.5f, 1.5001f, false}};
    for (const Case& c : cases) {
        // A case that kills its particle leaves the emitter empty, so the next one takes a fresh
        // slot. Only the last case kills now; this keeps the loop working when others are put
        // after it.
        if (mpEmitter->mParticleCount == 0) {
            ASSERT_EQ(store().take(mpEmitter->mParticles, 1), 1u);
            mpEmitter->mParticleCount = 1;
        }
        store().mBirthTime[mpEmitter->mParticles[0]] = c.birth;
        store().mLifetime[mpEmitter->mParticles[0]] = c.lifetime;
        // Spawning is off and delta is 0, so nothing new is born and the count depends on birth,
        // lifetime and time alone.
        step(c.time, 0.0f, false);
        EXPECT_EQ(mpEmitter->mParticleCount == 1, c.alive) << "birth " << c.birth << " life " << c.lifetime
                                                           << " at " << c.time;
    }
    EXPECT_EQ(store().freeCount(), int32_t(ParticleStore::kCapacity)) << "the dead particle went back";
}

TEST_F(EmitterStepTest, ARibbonAddsOneParticlePerSpawnerOnlyWhileItMoves)
{
    // A rate of 1000 would mean 100 particles per spawner in a step of 0.1 s. A ribbon adds one at
    // most, so the rate does not decide the number here.
    make(R"({"emitters": [{"render": 4, "spawners": [{"shape": "box", "rate": 1000, "lifetime": -1},
             {"shape": "box", "rate": 1000, "lifetime": -1}]}]})");
    float world[16];
    std::memcpy(world, kIdentity, sizeof world);
    step(0.0f, 0.1f, true, world);
    step(0.1f, 0.1f, true, world);
    EXPECT_EQ(mpEmitter->mParticleCount, 0u) << "standing still";
    // Moving the world matrix is what makes the ribbon grow; both steps before it had the same
    // matrix. Each step with a move then adds two, one for each spawner.
    world[12] = 1.0f;
    step(0.2f, 0.1f, true, world);
    EXPECT_EQ(mpEmitter->mParticleCount, 2u) << "one per spawner";
    world[12] = 2.0f;
    step(0.3f, 0.1f, true, world);
    EXPECT_EQ(mpEmitter->mParticleCount, 4u);
    EXPECT_FLOAT_EQ(mpEmitter->mSpeed, 10.0f) << "moved 1 in 0.1 s";
    // The matrix is the same as in the step before, so nothing is added, and the endless particles
    // already there remain.
    step(0.4f, 0.1f, true, world);
    EXPECT_EQ(mpEmitter->mParticleCount, 4u) << "stopped again";
}

TEST_F(EmitterStepTest, FacingTwoKeepsTheLastDirectionOfAParticleThatComesToRest)
{
    struct Case {
        int facing;
        float velocityY; // after the drag stopped it
    };
    for (const Case c : {Case{2, 1.0f}, Case{0, 0.0f}}) {
        // Drag 10 over a step of 0.1 s takes away 10 x 0.1 = 1, the whole velocity. With a spread
        // of 0 the cone sends its particle straight up, so what facing 2 keeps lies on Y.
        make(R"({"emitters": [{"facing": )" + std::to_string(c.facing) +
             R"(, "drag": 10, "spawners": [{"shape": "cone", "spread": 0, "rate": 0, "burst": 1,
                 "lifetime": -1}]}]})");
        step(0.0f, 0.1f);
        ASSERT_EQ(mpEmitter->mParticleCount, 1u);
        const float start[3] = {position(0)[0], position(0)[1], position(0)[2]};
        step(0.1f, 0.1f);
        expectVec3(position(0), start[0], start[1], start[2], "the drag stops it where it is");
        expectVec3(velocity(0), 0.0f, c.velocityY, 0.0f, c.facing == 2 ? "facing 2 keeps" : "facing 0 stops");
        step(0.2f, 0.1f);
        // The velocity kept by facing 2 serves as a direction only: one more step leaves the
        // particle where it was.
        expectVec3(position(0), start[0], start[1], start[2], "and it does not move");
        // The particles are endless, so they go back to the store by hand before the next make()
        // turns to another emitter. The count is zeroed as well, or the old emitter would still
        // list slots that are free.
        store().give(mpEmitter->mParticles, mpEmitter->mParticleCount);
        mpEmitter->mParticleCount = 0;
    }
}

TEST_F(EmitterStepTest, AttractorsPullFromBeyondTheRootOfOneTenth)
{
    make(R"({"emitters": [{"spawners": [{"shape": "box", "shapeSize": [0, 0, 0], "rate": 0, "burst": 1, "speed": 0,
             "lifetime": -1}], "attractors": [{"position": [0.3, 0, 0], "strength": 1}]}]})");
    step(0.0f, 0.0f);
    ASSERT_EQ(mpEmitter->mParticleCount, 1u);
    struct Case {
        float x; // the attractor's distance
        float pulled;
    };
    // The squared distance has to exceed 0.1. For 0.31 it is 0.0961, so there is no pull; for 0.32
    // it is 0.1024, so there is. The pull is strength x delta = 0.1 towards the attractor and is
    // no weaker at distance 2 than at 0.32.
    for (const Case c : {Case{0.3f, 0.0f}, Case{0.31f, 0.0f}, Case{0.32f, 0.1f}, Case{-2.0f, -0.1f}}) {
        mpEmitter->mpFirstAttractor->mPosition[0] = c.x;
        // Velocity and position are cleared for each case, since the pull of the case before would
        // otherwise add up.
        float* v = store().mVelocity[mpEmitter->mParticles[0]];
        v[0] = v[1] = v[2] = 0.0f;
        store().mPosition[mpEmitter->mParticles[0]][0] = 0.0f;
        step(1.0f, 0.1f, false);
        EXPECT_NEAR(velocity(0)[0], c.pulled, 1e-6f) << "attractor at " << c.x;
        EXPECT_EQ(position(0)[0], 0.0f) << "frozen at spawn: the pull moves nothing";
    }
}

TEST_F(EmitterStepTest, AParticleFrozenAtSpawnKeepsItsPlaceUnderEveryForce)
{
    // A speed of 0 at birth is what freezes the particles in place, although drag, gravity and an
    // attractor all act on them.
    make(R"({"emitters": [{"drag": 0.5, "acceleration": [0, -9.8, 0],
             "spawners": [{"shape": "box", "rate": 0, "burst": 3, "speed": 0, "lifetime": -1}],
             "attractors": [{"position": [5, 0, 0], "strength": 3}]}]})");
    step(0.0f, 0.1f);
    ASSERT_EQ(mpEmitter->mParticleCount, 3u);
    std::vector<float> start;
    for (uint32_t i = 0; i < 3; ++i)
        start.insert(start.end(), position(i), position(i) + 3);
    for (int frame = 1; frame < 5; ++frame)
        step(0.1f * float(frame), 0.1f);
    for (uint32_t i = 0; i < 3; ++i) {
        expectVec3(position(i), start[i * 3], start[i * 3 + 1], start[i * 3 + 2], "frozen");
        // One step adds -9.8 x 0.1 = -0.98, so a value below -1 means that the force went on
        // working over several steps.
        EXPECT_LT(velocity(i)[1], -1.0f) << "the velocity still changes";
    }
}

TEST_F(EmitterStepTest, StagesGrowSpinColourAndMakeTheRenderCopies)
{
    make(R"({"emitters": [{"sizeGrowth": 2, "spin": 90, "colour": [0.2, 0.4, 0.6, 0.8],
             "renderOffset": [0, 1, 0], "renderScale": [2, 3],
             "spawners": [{"shape": "box", "rate": 0, "burst": 5, "speed": 0, "size": [0.5, 0.25],
                           "particleRotation": 10, "lifetime": -1}]}]})");
    // A particle is grown and spun in the same step that spawns it, by the full delta of 0.5. The
    // values below are therefore already moved on from those in the source.
    step(0.0f, 0.5f);
    ASSERT_EQ(mpEmitter->mParticleCount, 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const uint16_t index = mpEmitter->mParticles[i];
        EXPECT_EQ(std::vector<float>(store().mColour[index], store().mColour[index] + 4),
                  (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}))
            << "a uniform colour sets every particle alike";
        // Size is 0.5 + 2 x 0.5 = 1.5 and 0.25 + 1 = 1.25, and rotation is 10 + 90 x 0.5 = 55. The
        // render size multiplies the grown size, 1.5 x 2 = 3 and 1.25 x 3 = 3.75. Simulated
        // position and size stay separate from their render copies.
        EXPECT_FLOAT_EQ(store().mSize[index][0], 1.5f);
        EXPECT_FLOAT_EQ(store().mSize[index][1], 1.25f);
        EXPECT_FLOAT_EQ(store().mRotation[index], 55.0f);
        EXPECT_FLOAT_EQ(store().mRenderSize[index][0], 3.0f);
        EXPECT_FLOAT_EQ(store().mRenderSize[index][1], 3.75f);
        EXPECT_FLOAT_EQ(store().mRenderPosition[index][1], store().mPosition[index][1] + 1.0f);
    }
}

TEST_F(EmitterStepTest, GrowthStopsAtZeroAndSmallUniformRatesAreSkipped)
{
    struct Case {
        const char* growth;
        float size;
    };
    // Over one second, 0.5 - 10 would be -9.5 and is held at 0. A growth of 0.005 is small enough
    // to be left out, so the size stays 0.5 and does not become 0.505. A growth of 1 gives 1.5.
    const Case cases[] = {{"-10", 0.0f}, {"0.005", 0.5f}, {"1", 1.5f}};
    for (const Case& c : cases) {
        make(std::string(R"({"emitters": [{"sizeGrowth": )") + c.growth +
             R"(, "spawners": [{"shape": "box", "rate": 0, "burst": 1, "size": [0.5, 0.5], "lifetime": -1}]}]})");
        step(0.0f, 1.0f);
        EXPECT_FLOAT_EQ(store().mSize[mpEmitter->mParticles[0]][0], c.size) << "growth " << c.growth;
        store().give(mpEmitter->mParticles, mpEmitter->mParticleCount);
        mpEmitter->mParticleCount = 0;
    }
}

TEST_F(EmitterStepTest, BeamsCopyTheirEndsFromTheParametersTheInstanceHas)
{
    struct Case {
        const char* what;
        int kind;
        const char* parameters;
        float target;
        float tangent;
    };
    // Each case expects 7 where a field must stay untouched. One tangent value serves both ends,
    // as the kind 6 case gives them the same parameter value.
    const Case cases[] = {
        {"kind 6 without parameters keeps its fields", 6, "[]", 7.0f, 7.0f},
        {"kind 6 takes all three", 6,
         R"([{"name": "beam_target", "value": [0, 4, 0]}, {"name": "beam_target_tangent", "value": [0, 5, 0]},
             {"name": "beam_source_tangent", "value": [0, 5, 0]}])",
         4.0f, 5.0f},
        {"kind 5 takes the target only", 5,
         R"([{"name": "beam_target", "value": [0, 4, 0]}, {"name": "beam_target_tangent", "value": [0, 5, 0]}])",
         4.0f, 7.0f},
    };
    for (const Case& c : cases) {
        make(std::string(R"({"parameters": )") + c.parameters + R"(, "emitters": [{"render": )" +
             std::to_string(c.kind) + R"(, "spawners": [{"shape": "box", "rate": 0, "burst": 1}]}]})");
        // Written after make() and before the step, so a 7 that is still there afterwards shows
        // that the step did not copy into that field.
        for (float* field : {mpEmitter->mBeamTarget, mpEmitter->mBeamTargetTangent, mpEmitter->mBeamSourceTangent})
            field[0] = field[1] = field[2] = 7.0f;
        step(0.0f, 0.1f);
        EXPECT_EQ(mpEmitter->mBeamTarget[1], c.target) << c.what;
        EXPECT_EQ(mpEmitter->mBeamTargetTangent[1], c.tangent) << c.what;
        EXPECT_EQ(mpEmitter->mBeamSourceTangent[1], c.tangent) << c.what;
        store().give(mpEmitter->mParticles, mpEmitter->mParticleCount);
        mpEmitter->mParticleCount = 0;
    }
}

TEST_F(EmitterStepTest, SpawningStopsAtTwoHundredFiftySixAndTakesWhatTheStoreHas)
{
    // The first burst alone asks for more than an emitter can hold. It is cut at 256, and the
    // second spawner adds nothing.
    make(R"({"emitters": [{"spawners": [{"shape": "box", "rate": 0, "burst": 300, "lifetime": -1},
             {"shape": "box", "rate": 0, "burst": 300, "lifetime": -1}]}]})");
    step(0.0f, 0.1f);
    EXPECT_EQ(mpEmitter->mParticleCount, 256u) << "a full emitter stops the loop";
    // Needed for the next part, which counts on being able to take all but three slots of the
    // whole store.
    store().give(mpEmitter->mParticles, mpEmitter->mParticleCount);
    mpEmitter->mParticleCount = 0;

    make(R"({"emitters": [{"spawners": [{"shape": "box", "rate": 0, "burst": 10, "lifetime": -1}]}]})");
    // Takes slots away from the emitter and leaves exactly three. Of a burst of ten only three are
    // then born, and the step goes on without an error.
    std::vector<uint16_t> held(ParticleStore::kCapacity - 3);
    ASSERT_EQ(store().take(held.data(), uint32_t(held.size())), uint32_t(held.size()));
    step(0.0f, 0.1f);
    EXPECT_EQ(mpEmitter->mParticleCount, 3u) << "the store had 3";
    EXPECT_EQ(store().freeCount(), 0);
    // These slots belong to no emitter, so the test that took them has to give them back.
    store().give(held.data(), uint32_t(held.size()));
}

TEST_F(EmitterStepTest, BoundsCoverTheRenderExtentsOfTheParticles)
{
    make(R"({"emitters": [{"anchor": [1, 0], "spawners": [{"shape": "box", "shapeSize": [0, 0, 0], "rate": 0,
             "burst": 1, "speed": 0, "lifetime": -1}]}]})");
    // A minimum above the maximum marks an empty box. The first particle replaces it, and without
    // particles it must come back as it was.
    EffectBounds box{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    mpEmitter->addBounds(store(), kIdentity, box);
    EXPECT_EQ(box.mMinimum[0], 1e30f) << "no particles: the box is unchanged";

    step(0.0f, 0.0f);
    ASSERT_EQ(mpEmitter->mParticleCount, 1u);
    const uint16_t index = mpEmitter->mParticles[0];
    const float p[3] = {1.0f, 2.0f, 3.0f};
    // addBounds reads the render copies, so known values are written straight into them. No step
    // may follow, as it would make the copies anew.
    std::memcpy(store().mRenderPosition[index], p, sizeof p);
    store().mRenderSize[index][0] = store().mRenderSize[index][1] = 2.0f;
    // About 2.828, the reach expected for render size 2 with this anchor. On X the box then runs
    // from 1 - 2.828 = -1.828 to 3.828.
    const float r = std::sqrt(2.0f) * 2.0f;
    mpEmitter->addBounds(store(), kIdentity, box);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(box.mMinimum[c], p[c] - r) << "an invalid box is replaced";
        EXPECT_FLOAT_EQ(box.mMaximum[c], p[c] + r);
    }
    // This box has no corner out of order, so it only grows: -10 stays, being lower than -1.828,
    // and the Z maximum rises from 0 to 3 + 2.828 = 5.828.
    EffectBounds merged{{-10, 0, 0}, {0, 0, 0}};
    mpEmitter->addBounds(store(), kIdentity, merged);
    EXPECT_FLOAT_EQ(merged.mMinimum[0], -10.0f) << "a valid box is merged";
    EXPECT_FLOAT_EQ(merged.mMaximum[2], p[2] + r);

    // Local space: the eight corners through the world matrix (a quarter
    // turn about Y and a move by 10 on X).
    mpEmitter->mRenderFlags |= 1u << Emitter::kSpaceShift;
    // The matrix gives a new X of z + 10 and a new Z of -x. The lowest X is therefore 10 + 3 -
    // 2.828 = 10.172, and the highest Z comes from the lowest x: -(1 - 2.828) = 1.828.
    const float world[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 0, 0, 1};
    EffectBounds turned{{1, 1, 1}, {-1, -1, -1}};
    mpEmitter->addBounds(store(), world, turned);
    EXPECT_NEAR(turned.mMinimum[0], 10.0f + p[2] - r, 1e-5f);
    EXPECT_NEAR(turned.mMaximum[2], -(p[0] - r), 1e-5f);

    // Beams include their target.
    mpEmitter->mRenderFlags = (mpEmitter->mRenderFlags & ~Emitter::kRenderKindMask) | 5u;
    // Clears both bits of the space field, so that the beam is measured without the turn used
    // above.
    mpEmitter->mRenderFlags &= ~(3u << Emitter::kSpaceShift);
    // The target lies far beyond the particle and so decides the maximum alone: 50 plus half of
    // render height 2 is 51.
    mpEmitter->mBeamTarget[0] = 50.0f;
    EffectBounds beam{{1, 1, 1}, {-1, -1, -1}};
    mpEmitter->addBounds(store(), kIdentity, beam);
    EXPECT_FLOAT_EQ(beam.mMaximum[0], 51.0f) << "target + half the render height";
}

TEST_F(EmitterStepTest, LightEmittersGiveEachParticleALightThatGoesWithIt)
{
    // The lights made below need the manager. This test creates it and destroys it itself, at a
    // point where no particle holds a light any more.
    Kiv::Rasterizer::createLightManager();
    make(R"({"emitters": [{"render": 9, "light": [0.5, 1, 2, 1, 1, 1, 2, 3, 0.25],
             "spawners": [{"shape": "box", "shapeSize": [0, 0, 0], "rate": 0, "burst": 2, "speed": 0,
                           "size": [0.5, 1], "colour": [1, 1, 1, 0.5], "lifetime": 1}]}]})");
    // Set before the first step, as that step makes the lights and they take the mask from the
    // instance. The query below asks for the same 4.
    mpInstance->mLightMask = 4;
    auto query = [] {
        Kiv::Rasterizer::LightList list;
        Kiv::Rasterizer::queryLights(list, Kiv::Rasterizer::kLightPoint, 0xffff, 4, 1, nullptr, 128);
        return list.count();
    };
    step(0.0f, 0.1f);
    ASSERT_EQ(mpEmitter->mParticleCount, 2u);
    EXPECT_EQ(query(), 2u) << "one light per particle, with the instance's mask";
    // Slot 0 belongs to the emitter's first particle. The pointer is good only while that particle
    // lives, so it is not used after the step that ends it.
    auto* light = static_cast<Kiv::Rasterizer::PointLight*>(mpEmitter->mpLightSlots->mLights[0]);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->mColour.r, 0.5f);
    EXPECT_FLOAT_EQ(light->mColour.b, 2.0f);
    // The multiplier 2 from the source times the particle's alpha 0.5.
    EXPECT_FLOAT_EQ(light->mIntensity, 1.0f) << "intensity multiplier x alpha";
    EXPECT_FLOAT_EQ(light->mRange, 3.0f) << "an update takes the size: max(0.5, 1) x 3";
    EXPECT_FLOAT_EQ(light->mCutoff, 0.25f);
    const float* at = store().mPosition[mpEmitter->mParticles[0]];
    expectVec3(light->mPosition, at[0], at[1], at[2], "at the particle");
    // At 2 s both particles are past their lifetime of 1, and with spawning off none takes their
    // place.
    step(2.0f, 0.1f, false);
    EXPECT_EQ(mpEmitter->mParticleCount, 0u);
    EXPECT_EQ(query(), 0u) << "the lights died with their particles";
    Kiv::Rasterizer::destroyLightManager();
}

// The shipped weather effect: the weather component feeds its intensities
// by name, and the rain and the snowflakes follow them; at 0 nothing falls.
TEST_F(EmitterStepTest, TheShippedWeatherFallsAsTheWeatherIntensitiesSay)
{
    std::ifstream in(Kiv::Testing::sourcePath("Data/Effects/Environment/WeatherSystems/RainAndSnow.fx.json"),
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    struct Case {
        const char* name;
        float weather;
        float snow;
        bool rain;
        bool flakes;
    };
    // Weather drives the rain and snow drives the flakes, each on its own: the single cases must
    // leave the other emitter empty, and the last one runs both.
    const Case cases[] = {
        {"clear", 0.0f, 0.0f, false, false},
        {"rain", 0.33f, 0.0f, true, false},
        {"snow", 0.0f, 1.0f, false, true},
        {"both", 1.0f, 0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectInstance* instance = make(text.str());
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(instance->emitterCount(), 2u);
        const int32_t weather = instance->findParameter("u_weather_intensity");
        const int32_t snow = instance->findParameter("u_snow_intensity");
        ASSERT_GE(weather, 0);
        ASSERT_GE(snow, 0);
        EXPECT_GE(instance->findParameter("u_mist_intensity"), 0);
        instance->start();
        // The values are written through the indices found by name, after start() and before the
        // first update, so every frame of the case sees them.
        instance->setParameterValue(weather, &c.weather, 1);
        instance->setParameterValue(snow, &c.snow, 1);
        // Half a second at 60 frames a second. Both emitters are needed here, so the instance is
        // updated as a whole.
        for (int frame = 0; frame < 30; ++frame)
            instance->update(store(), float(frame) / 60.0f, 1.0f / 60.0f);
        const Emitter* rain = instance->firstEmitter();
        // The effect lists the rain first and the flakes second, and the checks rely on that
        // order.
        const Emitter* flakes = instance->nextEmitter(rain);
        EXPECT_EQ(rain->mParticleCount > 0, c.rain) << rain->mParticleCount;
        EXPECT_EQ(flakes->mParticleCount > 0, c.flakes) << flakes->mParticleCount;
        instance->release();
    }
}

// The shipped embers kindle a second after they start and then rise: the
// sparks above where they are born, the glow at its foot.
TEST_F(EmitterStepTest, TheShippedEmbersKindleAfterASecondAndRise)
{
    std::ifstream in(Kiv::Testing::sourcePath("Data/Effects/Environment/Ambient/Embers.fx.json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EffectInstance* instance = make(text.str());
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->emitterCount(), 2u);
    instance->start();
    const Emitter* sparks = instance->firstEmitter();
    const Emitter* glow = instance->nextEmitter(sparks);
    // Declared outside the loops, so that the second one goes on from where the first stopped. The
    // last frame before the first check is 58, at 0.967 s, just short of the second.
    int frame = 0;
    for (; frame < 59; ++frame)
        instance->update(store(), float(frame) / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(sparks->mParticleCount, 0u);
    EXPECT_EQ(glow->mParticleCount, 0u);
    for (; frame < 120; ++frame)
        instance->update(store(), float(frame) / 60.0f, 1.0f / 60.0f);
    // About 36 sparks a second for the second after kindling.
    EXPECT_GE(sparks->mParticleCount, 30u);
    // The second loop ends with frame 119, at 1.983 s. That is a little under a second of sparks
    // at about 36 a second, and the limits of 30 and 40 leave room for rounding.
    EXPECT_LE(sparks->mParticleCount, 40u);
    EXPECT_GE(glow->mParticleCount, 1u);
    float highest = 0.0f;
    for (uint32_t i = 0; i < sparks->mParticleCount; ++i) {
        const float* p = store().mPosition[sparks->mParticles[i]];
        EXPECT_GE(p[1], 0.0f);
        highest = std::max(highest, p[1]);
    }
    // The loop above also requires that no spark is below the foot. Here it is enough that the
    // highest one has got beyond 1.
    EXPECT_GT(highest, 1.0f) << "the sparks rise";
    for (uint32_t i = 0; i < glow->mParticleCount; ++i)
        EXPECT_LT(std::fabs(store().mPosition[glow->mParticles[i]][1]), 1e-3f) << "the glow stays at the foot";
    instance->release();
}

// The parameters an emitter binds reach its material's override block:
// compiled when the bindings change, afterwards copied into the same block
// in place.
TEST_F(EmitterStepTest, BoundParametersCompileOnceThenUpdateTheirBlockInPlace)
{
    // The effect names no material and the system was started without a material list, so the test
    // lends the emitter a handle of its own.
    make(R"({"emitters": [{"render": 1}]})");
    ASSERT_NE(mpEmitter, nullptr);
    Kiv::Rasterizer::ShaderHandle material;
    mpEmitter->mpMaterial = &material;
    // The parameters are bound directly, without a lookup by name, so the hashes only need to
    // differ from each other.
    constexpr uint32_t kTintHash = 0x7157a001u, kSizeHash = 0x51ce0002u;
    Kiv::Particles::EffectParameter tint;
    tint.reset();
    tint.mNameHash = kTintHash;
    const float red[3] = {1, 0, 0};
    tint.setValue(red, 3);
    // The emitter keeps the address of the parameter: later calls to setValue reach the block
    // without another bind. The parameter must therefore stay alive as long as it is bound.
    mpEmitter->bindParameter(&tint);
    const auto valueOf = [&material](uint32_t hash, uint32_t count) {
        std::vector<float> out(count, -1.0f);
        // A missing block or a wrong component count gives an empty vector, which cannot equal any
        // expected value, so a failed read is not taken for data.
        if (!material.mpOverrides || material.mpOverrides->get(hash, count, out.data()) != count)
            out.clear();
        return out;
    };

    step(0.0f, 0.1f);
    Kiv::Rasterizer::ShaderParamBlock* first = material.mpOverrides;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mpEmitter->mpCompiledBindings, first);
    EXPECT_EQ(valueOf(kTintHash, 3), (std::vector<float>{1, 0, 0}));

    // A new value: the same block, the value copied into it.
    const float green[3] = {0, 1, 0};
    tint.setValue(green, 3);
    step(0.1f, 0.1f);
    // A changed value keeps the block's address, so whoever holds that pointer sees the new value
    // without being told.
    EXPECT_EQ(material.mpOverrides, first);
    EXPECT_EQ(valueOf(kTintHash, 3), (std::vector<float>{0, 1, 0}));

    // A second binding: one new block with both, kept from then on.
    Kiv::Particles::EffectParameter size;
    size.reset();
    size.mNameHash = kSizeHash;
    const float two = 2.0f;
    size.setValue(&two, 1);
    // A new binding changes the layout, which a copy in place cannot do. The next step compiles a
    // block with both parameters, and the tint in it is the current green, not the first red.
    mpEmitter->bindParameter(&size);
    step(0.2f, 0.1f);
    Kiv::Rasterizer::ShaderParamBlock* second = material.mpOverrides;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(mpEmitter->mpCompiledBindings, second);
    EXPECT_EQ(valueOf(kTintHash, 3), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(valueOf(kSizeHash, 1), (std::vector<float>{2}));
    const float three = 3.0f;
    size.setValue(&three, 1);
    step(0.3f, 0.1f);
    EXPECT_EQ(material.mpOverrides, second);
    EXPECT_EQ(valueOf(kSizeHash, 1), (std::vector<float>{3}));

    // The emitter forgets the handle and its bindings before the instance goes.
    mpEmitter->releaseBindings();
    // The handle lives on this function's stack, while the emitter lasts until TearDown shuts the
    // system down. It must not be left pointing at the handle, so the pointer is cleared before
    // the handle is reset.
    mpEmitter->mpMaterial = nullptr;
    material.reset();
}
