/*
 * Drives the one process-wide particle system through its public calls and checks registration,
 * pooling, threading, culling and cleanup. Effect bytes are registered under a name, getEffect
 * makes an instance from them, update turns new instances active and advances them, and a released
 * instance gives its records back only in a following update. Tests that need a running system
 * hold it through RunningSystem, so one test's effects and instances do not reach the next. Times
 * and cull flags are read from the instances, job and pool counts from the system; with threading
 * on, the jobs have to be waited for before an instance is read.
 */
#include "KivParticles/ParticleSystem.h"

#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Random.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "Testing/DispatchScope.h"
#include "Testing/EffectWriter.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;

TEST(ParticleSystem, LivesFromInitToShutdown)
{
    // The records themselves belong to the renderer; only their addresses matter here.
    int frameStorage = 0;
    int shaderStorage = 0;
    auto* frameMemory = reinterpret_cast<Kiv::Rasterizer::FrameMemory*>(&frameStorage);
    auto* shaderManager = reinterpret_cast<Kiv::Rasterizer::ShaderManager*>(&shaderStorage);
    // Holds only if every test that ran earlier in this process shut its system down.
    EXPECT_EQ(ParticleSystem::getInstance(), nullptr);

    ParticleSystem::init(frameMemory, shaderManager, false);
    ASSERT_NE(ParticleSystem::getInstance(), nullptr);
    EXPECT_EQ(ParticleSystem::getInstance()->frameMemory(), frameMemory);
    EXPECT_EQ(ParticleSystem::getInstance()->shaderManager(), shaderManager);
    EXPECT_FALSE(ParticleSystem::getInstance()->shaderSetupOk());
    EXPECT_TRUE(ParticleSystem::getInstance()->isThreaded());
    EXPECT_FALSE(ParticleSystem::getInstance()->getGeometryEngine()->mbAsynchronousVertices);
    EXPECT_FALSE(ParticleSystem::getInstance()->hasUpdateQueue()) << "no dispatch, no queue";

    // Both arguments differ from the first call, so the two checks below can tell a real
    // replacement from a second init that was ignored.
    ParticleSystem::init(frameMemory, nullptr, true); // replaces the first
    EXPECT_EQ(ParticleSystem::getInstance()->shaderManager(), nullptr);
    EXPECT_TRUE(ParticleSystem::getInstance()->shaderSetupOk());

    ParticleSystem::shutdown();
    EXPECT_EQ(ParticleSystem::getInstance(), nullptr);
    ParticleSystem::shutdown(); // nothing left to destroy
    Kiv::Particles::updateParticles(nullptr, 0.1f, 0.1f); // nothing to update
}

namespace {

// Ties the system to a scope: a failed ASSERT returns from the test early, and the destructor
// still shuts the system down, so the next test starts without one. The object holds no pointer
// itself; each use of -> asks for the current instance.
struct RunningSystem {
    RunningSystem() { ParticleSystem::init(nullptr, nullptr, true); }
    ~RunningSystem() { ParticleSystem::shutdown(); }
    ParticleSystem* operator->() const { return ParticleSystem::getInstance(); }
};

constexpr char kPlain[] = "plain";

// Needs a running system. The single parameter matters to the pool checks: one instance of this
// effect accounts for exactly one parameter record.
bool registerPlain() { return Kiv::Testing::registerFakeEffect(kPlain, {"Color"}); }

} // namespace

