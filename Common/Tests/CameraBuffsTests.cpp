// The shipped camera buffs on the local camera, in a host world on the
// game's data whose level presentation makes the game camera: the
// junkyard's entry zoom kept while a hero stands in the logic's volume, and
// the spectator camera, which acts for the local player's own actor only.
#include "Client/App/LocalSessionStart.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using G::CActor;
using Testing::LifeCycleWorld;

Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Hero";
    return actor;
}

class CameraBuffsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        const uint32_t levelId = 1;
        G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        mpLevel = archetypes ? archetypes->spawn(G::LevelArchetype, &levelId, nullptr) : nullptr;
        ASSERT_NE(mpLevel, nullptr);
        mpCamera = G::CCamera::first();
        ASSERT_NE(mpCamera, nullptr) << "the level's presentation makes the game camera";
    }
    void TearDown() override { G::ActorHelpers::clearLocalPlayers(); }

    // The one override under the camera, or null (none or several).
    const G::CCameraOverride* onlyOverride() const
    {
        G::Component* found[4] = {};
        if (mpCamera->findChildrenOfType(found, 4, G::CCameraOverride::sTypeIndex) != 1)
            return nullptr;
        return G::componentAs<G::CCameraOverride>(found[0]);
    }
    uint32_t overrides() const
    {
        G::Component* found[4] = {};
        return mpCamera->findChildrenOfType(found, 4, G::CCameraOverride::sTypeIndex);
    }
    void frame()
    {
        mScene.advance(1.0f / 30.0f);
        G::updateWorld();
        G::lateUpdateWorld();
    }

    Kiv::Testing::ActorScene mScene{{hero()}, Kiv::Testing::SceneRole{nullptr, GameRole::kHost, true}};
    G::Component* mpLevel = nullptr;
    G::CCamera* mpCamera = nullptr;
};

// The junkyard's entry: a hero walking into the logic's volume gets the
// entry camera buff, whose zoom takes the local camera to 65 while the hero
// stays and is released once the buff runs out after the hero left.
TEST_F(CameraBuffsTest, AHeroInTheJunkyardEntryZoomsTheLocalCameraUntilTheBuffRunsOut)
{
    auto* volume = G::componentAs<G::CLevelLogicTriggerVolume>(
        G::createComponent(mpLevel, G::CLevelLogicTriggerVolume::sTypeIndex));
    ASSERT_NE(volume, nullptr);
    // A square from x 1 to 3 in two triangles.
    const Kiv::Math::Vector2 points[6] = {{1, -1}, {3, -1}, {1, 1}, {3, -1}, {3, 1}, {1, 1}};
    const Kiv::Math::Vector2* list[7] = {&points[0], &points[1], &points[2], &points[3], &points[4], &points[5],
                                         nullptr};
    volume->initFromLevelData({"Junkyard_Entry_Camera", list, {0.0f, 0.0f}, 0.0f});
    ASSERT_NE(volume->mpLevelLogic, nullptr);

    CActor* walker = mScene.spawnStandard("Hero", {-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(walker, nullptr);
    G::changeWorldFlags(walker, 0x1, true); // a hero
    if (G::Component* agent = G::findChild<G::CNavAgent>(walker))
        G::detachAndFree(agent); // the test moves it
    auto* body = G::componentAs<G::CPhysicsSimActor>(G::createComponent(walker, G::CPhysicsSimActor::sTypeIndex));
    ASSERT_NE(body, nullptr);
    body->init(0.5f, 1.0f);
    setUpLocalPlayerActor(walker);
    auto walkTo = [&](float x) {
        walker->setTransformFromFacing({x, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        frame();
    };

    for (int i = 0; i < 3; ++i)
        walkTo(-2.0f + float(i));
    EXPECT_EQ(LifeCycleWorld::buffOf(walker, "Buff_Boss_Camera_JunkyardEntry"), nullptr) << "outside the volume";
    EXPECT_EQ(overrides(), 0u);

    // In the volume for two seconds: the buff is renewed every frame.
    for (int i = 0; i < 60; ++i)
        walkTo(2.0f);
    EXPECT_NE(LifeCycleWorld::buffOf(walker, "Buff_Boss_Camera_JunkyardEntry"), nullptr);
    const G::CCameraOverride* held = onlyOverride();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->getDistance(), nullptr);
    EXPECT_EQ(*held->getDistance(), 65.0f);
    EXPECT_EQ(held->mPriority, 1);
    EXPECT_EQ(held->mTransitionKind, 3);
    EXPECT_EQ(held->mbKeepTransitionOnReturn, 1);
    EXPECT_EQ(mpCamera->mOverride.resolve(), held) << "the camera plays it";
    EXPECT_NEAR(mpCamera->getDistance(), 65.0f, 0.5f);

    // Out again: the buff runs out within its 0.3 s and the zoom goes.
    for (int i = 0; i < 20; ++i)
        walkTo(-4.0f);
    EXPECT_EQ(LifeCycleWorld::buffOf(walker, "Buff_Boss_Camera_JunkyardEntry"), nullptr);
    EXPECT_EQ(overrides(), 0u);
    EXPECT_EQ(mpCamera->mOverride.resolve(), nullptr);
}

// The spectator camera acts only when its bearer is the local player's own
// actor, at the value 29 and until the buff ends.
TEST_F(CameraBuffsTest, TheSpectatorCameraActsForTheLocalPlayersOwnActorOnly)
{
    CActor* local = mScene.spawnStandard("Hero", {0.0f, 0.0f, 0.0f});
    CActor* other = mScene.spawnStandard("Hero", {4.0f, 0.0f, 0.0f});
    ASSERT_TRUE(local && other);
    setUpLocalPlayerActor(local);

    ASSERT_NE(LifeCycleWorld::apply(other, "Buff_SpectatorCamera"), nullptr);
    frame();
    EXPECT_EQ(overrides(), 0u) << "another player's actor";

    ASSERT_NE(LifeCycleWorld::apply(local, "Buff_SpectatorCamera"), nullptr);
    frame();
    const G::CCameraOverride* held = onlyOverride();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->getDistance(), nullptr);
    EXPECT_EQ(*held->getDistance(), 29.0f);
    EXPECT_EQ(held->mDuration, 0.0f) << "held until the buff ends";
}

} // namespace
} // namespace Kiv::Solvane
