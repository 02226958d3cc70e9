// The actor: its transform setters, the scale message to its subtree and its
// creation and destruction events.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
using Kiv::Testing::ActorScene;
using Kiv::Testing::CScenarioProbe;
using Kiv::Testing::ScenarioTrace;
using Kiv::Testing::ScenarioWatch;

namespace {

Vector3 row(const Matrix4& m, int index) { return {m.m[index * 4], m.m[index * 4 + 1], m.m[index * 4 + 2]}; }

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Counts the actor events of the game bus, per actor.
struct ActorEvents {
    ActorEvents()
    {
        Kiv::Base::gGameEventBus.subscribe(this, CActor::kEventOnPostCreateActor, &ActorEvents::onCreated);
        Kiv::Base::gGameEventBus.subscribe(this, CActor::kEventOnPreDestroyActor, &ActorEvents::onDestroyed);
    }
    ~ActorEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

    static void onCreated(void* self, CActor* actor)
    {
        auto* events = static_cast<ActorEvents*>(self);
        events->mCreated.push_back(actor);
        // The create hook runs before init: the transform is still identity.
        events->mIdentityAtCreation.push_back(actor->getPosition().x == 0.0f && actor->mTransform.m[0] == 1.0f);
    }
    static void onDestroyed(void* self, CActor* actor)
    {
        auto* events = static_cast<ActorEvents*>(self);
        events->mDestroyed.push_back(actor);
        // Raised while the actor and its children still exist.
        events->mChildrenAtDestruction.push_back(actor->firstChild() != nullptr);
    }

    std::vector<CActor*> mCreated;
    std::vector<bool> mIdentityAtCreation;
    std::vector<CActor*> mDestroyed;
    std::vector<bool> mChildrenAtDestruction;
};

const Kiv::Testing::TestActor kHero{"Hero", 0.5f, {}, {{"Slash", ""}}, ""};

class ActorTest : public ::testing::Test {
protected:
    ActorScene mScene{{kHero}, &Kiv::Testing::registerScenarioComponents};
};

} // namespace

TEST_F(ActorTest, InitSetsIdentityTransformAndRadius)
{
    CActor* actor = mScene.spawnStandard("Hero");
    ASSERT_NE(actor, nullptr);
    actor->init(77, {1.0f, 2.0f, 3.0f}, {3.0f, 4.0f, 0.0f}, 0.75f, 2.0f);
    EXPECT_EQ(actor->mDefinitionId, 77u);
    EXPECT_EQ(actor->mScale, 2.0f);
    EXPECT_EQ(actor->mRadius, 0.75f);
    EXPECT_EQ(actor->getBodyRadius(), 1.5f);
    expectNear(row(actor->mTransform, 0), {0.0f, 0.0f, -2.0f});
    expectNear(row(actor->mTransform, 1), {0.0f, 2.0f, 0.0f});
    expectNear(row(actor->mTransform, 2), {2.0f, 0.0f, 0.0f});
    expectNear(actor->getPosition(), {1.0f, 2.0f, 3.0f});
    actor->setArchetypeId(0x1234);
    EXPECT_EQ(actor->mArchetypeId, 0x1234u);
}

TEST_F(ActorTest, SetTransformTakesAFacingOrAMatrix)
{
    CActor* actor = mScene.spawnStandard("Hero");
    ASSERT_NE(actor, nullptr);
    // Forward, then position.
    const float facing[6] = {0.0f, 5.0f, -2.0f, 4.0f, 5.0f, 6.0f};
    actor->setTransform(facing, true);
    expectNear(row(actor->mTransform, 2), {0.0f, 0.0f, -1.0f});
    expectNear(actor->getPosition(), {4.0f, 5.0f, 6.0f});
    EXPECT_EQ(actor->mScale, 1.0f);

    // A matrix is copied as it is; its first axis gives the scale.
    const float matrix[16] = {0, 0, 3, 0, 0, 3, 0, 0, -3, 0, 0, 0, 7, 8, 9, 1};
    actor->setTransform(matrix, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actor->mTransform.m[i], matrix[i]) << i;
    EXPECT_FLOAT_EQ(actor->mScale, 3.0f);
    actor->setTransform(nullptr, false); // nothing
    EXPECT_EQ(actor->mTransform.m[12], 7.0f);
}