TEST(ParticleSystem, EffectDataIsRegisteredOncePerNameAndOnlyAsAWholeEffect)
{
    RunningSystem system;
    const std::vector<uint8_t> good = Kiv::Testing::writeEffectParameters({"Color", "Alpha"});
    const std::vector<uint8_t> header(good.begin(), good.begin() + 63); // its parameters cut off
    const std::vector<uint8_t> short1(good.begin(), good.end() - 1);    // one byte short
    const std::vector<uint8_t> none;
    const std::string longName(64, 'x'); // names are known by their hash: any length
    const std::vector<uint8_t> longNamed = Kiv::Testing::writeEffectParameters({longName});
    struct Case {
        const char* name;
        const std::vector<uint8_t>* data;
        bool accepted;
    };
    // The order counts: the second "a" is refused only because the first one was accepted. Five of
    // the seven rows are refusals (the repeated "a", the null name, "b", "c" and "d"), which is
    // the number of log entries expected after the loop.
    const Case cases[] = {
        {"a", &good, true},    {"a", &good, false} /* already present */, {nullptr, &good, false},
        {"b", &header, false}, {"c", &short1, false},                     {"d", &none, false},
        {"e", &longNamed, true},
    };
    Kiv::Testing::LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(system->registerEffectData(c.name, c.data->data(), uint32_t(c.data->size())), c.accepted)
            << (c.name ? c.name : "(null)");
    EXPECT_EQ(log.count(), 5u) << "one Warning per refusal";
    // Comes after the log count was checked, so whatever this refusal logs does not disturb the
    // five.
    EXPECT_FALSE(system->registerEffectData("no data", nullptr, 63));
    ASSERT_NE(system->findEffectData("a"), nullptr);
    // The hashes are compared as a list, so they must also stand in the order in which the
    // parameters were written.
    EXPECT_EQ(system->findEffectData("a")->mParameterHashes,
              (std::vector<uint32_t>{Kiv::Particles::parameterHash("Color"), Kiv::Particles::parameterHash("Alpha")}));
    EXPECT_EQ(system->findEffectData("a")->mBytes, good) << "the system keeps its own copy";
    EXPECT_EQ(system->findEffectData("b"), nullptr);

    // Unregistering answers whether the name was cached; refused and
    // unknown names make no instance.
    EXPECT_FALSE(system->unregisterEffectData("unknown"));
    EXPECT_FALSE(system->unregisterEffectData(nullptr));
    EXPECT_EQ(system->getEffect("b"), nullptr) << "refused data is not cached";
    EXPECT_EQ(system->getEffect("build://Effects/Missing.pfx"), nullptr) << "no file, no instance";
    EXPECT_NE(system->getEffect("e"), nullptr);
    // The instance made from "e" just above has not been released; the name can be unregistered
    // all the same. The second call answers false because the first one removed the entry.
    EXPECT_TRUE(system->unregisterEffectData("e"));
    EXPECT_FALSE(system->unregisterEffectData("e"));
    system->clearEffectData();
    EXPECT_EQ(system->findEffectData("a"), nullptr);
    EXPECT_TRUE(system->registerEffectData("a", good.data(), uint32_t(good.size()))) << "free again after a clear";
}

TEST(ParticleSystem, AnEmittersParametersCountOnlyWhenTheQualityFlagKeepsTheEmitter)
{
    // Condition 1 is kept with the flag on, 2 with it off and 7 in both cases. "Color" appears
    // twice, once for the effect and once as a late parameter of the first emitter, to show that a
    // repeated name adds no second hash.
    const char* source = R"({"parameters": [{"name": "Color"}],
        "emitters": [{"condition": 1, "parameters": [{"name": "High"}], "lateParameters": [{"name": "Color"}]},
                     {"condition": 2, "parameters": [{"name": "Low"}]},
                     {"condition": 7, "lateParameters": [{"name": "Any"}]}]})";
    const std::vector<uint8_t> bytes = Kiv::Testing::compileEffectBytes(source);
    using Kiv::Particles::parameterHash;
    struct Case {
        bool quality;
        std::vector<uint32_t> hashes;
    };
    // With the flag on: the effect's Color, then High, then the late Color which is already
    // present, then Any, giving three hashes. With it off the first emitter drops out and Low
    // takes the place of High.
    const Case cases[] = {
        {true, {parameterHash("Color"), parameterHash("High"), parameterHash("Any")}},
        {false, {parameterHash("Color"), parameterHash("Low"), parameterHash("Any")}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that nothing from the run with the other flag can be left
        // in it.
        std::vector<uint32_t> hashes;
        ASSERT_TRUE(Kiv::Particles::readEffectParameters(bytes.data(), uint32_t(bytes.size()), c.quality, hashes));
        EXPECT_EQ(hashes, c.hashes) << c.quality;
    }
}

