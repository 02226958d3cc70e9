#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "Testing/DispatchScope.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;

// 2,048 instances at most, updated by jobs on eight workers while the frame
// thread creates new instances (their records come from the pools the jobs
// share) and releases instances the jobs are not updating: those made this
// frame and, once the jobs were waited for, active ones.
TEST(ParticleSystemConcurrency, TwoThousandInstancesUpdateOnEightWorkersWhileTheFrameThreadCreatesAndReleases)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ASSERT_TRUE(dispatch.mbStarted);
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    ASSERT_TRUE(system->hasUpdateQueue());
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        "fx", R"({"emitters": [{"duration": 2, "spawners": [{"shape": "cone"}], "attractors": [{}]}]})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("light", R"({"parameters": [{"name": "Alpha"}]})"));
    std::vector<EffectInstance*> active;
    for (int i = 0; i < 1900; ++i) {
        EffectInstance* instance = system->getEffect(i % 2 ? "light" : "fx");
        instance->start();
        active.push_back(instance);
    }
    uint32_t jobs = 0;
    for (int frame = 0; frame < 30; ++frame) {
        system->update(nullptr, 1.0f / 30.0f, 1.0f / 30.0f); // posts the jobs and returns
        jobs = std::max(jobs, system->lastJobCount());
        // While the jobs run: new instances, and some of them released at once.
        std::vector<EffectInstance*> made;
        for (int k = 0; k < 40; ++k)
            if (EffectInstance* instance = system->getEffect(k % 2 ? "light" : "fx"))
                made.push_back(instance);
        for (size_t k = 0; k < made.size(); ++k) {
            if (k % 3 == 0) {
                made[k]->release();
            } else {
                made[k]->start();
                active.push_back(made[k]);
            }
        }
        system->waitForUpdateJobs();
        // Between the jobs and the next update: release the oldest ones.
        for (int k = 0; k < 30 && !active.empty(); ++k) {
            active.front()->release();
            active.erase(active.begin());
        }
    }
    EXPECT_EQ(jobs, 8u);
    for (EffectInstance* instance : active)
        instance->release();
    system->update(nullptr, 0.0f, 0.0f);
    system->waitForUpdateJobs();
    EXPECT_EQ(system->poolUsage().mInstances, 0);
    EXPECT_EQ(system->poolUsage().mEmitters, 0);
    EXPECT_EQ(system->poolUsage().mParameters, 0);
    ParticleSystem::shutdown();
}

// Instances whose emitters spawn and kill particles on eight workers share
// the store's free stack (more than it holds is asked for); every particle
// comes back once they are released.
TEST(ParticleStoreConcurrency, SixtyFourEmittingInstancesOnEightJobsGiveEveryParticleBack)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ASSERT_TRUE(dispatch.mbStarted);
    ParticleSystem::init(nullptr, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    ASSERT_TRUE(system->hasUpdateQueue());
    // The rate and lifetime kernels are those of Testing/Effects/EmitterSteps.fx.json.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        "busy", R"({"emitters": [{"spawners": [{"shape": "box", "rate": 1000, "lifetime": 1}]},
                                 {"spawners": [{"shape": "box", "rate": 10, "lifetime": 0.35}]}]})"));
    std::vector<EffectInstance*> instances;
    for (int i = 0; i < 64; ++i) {
        EffectInstance* instance = system->getEffect("busy");
        ASSERT_NE(instance, nullptr);
        instance->start();
        instances.push_back(instance);
    }
    bool ranShort = false;
    for (int frame = 0; frame < 60; ++frame) {
        system->update(nullptr, 1.0f / 30.0f, 1.0f / 30.0f);
        system->waitForUpdateJobs();
        ranShort = ranShort || system->store().freeCount() == 0;
    }
    EXPECT_EQ(system->lastJobCount(), 8u) << "one job a worker";
    EXPECT_TRUE(ranShort) << "the store was emptied";
    for (EffectInstance* instance : instances)
        instance->release();
    system->update(nullptr, 0.0f, 0.0f);
    system->waitForUpdateJobs();
    EXPECT_EQ(system->store().freeCount(), int32_t(Kiv::Particles::ParticleStore::kCapacity));
    ParticleSystem::shutdown();
}

// 512 instances drawn by eight jobs at once, their vertices written by jobs
// on the update queue, through the recording back end.
TEST(ParticleEngineConcurrency, FiveHundredTwelveInstancesBatchedOnEightJobsWithVertexJobs)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ASSERT_TRUE(dispatch.mbStarted);
    Kiv::Testing::RecordingBackend backend;
    Kiv::Rasterizer::FrameArenas arenas;
    ParticleSystem::init(&arenas, nullptr, true);
    ParticleSystem* system = ParticleSystem::getInstance();
    ASSERT_TRUE(system->hasUpdateQueue());
    Kiv::Particles::ParticleGeometryEngine* engine = system->getGeometryEngine();
    engine->mbAsynchronousVertices = true;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        "drawn", R"({"emitters": [{"render": 1, "spawners": [{"shape": "box", "rate": 0, "burst": 3,
                                   "lifetime": -1}]}]})"));
    std::vector<EffectInstance*> instances;
    for (int i = 0; i < 512; ++i) {
        EffectInstance* instance = system->getEffect("drawn");
        ASSERT_NE(instance, nullptr);
        instance->start();
        instances.push_back(instance);
    }
    for (int frame = 0; frame < 3; ++frame) {
        system->update(nullptr, 1.0f / 30.0f, 1.0f / 30.0f);
        engine->beginFrame(); // waits for the update jobs
        Kiv::Rasterizer::DrawList list;
        struct Share {
            Kiv::Particles::ParticleGeometryEngine* mpEngine;
            EffectInstance* const* mpInstances;
            Kiv::Rasterizer::DrawList* mpList;
            std::atomic<uint32_t>* mpCursor;
            std::atomic<uint32_t>* mpDone;
        };
        std::atomic<uint32_t> cursor{0}, done{0};
        Share share{engine, instances.data(), &list, &cursor, &done};
        Kiv::Base::DispatchQueue queue;
        ASSERT_TRUE(queue.create(Kiv::Base::kQueueConcurrent, "ParticleDrawTest") && queue.attachToPool());
        for (int job = 0; job < 8; ++job)
            queue.async(
                [](void* argument) {
                    auto* s = static_cast<Share*>(argument);
                    for (uint32_t i = s->mpCursor->fetch_add(1); i < 512; i = s->mpCursor->fetch_add(1))
                        s->mpEngine->drawInstance(s->mpInstances[i], s->mpInstances[i]->mTransform, nullptr, 0,
                                                  *s->mpList);
                    s->mpDone->fetch_add(1);
                },
                &share);
        queue.flush();
        queue.destroy();
        EXPECT_EQ(done.load(), 8u);
        engine->endFrame(); // waits for the vertex jobs
        EXPECT_EQ(list.count(), 512u) << "frame " << frame;
        EXPECT_EQ(engine->verticesUsed(), 512u * 18u);
    }
    for (EffectInstance* instance : instances)
        instance->release();
    system->update(nullptr, 0.0f, 0.0f);
    system->waitForUpdateJobs();
    ParticleSystem::shutdown();
}
