// The chapter's trapper buff and the junkyard entry camera: the trapper
// holds its bearer (abilities and movement locked, queued abilities
// cancelled), shows the waiting-for-players overlay to the bearer's own
// player and again when a local player's actor is assigned, and its end
// releases exactly its own locks; the camera buff is kept on heroes only.
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterTrapper.h"
#include "Client/App/LocalSessionStart.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/BuffGameEvents.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorMovement.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

struct Overlay {
    Overlay() { Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &on); }
    ~Overlay() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    static void on(void* self, int32_t element, bool visible)
    {
        static_cast<Overlay*>(self)->mShown.emplace_back(element, visible);
    }
    std::vector<std::pair<int32_t, bool>> mShown;
};

Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Hero";
    return actor;
}

int32_t suspensions(CActor* actor)
{
    auto* movement = Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(actor);
    return movement ? movement->mSuspendCount : -1;
}

bool abilitiesBlocked(CActor* actor)
{
    auto* abilities = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
    return abilities && abilities->isBlocked();
}

void cancel(CActor* actor, const char* buff)
{
    Kiv::Gameplay::CancelBuffParams params;
    params.mBuff = Kiv::Base::hashFnv1a(buff);
    params.mMode = 1;
    params.cancelOn(actor, false, 0);
}

TEST(ChapterTrapper, HoldsItsBearerAndReleasesOnlyItsOwnLocks)
{
    LifeCycleWorld world({hero()}, {"Buff_RogueChapter_Trapper"});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Hero");
    ASSERT_NE(actor, nullptr);
    Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    if (!Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(actor))
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CMovementControllerAuthoritative::sTypeIndex);
    if (!Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor))
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CAbilitySet::sTypeIndex);
    // Another holder's suspension that outlives the trapper.
    Kiv::Gameplay::suspendActorMovement(actor);
    const int32_t before = suspensions(actor);
    Overlay overlay;

    ASSERT_NE(LifeCycleWorld::apply(actor, "Buff_RogueChapter_Trapper"), nullptr);
    world.frame();
    EXPECT_TRUE(abilitiesBlocked(actor));
    EXPECT_EQ(suspensions(actor), before + 1);
    // A local player's actor assigned later sees the overlay again.
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::BuffGameEvents::kOnLocalPlayerSet, actor);
    world.frame();

    cancel(actor, "Buff_RogueChapter_Trapper");
    world.frame();
    EXPECT_EQ(LifeCycleWorld::buffOf(actor, "Buff_RogueChapter_Trapper"), nullptr);
    EXPECT_FALSE(abilitiesBlocked(actor));
    EXPECT_EQ(suspensions(actor), before);
    const std::vector<std::pair<int32_t, bool>> expected = {{33, true}, {33, true}, {33, false}};
    EXPECT_EQ(overlay.mShown, expected);
}

TEST(ChapterTrapper, AnotherPlayersBearerShowsNoOverlay)
{
    LifeCycleWorld world({hero()}, {"Buff_RogueChapter_Trapper"});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Hero");
    ASSERT_NE(actor, nullptr);
    Overlay overlay;
    ASSERT_NE(LifeCycleWorld::apply(actor, "Buff_RogueChapter_Trapper"), nullptr);
    world.frame();
    cancel(actor, "Buff_RogueChapter_Trapper");
    world.frame();
    EXPECT_TRUE(overlay.mShown.empty());
}