TEST(ParticleSystem, TheInstancePoolHoldsTwoThousandAndFortyEightAndReusesTheRecordFreedFirst)
{
    RunningSystem system;
    ASSERT_TRUE(registerPlain());
    EXPECT_EQ(system->getEffect(nullptr), nullptr);
    std::vector<EffectInstance*> taken;
    // Takes every record there is; the last pointer being non-null and the free count being 0 show
    // that the capacity can be used to the full.
    for (uint32_t i = 0; i < ParticleSystem::kInstanceCapacity; ++i)
        taken.push_back(system->getEffect(kPlain));
    ASSERT_NE(taken.back(), nullptr);
    EXPECT_EQ(system->freeCount(), 0u);
    {
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(system->getEffect(kPlain), nullptr) << "the 2,049th";
        EXPECT_EQ(system->getEffect(kPlain), nullptr);
        EXPECT_EQ(log.count(), 1u) << "one Warning per exhaustion";
    }
    EXPECT_NE(system->findEffectData(kPlain), nullptr) << "the effect stays cached";
    // Freed in the order 9, then 5: reused in that order.
    ParticleSystem::releaseEffect(taken[9]);
    // No update has run yet, so the live list counts instances that are still new, and a release
    // takes effect there at once: 2,047 remain. The record itself stays occupied until update
    // destroys the instance.
    EXPECT_EQ(system->liveEffects().size(), ParticleSystem::kInstanceCapacity - 1) << "released: no longer live";
    EXPECT_EQ(system->freeCount(), 0u) << "destroyed only by the next update";
    // An update between the two releases fixes the order in which the records become free. With
    // both released before a single update, that order would depend on how the update walks its
    // lists.
    system->update(nullptr, 0.0f, 0.0f);
    ParticleSystem::releaseEffect(taken[5]);
    system->update(nullptr, 0.0f, 0.0f);
    EXPECT_EQ(system->freeCount(), 2u);
    // First freed, first reused: record 9 comes back before record 5. A stack of free records
    // would hand out 5 first.
    EXPECT_EQ(system->getEffect(kPlain), taken[9]);
    EXPECT_EQ(system->getEffect(kPlain), taken[5]);
    EXPECT_EQ(system->liveEffects().front(), taken[0]) << "the active list keeps its order";

    // The frustum is passed on; an instance that is not the system's is left alone.
    Kiv::Math::Frustum frustum;
    // The frustum is initialised but given no camera; passing it is enough for the update to
    // report that it had one.
    frustum.init();
    system->update(&frustum, 0.0f, 0.0f);
    EXPECT_TRUE(system->lastUpdateHadFrustum());
    EffectInstance stranger;
    ParticleSystem::releaseEffect(&stranger);
    EXPECT_FALSE(stranger.isReleased());
}

TEST(ParticleSystem, SerialsCountPerEffectName)
{
    RunningSystem system;
    ASSERT_TRUE(registerPlain());
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("other", {}));
    EffectInstance* first = system->getEffect(kPlain);
    EffectInstance* second = system->getEffect(kPlain);
    EffectInstance* other = system->getEffect("other");
    // The fourth call overall but the third for this name, so it gets serial 2: the instance of
    // "other" in between did not advance the count.
    EffectInstance* third = system->getEffect(kPlain);
    EXPECT_EQ(first->serial(), 0u);
    EXPECT_EQ(second->serial(), 1u);
    EXPECT_EQ(third->serial(), 2u);
    EXPECT_EQ(other->serial(), 0u) << "a name of its own";
    // Serials 0, 1 and 2 are taken for the name that `first` was made from, so 3 follows.
    EXPECT_EQ(system->nextSerial(first), 3u);
}

TEST(ParticleSystem, AnInstanceReleasedBeforeAnyUpdateIsDestroyedByTheFirstUpdateAfterItBecameActive)
{
    RunningSystem system;
    ASSERT_TRUE(registerPlain());
    EffectInstance* instance = system->getEffect(kPlain);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->isInstantiated());
    // A fresh instance waits in the new list until an update moves it to the active one.
    EXPECT_EQ(system->newCount(), 1u);
    instance->release();
    EXPECT_EQ(system->poolUsage().mInstances, 1) << "not before an update";
    EXPECT_EQ(system->poolUsage().mParameters, 1);
    // One update does both steps, activating the instance and destroying it, so neither list holds
    // it afterwards. Its records are back in the pools, and `instance` must not be used from here
    // on.
    system->update(nullptr, 0.1f, 0.1f);
    EXPECT_EQ(system->newCount(), 0u);
    EXPECT_EQ(system->activeCount(), 0u);
    EXPECT_EQ(system->poolUsage().mInstances, 0);
    EXPECT_EQ(system->poolUsage().mParameters, 0);
}

