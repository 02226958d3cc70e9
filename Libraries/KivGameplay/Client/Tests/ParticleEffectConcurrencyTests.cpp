// The particle effects' late phase runs as parallel jobs: 2,048 effects on
// eight workers, each placed on its actor, a locator, a bone or aimed at a
// beam target, some ending themselves from the workers.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldQueues.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/DispatchScope.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Spawns 32 actors with 64 effect components apiece, moves the actors for ten frames and then
// compares the effects' transforms, beam ends and instance times with the values those frames
// should give. An effect's index i encodes its setup: i / 64 is its actor and i % 64 picks the
// kind of placement, so the final loop can work out what to expect without storing it. The
// dispatcher and the particle system are set up before the world and outlive it, because the world
// sits in an inner scope.
constexpr uint32_t kActors = 32;
constexpr uint32_t kEffectsPerActor = 64;
constexpr uint32_t kLocator = 0x10c;

Kiv::Testing::RoleWorldOptions effectWorld()
{
    Kiv::Testing::TestActor actor;
    actor.name = "EffectActor";
    Kiv::Testing::RoleWorldOptions options;
    options.mbWorkerQueues = true;
    options.mDefinitionBytes = 1u << 20;
    options.mDefinitionBlob = Kiv::Testing::actorDefinitionBlob({actor});
    return options;
}

// Ties the particle system's lifetime to a scope. Declared ahead of the world's block, it shuts
// down after the world and its effect components have gone, even when an assertion returns early.
struct Particles {
    Particles() { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
    ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
};

} // namespace

TEST(ParticleEffectConcurrency, TheLateUpdateOfTwoThousandEffectsRunsOnEightWorkers)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ASSERT_TRUE(dispatch.mbStarted);
    Particles particles;
    // One parameter each: 2,048 instances fill the parameter pool exactly.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("fx", {"beam_target"}));
    setClient(true);
    {
        Kiv::Testing::RoleWorld world(Kiv::Solvane::GameRole::kHost, effectWorld());
        ASSERT_TRUE(world.ready());
        ASSERT_NE(getWorldDefaultQueue(), nullptr);
        ASSERT_EQ(getComponentType(CParticleFX::sTypeIndex)->capacity(), 2048u);

        std::vector<CActor*> actors;
        std::vector<CParticleFX*> effects;
        for (uint32_t a = 0; a < kActors; ++a) {
            CActor* actor = Kiv::Testing::spawnStandardActor("EffectActor", {float(a), 0.0f, 0.0f}, {0, 0, 1});
            ASSERT_NE(actor, nullptr);
            auto* locators = componentAs<CLocatorSet>(createComponent(actor, CLocatorSet::sTypeIndex));
            ASSERT_NE(locators, nullptr);
            // The translation is the last row, so this locator sits one unit above its actor. That
            // height tells locator effects (y = 1) from the actor and bone ones (y = 0) at the
            // end.
            locators->setLocator(kLocator, Kiv::Math::Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}}, 0, false);
            actors.push_back(actor);
        }
        for (uint32_t a = 0; a < kActors; ++a)
            for (uint32_t e = 0; e < kEffectsPerActor; ++e) {
                auto* fx = componentAs<CParticleFX>(createComponent(actors[a], CParticleFX::sTypeIndex));
                ASSERT_NE(fx, nullptr) << a << " " << e;
                fx->setEffect("fx", 0);
                ASSERT_NE(fx->mpInstance, nullptr);
                // The beam targets form a ring: actor 31's effects aim at actor 0, so those
                // effects depend on an actor other than their parent.
                switch (e % 4) {
                case 0: fx->attachToActor(actors[a], true); break;
                case 1: fx->attachToLocator(actors[a], kLocator, true); break;
                case 2: fx->attachToBone(actors[a], "Hand_R", true); break;
                case 3: fx->setBeamTarget(actors[(a + 1) % kActors]); break;
                }
                // A radius of 1 goes to e = 0, 8, 16 and so on, which are all attached to the
                // actor. The rest get radius 0, which must leave their position untouched although
                // the speed is 1.
                fx->setOrbit({0, 1, 0}, e % 8 == 0 ? 1.0f : 0.0f, 1.0f, 0.0f);
                fx->start();
                effects.push_back(fx);
            }
        ASSERT_EQ(effects.size(), 2048u);

        // Weak handles are taken while all effects are alive. After the kills below, the raw
        // pointers at multiples of five may dangle, so the final checks resolve the handles
        // instead.
        std::vector<WeakHandle> handles;
        for (CParticleFX* fx : effects)
            handles.emplace_back(fx);
        for (uint32_t frame = 0; frame < 10; ++frame) {
            // Actors move before the frame begins, so the last late update sees their final z of
            // 10 and a following effect must match it exactly.
            for (CActor* actor : actors)
                actor->mTransform.m[14] += 1.0f;
            // Indices 0, 5, up to 2045 make 410 effects. Killing them at frame 4 leaves six frames
            // for the instances to finish and the components to be destroyed.
            if (frame == 4)
                for (uint32_t i = 0; i < effects.size(); i += 5)
                    effects[i]->kill();
            Kiv::Gameplay::beginWorldFrame(50, 50, getFrameNumber() + 1, 0.05f, 0.05f);
            updateWorld();
            lateUpdateWorld();
        }
        // Every fifth one ended itself; the others stand where they were put.
        for (uint32_t i = 0; i < effects.size(); ++i) {
            auto* fx = static_cast<CParticleFX*>(handles[i].resolve());
            if (i % 5 == 0) {
                EXPECT_EQ(fx, nullptr) << i;
                continue;
            }
            ASSERT_NE(fx, nullptr) << i;
            const CActor* actor = actors[i / kEffectsPerActor];
            const uint32_t e = i % kEffectsPerActor;
            if (e % 4 == 3) {
                uint32_t count = 0;
                const float* end = fx->mpInstance->parameterValue("beam_target", &count);
                ASSERT_EQ(count, 3u) << i;
                EXPECT_FLOAT_EQ(end[2], actors[(i / kEffectsPerActor + 1) % kActors]->mTransform.m[14]) << i;
            } else if (e % 8 != 0) {
                // Effects with e % 8 == 0 are left out here because their orbit holds them one
                // unit off the actor.
                EXPECT_FLOAT_EQ(fx->mTransform.m[14], actor->mTransform.m[14]) << i;
                EXPECT_FLOAT_EQ(fx->mTransform.m[13], e % 4 == 1 ? 1.0f : 0.0f) << i;
            }
            // Ten frames of 0.05 add up to 0.5, so an effect skipped or advanced twice in a frame
            // would show.
            EXPECT_FLOAT_EQ(fx->mpInstance->time(), 0.5f) << i;
        }
    }
    setClient(false);
}
