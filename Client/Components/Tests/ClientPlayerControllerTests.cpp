// The client player controller on a local player's actor: the controllers
// it owns and runs, its attach to the actor (the analytics of the first
// player, the team message), the input device it hands on, the option
// buttons of that device, the aim messages that reach the camera, and the
// teardown of the game views.
#include "Client/Components/CClientPlayerController.h"

#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/PlayerCameraController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::InputMap;

namespace {

// The team numbers that reached a probe below the actor.
std::vector<int> gTeams;

class TeamProbe : public Component {
public:
    static uint32_t sTypeIndex;
    static void onMessage(Component*, uint32_t key, ...);
};
uint32_t TeamProbe::sTypeIndex = kNoTypeIndex;

void TeamProbe::onMessage(Component*, uint32_t key, ...)
{
    va_list arguments;
    va_start(arguments, key);
    gTeams.push_back(va_arg(arguments, int));
    va_end(arguments);
}

void registerProbe(ComponentRegistry& registry)
{
    registerComponentClass<TeamProbe>(registry, "TeamProbe", 8);
    registry.addMessageHandler(ActionSetTeam::kMsgTeamSet, &TeamProbe::onMessage);
}

std::vector<CActor*> gPublished;
void heardActor(void*, CActor* actor) { gPublished.push_back(actor); }

Kiv::Testing::TestActor controlledHero(const char* name)
{
    Kiv::Testing::TestActor hero;
    hero.name = name;
    return hero;
}

class ClientController : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        if (!InputMap::instance()) {
            mbOwnInputMap = true;
            ASSERT_NE(InputMap::create(), nullptr);
        }
        mpCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        mView.mCamera.set(mpCamera);
    }
    void TearDown() override
    {
        for (CActor* actor : mActors)
            freeComponentNow(actor);
        ActorHelpers::clearLocalPlayers();
        if (mpCamera)
            freeComponentNow(mpCamera);
        if (mbOwnInputMap)
            InputMap::destroy();
        gTeams.clear();
        gPublished.clear();
    }

    CActor* hero(const Vector3& at = {0.0f, 0.0f, 0.0f})
    {
        CActor* actor = mScene.spawnStandard("ControlledHero", at);
        if (actor)
            mActors.push_back(actor);
        return actor;
    }

    Kiv::Testing::ActorScene mScene{{controlledHero("ControlledHero")},
                                    Kiv::Testing::SceneRole{&registerProbe, Kiv::Solvane::GameRole::kHost}};
    GameWorldView mView;
    CCamera* mpCamera = nullptr;
    std::vector<CActor*> mActors;
    bool mbOwnInputMap = false;
};

} // namespace

TEST_F(ClientController, AttachMakesOneControllerWithTheSlotsDeviceAndTheFirstPlayersAnalytics)
{
    Kiv::Solvane::LocalPlayerSlots devices;
    devices.assign(3, 1);
    InputMap::instance()->setPlayerDevices(devices);

    CActor* first = hero();
    CActor* second = hero({2.0f, 0.0f, 0.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CClientPlayerController* one = CClientPlayerController::attach(first, 0);
    CClientPlayerController* two = CClientPlayerController::attach(second, 1);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(CClientPlayerController::attach(first, 0), one) << "one controller per actor";

    EXPECT_NE(findChildOfType(first, CInMatchAnalytics::sTypeIndex), nullptr);
    EXPECT_EQ(findChildOfType(second, CInMatchAnalytics::sTypeIndex), nullptr) << "only the first player's";
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(0), first);
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(1), second);
    EXPECT_EQ(one->mPlayerSlot, 0u);
    EXPECT_EQ(two->mPlayerSlot, 1u);

    EXPECT_EQ(two->mInputDevice, 3) << "the slot's device";
    EXPECT_EQ(two->getMovementController()->getDeviceId(), 3);
    EXPECT_EQ(two->getCameraController()->getDeviceId(), 3);
    EXPECT_EQ(one->mInputDevice, CClientPlayerController::kAnyDevice) << "a slot without a device takes any";
    EXPECT_EQ(one->getMovementController()->mpActor.resolve(), first);
    EXPECT_EQ(one->getCameraController()->mpActor.resolve(), first);
    EXPECT_EQ(one->getCameraController()->mpMovementController, one->getMovementController());
    EXPECT_EQ(CClientPlayerController::attach(nullptr), nullptr);
}