TEST(ParticleSystem, FiftyActiveInstancesRunInOneJobAndFiftyOneInOnePerWorker)
{
    // Started before the system is created, since the system has an update queue only when
    // dispatch is already running at init. Declared first, it is also destroyed last, after the
    // system has shut down.
    Kiv::Testing::DispatchScope dispatch(4);
    ASSERT_TRUE(dispatch.mbStarted);
    RunningSystem system;
    ASSERT_TRUE(system->hasUpdateQueue());
    ASSERT_TRUE(registerPlain());
    struct Case {
        uint32_t instances;
        uint32_t jobs;
    };
    // Up to 50 active instances share one job; from 51 on there is one job for each of the 4
    // workers, however many instances there are. The last row fills the whole pool, which works
    // only if the earlier cases gave all their records back.
    const Case cases[] = {{0, 0}, {1, 1}, {50, 1}, {51, 4}, {2048, 4}};
    for (const Case& c : cases) {
        std::vector<EffectInstance*> instances;
        for (uint32_t i = 0; i < c.instances; ++i) {
            instances.push_back(system->getEffect(kPlain));
            instances.back()->start();
        }
        system->update(nullptr, 0.1f, 0.1f); // they become active
        // The job count is taken from this update, which starts with all the instances already
        // active. The first update advanced them as well, hence 0.1 + 0.1 = 0.2 below.
        system->update(nullptr, 0.1f, 0.1f);
        EXPECT_EQ(system->lastJobCount(), c.jobs) << c.instances;
        // The workers write the instances' times, so the jobs have to finish before the loop reads
        // them.
        system->waitForUpdateJobs();
        for (EffectInstance* instance : instances) {
            EXPECT_FLOAT_EQ(instance->time(), 0.2f) << "every instance was updated twice";
            instance->release();
        }
        // A step of zero destroys the released instances without moving time on. The count must be
        // back at 0, or leftovers would push the next case over the 50 limit.
        system->update(nullptr, 0.0f, 0.0f);
        system->waitForUpdateJobs();
        ASSERT_EQ(system->activeCount(), 0u);
    }
    // Without threading the update runs in place.
    system->setThreaded(false);
    EffectInstance* instance = system->getEffect(kPlain);
    instance->start();
    // No wait is needed here: the work is done when update returns, and a new instance is already
    // advanced by its first update.
    system->update(nullptr, 0.25f, 0.25f);
    EXPECT_EQ(system->lastJobCount(), 0u);
    EXPECT_FLOAT_EQ(instance->time(), 0.25f);
}

namespace {

// A camera at the origin looking down -Z, 1 to 100 units deep.
Kiv::Math::Frustum cameraFrustum()
{
    Kiv::Math::Frustum frustum;
    frustum.setPerspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1.0f, 100.0f, 1.0f, 60.0f);
    return frustum;
}

// `half` is half the edge length: a centre of 50 on Z with half 1 spans 49 to 51, wholly behind
// the camera above.
void setBox(EffectInstance* instance, float x, float y, float z, float half)
{
    instance->mBounds = {{x - half, y - half, z - half}, {x + half, y + half, z + half}};
}

} // namespace