TEST_F(ActorTest, SetScaleKeepsPositionAndFacingAndTellsTheWholeSubtree)
{
    CActor* actor = mScene.spawnStandard("Hero", {1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 1.0f});
    ASSERT_NE(actor, nullptr);
    // Probes directly below the actor and two levels down.
    Component* abilities = findChild<CAbilitySet>(actor);
    ASSERT_NE(abilities, nullptr);
    ASSERT_NE(createComponent(actor, CScenarioProbe::sTypeIndex), nullptr);
    ASSERT_NE(createComponent(abilities->firstChild(), CScenarioProbe::sTypeIndex), nullptr);
    ScenarioTrace trace;
    ScenarioWatch watch(trace);
    trace.setName(actor, "hero");

    actor->setScale(3.0f);
    EXPECT_EQ(actor->mScale, 3.0f);
    expectNear(actor->getPosition(), {1.0f, 0.0f, 2.0f});
    const float side = 3.0f * 0.70710677f;
    expectNear(row(actor->mTransform, 2), {side, 0.0f, side});
    expectNear(row(actor->mTransform, 1), {0.0f, 3.0f, 0.0f});
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"  -- MsgActorScaleChanged hero scale 3",
                                                       "  -- MsgActorScaleChanged hero scale 3"}));

    // A transform without a forward axis stands along unit x.
    const float flat[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5, 1};
    actor->setTransform(flat, false);
    actor->setScale(0.5f);
    expectNear(row(actor->mTransform, 2), {0.5f, 0.0f, 0.0f});
    expectNear(actor->getPosition(), {5.0f, 0.0f, 5.0f});
}

TEST(ActorEventsTest, EachActorRaisesBothEventsOnce)
{
    ActorEvents events;
    {
        ActorScene scene({kHero});
        CActor* freedNow = scene.spawnStandard("Hero", {1.0f, 0.0f, 0.0f});
        CActor* deferred = scene.spawnStandard("Hero", {2.0f, 0.0f, 0.0f});
        CActor* leftToTheWorld = scene.spawnStandard("Hero", {3.0f, 0.0f, 0.0f});
        ASSERT_TRUE(freedNow && deferred && leftToTheWorld);
        EXPECT_EQ(events.mCreated, (std::vector<CActor*>{freedNow, deferred, leftToTheWorld}));
        EXPECT_EQ(events.mIdentityAtCreation, (std::vector<bool>{true, true, true}));

        freeComponentNow(freedNow);
        EXPECT_EQ(events.mDestroyed, (std::vector<CActor*>{freedNow}));
        deferred->destroy(0);
        EXPECT_EQ(events.mDestroyed.size(), 1u); // not before the sweep
        scene.advance(0.1f);
        updateWorld();
        EXPECT_EQ(events.mDestroyed, (std::vector<CActor*>{freedNow, deferred}));
    }
    // The world's teardown took the last one.
    ASSERT_EQ(events.mDestroyed.size(), 3u);
    EXPECT_EQ(events.mChildrenAtDestruction, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(events.mCreated.size(), 3u);
}

TEST(ActorEventsTest, TheDestructorRaisesTheEventWhenTheHookDidNotRun)
{
    ActorEvents events;
    ActorScene scene({kHero});
    CActor* actor = scene.spawnStandard("Hero");
    ASSERT_NE(actor, nullptr);
    // Freed without its destroy hook: the destructor raises the event instead.
    ComponentType* type = getComponentType(CActor::sTypeIndex);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->mInstanceHandlers[kPhaseDestroyed], nullptr);
    type->mInstanceHandlers[kPhaseDestroyed] = nullptr;
    freeComponentNow(actor);
    EXPECT_EQ(events.mDestroyed, (std::vector<CActor*>{actor}));
    type->mInstanceHandlers[kPhaseDestroyed] = &CActor::onDestroyed;
}