TEST_F(ClientController, TheOptionButtonsAnswerOnlyThePlayersDeviceOrAny)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, Kiv::Base::hashFnv1a("gameEvent_onInventoryClicked"), &heardActor);
    Kiv::Base::gGameEventBus.subscribe(static_cast<void*>(&gPublished), 0x924e5350u, &heardActor);

    struct Case {
        uint8_t mControllerDevice;
        uint8_t mPressed;
        bool mbHeard;
    };
    const Case cases[] = {{2, 2, true}, {2, 5, false}, {254, 5, true}, {254, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mControllerDevice) * 1000 + c.mPressed);
        controller->setInputDevice(c.mControllerDevice);
        gPublished.clear();
        const uint8_t pad = c.mPressed;
        InputMap::instance()->mOnGamepadButtonOptionLeftTriggered.raise(&pad);
        InputMap::instance()->mOnGamepadButtonOptionRightTriggered.raise(&pad);
        EXPECT_EQ(gPublished.size(), c.mbHeard ? 2u : 0u);
        for (CActor* heard : gPublished)
            EXPECT_EQ(heard, actor);
    }
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    Kiv::Base::gGameEventBus.unsubscribeAll(static_cast<void*>(&gPublished));
}

TEST_F(ClientController, OnlyAnAimOfTheFlagByteZeroLeansTheCameraAndACancelReachesIt)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    controller->attachToWorldView(&mView);
    Kiv::Solvane::PlayerCameraController* camera = controller->getCameraController();
    const Vector3 aim{0.0f, 0.0f, 100.0f};
    sendToChildren(actor, CAimHandler::kMsgAbilityAimAt, &aim, 0, 1);
    EXPECT_EQ(camera->mOffset.z, 0.0f) << "another flag";
    sendToChildren(actor, CAimHandler::kMsgAbilityAimAt, &aim, 0, 0);
    EXPECT_NEAR(camera->mOffset.z, 30.0f, 1e-3f);
    mpCamera->mTransitionKind = 3;
    sendToChildren(actor, CAimHandler::kMsgAimCancel);
    EXPECT_EQ(mpCamera->mTransitionKind, 1);
}

TEST_F(ClientController, TheGameViewsTeardownDetachesAndALaterAttachWorks)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    controller->attachToWorldView(&mView);
    EXPECT_EQ(controller->getMovementController()->worldView(), &mView);
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onBeforeDestroyGameViews"));
    EXPECT_EQ(controller->mpWorldView, nullptr);
    EXPECT_EQ(controller->getMovementController()->worldView(), nullptr);
    EXPECT_EQ(controller->getCameraController()->mpWorldView, nullptr);

    GameWorldView next;
    next.mCamera.set(mpCamera);
    controller->attachToWorldView(&next);
    EXPECT_EQ(controller->getMovementController()->worldView(), &next);
    EXPECT_EQ(controller->getCameraController()->mpWorldView, &next);
    controller->detachFromGameView();
}

// Phase 4 runs the movement controller (the keyboard's frame) and then the
// camera controller (the yaw) of each controller.
TEST_F(ClientController, ThePhaseHandlerRunsTheControllers)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    controller->attachToWorldView(&mView);
    Kiv::Solvane::PlayerMovementController* movement = controller->getMovementController();
    movement->mbInputThisFrame = 1;
    mpCamera->mCurrent.mAngles.y = -90.0f;
    Kiv::Solvane::setCameraYaw(0.0f);
    CClientPlayerController::update(controller);
    EXPECT_TRUE(movement->hadInputLastFrame()) << "the movement controller's frame ran";
    EXPECT_EQ(Kiv::Solvane::getCameraYaw(), 270.0f) << "the camera controller's frame ran";
}

TEST_F(ClientController, DestroyingTheActorTakesTheControllerAndItsListenersAway)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    InputMap* map = InputMap::instance();
    const uint32_t moveListeners = map->mOnMoveKeyHeld.count();
    const uint32_t buttons = map->mOnGamepadButtonOptionLeftTriggered.count();
    ASSERT_NE(CClientPlayerController::attach(actor, 0), nullptr);
    EXPECT_EQ(map->mOnMoveKeyHeld.count(), moveListeners + 1);
    EXPECT_EQ(map->mOnGamepadButtonOptionLeftTriggered.count(), buttons + 1);
    freeComponentNow(actor);
    mActors.clear();
    EXPECT_EQ(map->mOnMoveKeyHeld.count(), moveListeners);
    EXPECT_EQ(map->mOnGamepadButtonOptionLeftTriggered.count(), buttons);
    const uint8_t pad = 0;
    map->mOnGamepadButtonOptionLeftTriggered.raise(&pad);
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onBeforeDestroyGameViews"));
}

TEST_F(ClientController, ASetTeamGoesBelowTheActorAndNoTeamSendsNothing)
{
    struct Case {
        uint8_t mTeam;
        std::vector<int> mHeard;
    };
    const Case cases[] = {{CActor::kNoTeam, {}}, {3, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mTeam));
        CActor* actor = hero();
        ASSERT_NE(actor, nullptr);
        actor->mTeam = c.mTeam;
        ASSERT_NE(createComponent(actor, TeamProbe::sTypeIndex), nullptr);
        gTeams.clear();
        ASSERT_NE(CClientPlayerController::attach(actor, 0), nullptr);
        EXPECT_EQ(gTeams, c.mHeard);
        freeComponentNow(actor);
        mActors.clear();
        ActorHelpers::clearLocalPlayers();
    }
}