TEST(ParticleSystem, CullingFollowsTheViewTheModeAndTheBox)
{
    RunningSystem system;
    // In-place updates let the cull flag be read straight after update, without waiting for jobs.
    system->setThreaded(false);
    const Kiv::Math::Frustum camera = cameraFrustum();
    Kiv::Math::Frustum notBuilt;
    notBuilt.init();
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("mode0", R"({"culling": 0})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("mode1", R"({"culling": 1})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("mode2", R"({"culling": 2})"));
    struct Case {
        const char* what;
        const char* effect;
        const Kiv::Math::Frustum* view;
        float boxZ; // the box's centre on Z; NaN for an invalid box
        bool culledBefore;
        bool neverCull;
        bool culledAfter;
    };
    const float nan = std::nanf("");
    // Where the update is expected to decide, culledBefore is the opposite of culledAfter, so a
    // flag that was never touched fails the check. The two mode 0 rows turn this round: the box
    // asks for the other answer and the flag must stay. The near plane row spans -2 to 0 on Z,
    // with the plane at -1.
    const Case cases[] = {
        {"no view", "mode2", nullptr, 50.0f, true, false, false},
        {"a view of kind 2", "mode2", &notBuilt, 50.0f, true, false, false},
        {"behind the camera", "mode2", &camera, 50.0f, false, false, true},
        {"in front", "mode2", &camera, -10.0f, true, false, false},
        {"cut by the near plane", "mode2", &camera, -1.0f, true, false, false},
        {"an invalid box", "mode2", &camera, nan, true, false, false},
        {"never cull", "mode2", &camera, 50.0f, true, true, false},
        {"mode 0 keeps the flag", "mode0", &camera, -10.0f, true, false, true},
        {"mode 0 keeps it clear", "mode0", &camera, 50.0f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectInstance* instance = system->getEffect(c.effect);
        ASSERT_NE(instance, nullptr);
        instance->start();
        system->update(nullptr, 0.0f, 0.0f); // active from here on
        // Set after the activating update, so that only the update under test can change it.
        instance->setCulled(c.culledBefore);
        if (c.neverCull)
            instance->mFlags |= EffectInstance::kNeverCull;
        // NaN stands for a box whose minimum lies above its maximum on each axis. It needs isnan,
        // as NaN compares unequal even to itself.
        if (std::isnan(c.boxZ))
            instance->mBounds = {{1, 1, 1}, {0, 0, 0}};
        else
            setBox(instance, 0.0f, 0.0f, c.boxZ, 1.0f);
        system->update(c.view, 0.1f, 0.1f);
        EXPECT_EQ(instance->isCulled(), c.culledAfter);
        instance->release();
        system->update(nullptr, 0.0f, 0.0f);
    }

    // Mode 1: culled, the instance only gathers time until the pending time
    // passes 0.5 s; then the flag clears and the next update makes one step.
    EffectInstance* instance = system->getEffect("mode1");
    instance->start();
    system->update(nullptr, 0.0f, 0.0f);
    setBox(instance, 0.0f, 0.0f, 50.0f, 1.0f);
    const float step = 0.125f; // exact in binary: the sums below are too
    std::vector<bool> culled;
    for (int frame = 0; frame < 8; ++frame) {
        system->update(&camera, step, step);
        culled.push_back(instance->isCulled());
    }
    // Frame 0 updates and culls; frames 1-5 gather 0.125 each; the pending
    // time passes 0.5 at frame 5 (0.625) and the flag clears; frame 6 makes
    // one step of 0.75 and is culled again.
    EXPECT_EQ(culled, (std::vector<bool>{true, true, true, true, true, false, true, true}));
    // After frame 4 the pending time is exactly 0.5, which does not yet pass the limit, so the
    // flag holds one frame longer. The 0.75 is the 0.625 gathered plus frame 6's own 0.125. With
    // the 0.125 pending from frame 7, all eight steps are accounted for: 0.875 + 0.125 = 1.
    EXPECT_FLOAT_EQ(instance->time(), 0.125f + 0.75f);
    EXPECT_FLOAT_EQ(instance->getPendingTime(), 0.125f);
}

TEST(ParticleSystem, ClassifyBoxAgainstPlanes)
{
    const Kiv::Math::Frustum camera = cameraFrustum();
    struct Case {
        float minimum[3];
        float maximum[3];
        Kiv::Math::CullResult result;
    };
    // The camera looks down -Z, so the second box lies behind it. The third spans -2 to 0 and
    // straddles the near plane at -1. The last has the depth of the first but sits 500 units to
    // the side, so a side plane has to reject it.
    const Case cases[] = {
        {{-1, -1, -11}, {1, 1, -9}, Kiv::Math::kCullInside},
        {{-1, -1, 9}, {1, 1, 11}, Kiv::Math::kCullOutside},
        {{-1, -1, -2}, {1, 1, 0}, Kiv::Math::kCullIntersecting},
        {{500, -1, -11}, {501, 1, -9}, Kiv::Math::kCullOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Math::Frustum::classifyBox(camera.mPlanes, Kiv::Math::Frustum::kPlaneCount, c.minimum, c.maximum),
                  c.result);
}

TEST(ParticleSystem, DestructionReturnsEveryRecord)
{
    RunningSystem system;
    system->setThreaded(false);
    // Between them the sources use parameters, emitters, spawners and attractors, plus a bare
    // effect and one whose two emitters carry different conditions, so that each cycle may take a
    // different mix of records.
    const char* sources[] = {
        R"({})",
        R"({"parameters": [{"name": "Color", "value": [1, 1, 1]}, {"name": "Alpha"}]})",
        R"({"emitters": [{"render": 1, "parameters": [{"name": "Radius"}],
                          "spawners": [{"shape": "cone"}, {"shape": "box"}], "attractors": [{"position": [0, 1, 0]}]},
                         {"render": 9, "duration": 0.5, "spawners": [{"shape": "ring"}, {"shape": "rectangle"}]}]})",
        R"({"emitters": [{"render": 4, "condition": 2}, {"render": 9, "condition": 1,
                          "attractors": [{"position": [1, 0, 0]}, {"position": [2, 0, 0]}]}]})",
    };
    std::vector<std::string> names;
    for (const char* source : sources) {
        names.push_back("effect" + std::to_string(names.size()));
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(names.back().c_str(), source)) << source;
    }
    // Taken after the registrations, so anything they use is part of the baseline.
    const Kiv::Particles::ParticlePoolUsage start = system->poolUsage();
    std::vector<EffectInstance*> live;
    uint32_t state = 12345;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        // Truncation turns 0 to 3.999 into 0 to 3; an upper bound of 4 could index past the last
        // name. The fixed start value of `state` repeats the same sequence in each run.
        const uint32_t pick = uint32_t(Kiv::Base::randomFloat(state, 0.0f, 3.999f));
        EffectInstance* instance = system->getEffect(names[pick].c_str());
        ASSERT_NE(instance, nullptr);
        instance->start();
        live.push_back(instance);
        system->update(nullptr, 1.0f / 60.0f, 1.0f / 60.0f);
        // Above 20 live instances one is always released, below that about every second cycle, so
        // the list grows at first and then stays at 20 or fewer between cycles. It is never empty
        // here, as one was just added.
        if (live.size() > 20 || Kiv::Base::randomFloat(state, 0.0f, 1.0f) < 0.5f) {
            const size_t victim = size_t(Kiv::Base::randomFloat(state, 0.0f, float(live.size()) - 0.001f));
            // The record is destroyed by the next update, so the pointer leaves the list at once
            // and is not used again.
            live[victim]->release();
            live.erase(live.begin() + long(victim));
        }
    }
    // Shows that the run really holds records at this point; otherwise equal counts at the end
    // would prove little.
    const Kiv::Particles::ParticlePoolUsage busy = system->poolUsage();
    EXPECT_GT(busy.mEmitters, 0);
    EXPECT_GT(busy.mSpawners, 0);
    for (EffectInstance* instance : live)
        instance->release();
    // Destroys these and also any instance released in the last cycle, which no update has seen
    // yet.
    system->update(nullptr, 0.0f, 0.0f);
    const Kiv::Particles::ParticlePoolUsage end = system->poolUsage();
    EXPECT_EQ(end.mInstances, start.mInstances);
    EXPECT_EQ(end.mEmitters, start.mEmitters);
    EXPECT_EQ(end.mSpawners, start.mSpawners);
    EXPECT_EQ(end.mParameters, start.mParameters);
    EXPECT_EQ(end.mAttractors, start.mAttractors);
    EXPECT_EQ(end.mLightSlots, start.mLightSlots);
    // Compared with the full capacity and not with the starting value: every particle slot must be
    // free.
    EXPECT_EQ(end.mFreeParticles, int32_t(Kiv::Particles::ParticleStore::kCapacity));
}

TEST(ParticleSystem, ItsGeometryEngineDrawsNothingYet)
{
    RunningSystem system;
    ASSERT_NE(system->getGeometryEngine(), nullptr);
    EXPECT_STREQ(system->getGeometryEngine()->getName(), "ParticleGeometryEngine");
    // There is nothing to compare; the call passes if it returns with five null arguments.
    system->getGeometryEngine()->buildDraw(nullptr, nullptr, nullptr, nullptr, nullptr);
}