// The junkyard's entry: a hero walking into the logic's volume gets the
// entry camera buff, whose zoom takes the local camera to 65 while the hero
// stays and is released once the buff runs out after the hero left.
TEST(JunkyardEntryCamera, AHeroInTheVolumeZoomsTheLocalCameraUntilTheBuffRunsOut)
{
    namespace G = Kiv::Gameplay;
    Kiv::Testing::ActorScene scene({hero()}, Kiv::Testing::SceneRole{nullptr, GameRole::kHost, true});
    ASSERT_TRUE(scene.loaded());
    const uint32_t levelId = 1;
    G::Component* level =
        G::getArchetypeRegistry() ? G::getArchetypeRegistry()->spawn(G::LevelArchetype, &levelId, nullptr) : nullptr;
    ASSERT_NE(level, nullptr);
    G::CCamera* camera = G::CCamera::first();
    ASSERT_NE(camera, nullptr) << "the level's presentation makes the game camera";
    auto* volume = G::componentAs<G::CLevelLogicTriggerVolume>(
        G::createComponent(level, G::CLevelLogicTriggerVolume::sTypeIndex));
    ASSERT_NE(volume, nullptr);
    // A square from x 1 to 3 in two triangles.
    const Kiv::Math::Vector2 points[6] = {{1, -1}, {3, -1}, {1, 1}, {3, -1}, {3, 1}, {1, 1}};
    const Kiv::Math::Vector2* list[7] = {&points[0], &points[1], &points[2], &points[3], &points[4], &points[5],
                                         nullptr};
    volume->initFromLevelData({"Junkyard_Entry_Camera", list, {0.0f, 0.0f}, 0.0f});
    ASSERT_NE(volume->mpLevelLogic, nullptr);

    CActor* walker = scene.spawnStandard("Hero", {-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(walker, nullptr);
    G::changeWorldFlags(walker, 0x1, true); // a hero
    if (G::Component* agent = G::findChild<G::CNavAgent>(walker))
        G::detachAndFree(agent); // the test moves it
    auto* body = G::componentAs<G::CPhysicsSimActor>(G::createComponent(walker, G::CPhysicsSimActor::sTypeIndex));
    ASSERT_NE(body, nullptr);
    body->init(0.5f, 1.0f);
    setUpLocalPlayerActor(walker);

    auto zoom = [camera]() -> const G::CCameraOverride* {
        G::Component* found[4] = {};
        if (camera->findChildrenOfType(found, 4, G::CCameraOverride::sTypeIndex) != 1)
            return nullptr;
        return G::componentAs<G::CCameraOverride>(found[0]);
    };
    auto frame = [&scene](float x, G::CActor* actor) {
        actor->setTransformFromFacing({x, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        scene.advance(1.0f / 30.0f);
        G::updateWorld();
        G::lateUpdateWorld();
    };
    for (int i = 0; i < 3; ++i)
        frame(-2.0f + float(i), walker);
    EXPECT_EQ(LifeCycleWorld::buffOf(walker, "Buff_Boss_Camera_JunkyardEntry"), nullptr) << "outside the volume";
    Kiv::Gameplay::Component* found[4] = {};
    EXPECT_EQ(camera->findChildrenOfType(found, 4, G::CCameraOverride::sTypeIndex), 0u);

    // In the volume for two seconds: the buff is renewed every frame.
    for (int i = 0; i < 60; ++i)
        frame(2.0f, walker);
    EXPECT_NE(LifeCycleWorld::buffOf(walker, "Buff_Boss_Camera_JunkyardEntry"), nullptr);
    const G::CCameraOverride* held = zoom();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->getDistance(), nullptr);
    EXPECT_EQ(*held->getDistance(), 65.0f);
    EXPECT_EQ(held->mPriority, 1);
    EXPECT_EQ(held->mTransitionKind, 3);
    EXPECT_EQ(held->mbKeepTransitionOnReturn, 1);
    EXPECT_EQ(camera->mOverride.resolve(), held) << "the camera plays it";
    EXPECT_NEAR(camera->getDistance(), 65.0f, 0.5f);

    // Out again: the buff runs out within its 0.3 s and the zoom goes.
    for (int i = 0; i < 20; ++i)
        frame(-4.0f, walker);
    EXPECT_EQ(LifeCycleWorld::buffOf(walker, "Buff_Boss_Camera_JunkyardEntry"), nullptr);
    EXPECT_EQ(camera->findChildrenOfType(found, 4, G::CCameraOverride::sTypeIndex), 0u);
    EXPECT_EQ(camera->mOverride.resolve(), nullptr);
    G::ActorHelpers::clearLocalPlayers();
}

} // namespace
} // namespace Kiv::Solvane
