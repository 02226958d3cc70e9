#include "KivParticles/ParticleSystem.h"

#include "Testing/DispatchScope.h"
#include "Testing/FakeEffectCatalogue.h"

#include <gtest/gtest.h>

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
