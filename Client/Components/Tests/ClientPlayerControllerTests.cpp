// The client player controller on a local player's actor: the controllers
// it owns and runs, its attach to the actor (the analytics of the first
// player, the team message), the input device it hands on, the option
// buttons of that device, the aim messages that reach the camera, the
// teardown of the game views, and taps on the game view (an armed ping, the
// narrative dialog, the pointer action's walk).
#include "Client/Components/CClientPlayerController.h"

#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/PlayerAbilityController.h"
#include "Client/Components/PlayerCameraController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/GamePingController.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Behaviors/AI/AbilityRequestQueue.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <iterator>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::InputMap;

namespace {

// The team numbers that reached a probe below the actor.
std::vector<int> gTeams;

// Stands under an actor in place of a real receiver of the team message. Its handler is static and
// ignores the component, so what it hears goes to the global gTeams, which a test has to clear
// before it looks.
class TeamProbe : public Component {
public:
    // Holds kNoTypeIndex until registerProbe has registered the class, so a probe can be created
    // only once the scene has run its role's registration.
    static uint32_t sTypeIndex;
    static void onMessage(Component*, uint32_t key, ...);
};
uint32_t TeamProbe::sTypeIndex = kNoTypeIndex;

void TeamProbe::onMessage(Component*, uint32_t key, ...)
{
    // The arguments come through an ellipsis, where an integer narrower than int is promoted to
    // int. The team therefore has to be read as int, though CActor keeps it in a uint8_t; reading
    // it as uint8_t would be undefined. va_start needs the last named parameter, which is why key
    // has a name.
    va_list arguments;
    va_start(arguments, key);
    gTeams.push_back(va_arg(arguments, int));
    va_end(arguments);
}

// The move requests that reached a probe below the actor.
std::vector<Vector3> gMoves;

// Notes where a walk was asked for. It shares the pattern of TeamProbe, but its message carries a
// pointer to a point instead of a number.
class MoveProbe : public Component {
public:
    static uint32_t sTypeIndex;
    static void onMessage(Component*, uint32_t, ...);
};
uint32_t MoveProbe::sTypeIndex = kNoTypeIndex;

void MoveProbe::onMessage(Component*, uint32_t key, ...)
{
    va_list arguments;
    va_start(arguments, key);
    // A null point is skipped, so such a request leaves no trace in gMoves. The point is copied,
    // because the pointer may refer to a local of the sender that is gone by the time a test
    // compares.
    if (const auto* point = va_arg(arguments, const Vector3*))
        gMoves.push_back(*point);
    va_end(arguments);
}

// Passed to the scene as its registration hook. addMessageHandler is not told which class it
// serves, so keep each handler right after the registration of its own class.
void registerProbe(ComponentRegistry& registry)
{
    registerComponentClass<TeamProbe>(registry, "TeamProbe", 8);
    registry.addMessageHandler(ActionSetTeam::kMsgTeamSet, &TeamProbe::onMessage);
    registerComponentClass<MoveProbe>(registry, "MoveProbe", 8);
    registry.addMessageHandler(kMsgMoveToRequest, &MoveProbe::onMessage);
}

// Filled by heardActor, which keeps the actor an event carries and drops the subscriber pointer.
// The same function can thus serve two events, and a test counts both in one list.
std::vector<CActor*> gPublished;
void heardActor(void*, CActor* actor) { gPublished.push_back(actor); }

// Describes a hero with one ability in its primary slot. The phase test finds that ability through
// slot 0, so removing it or moving it to another slot breaks that test. The 1000 charges are far
// more than the single swing started there.
Kiv::Testing::TestActor controlledHero(const char* name)
{
    Kiv::Testing::TestActor hero;
    hero.name = name;
    Kiv::Testing::TestAbility swing("Swing", "primary");
    swing.maxCharges = 1000.0f;
    hero.abilities = {swing};
    return hero;
}

// The listeners of the event that are still live on the node.
uint32_t liveListeners(const Kiv::Composite::EventTarget& node, uint32_t eventId)
{
    // An entry can match the event and still have an empty handler. Such an entry is not counted,
    // so a node whose listener was cleared in place gives 0 even while its list has not shrunk.
    uint32_t count = 0;
    for (const Kiv::Composite::ListenerEntry& entry : node.getListeners())
        if (entry.mEventId == eventId && entry.mHandler)
            ++count;
    return count;
}

// Gives each test a fresh scene, an input map, and a camera behind a game view. The view is not
// attached to any controller here: a test that needs it calls attachToWorldView itself, which lets
// others check the state before that.
class ClientController : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // The input map is a singleton that may already exist. It is created only when absent, and
        // the flag records this so that TearDown leaves a map made elsewhere alone.
        if (!InputMap::instance()) {
            mbOwnInputMap = true;
            ASSERT_NE(InputMap::create(), nullptr);
        }
        // Spawned without a parent, so no actor's release takes it along and TearDown has to free
        // it separately.
        mpCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        mView.mCamera.set(mpCamera);
    }
    void TearDown() override
    {
        // Actors go first, while the input map still exists: freeing an actor also frees the
        // controller below it, and that takes its listeners off the map. Destroying the map
        // earlier would leave the controller nothing to unregister from.
        for (CActor* actor : mActors)
            freeComponentNow(actor);
        // The local player slots still name the actors just freed. Clearing them keeps the next
        // test from finding a stale player.
        ActorHelpers::clearLocalPlayers();
        if (mpCamera)
            freeComponentNow(mpCamera);
        if (mbOwnInputMap)
            InputMap::destroy();
        // gMoves is not reset here, so a test that reads it clears it beforehand.
        gTeams.clear();
        gPublished.clear();
    }

    // Spawns a hero and records it for TearDown. It returns null when the spawn fails, so callers
    // assert on it. A test that frees an actor itself must also empty mActors, or TearDown would
    // free the same actor a second time.
    CActor* hero(const Vector3& at = {0.0f, 0.0f, 0.0f})
    {
        CActor* actor = mScene.spawnStandard("ControlledHero", at);
        if (actor)
            mActors.push_back(actor);
        return actor;
    }

    // Declared first, so it is built before the view and destroyed after it. The host role matters
    // to the ability tests: on the host a press that cannot start yet waits in a request buffer.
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
    // Binds device 3 to slot 1 and leaves slot 0 without one. This is done before the attaches
    // because attach takes the device of its slot and hands it on to the three controllers it
    // owns.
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
    // The repeated call finds the controller already below the actor and returns the same pointer,
    // so calling attach twice is harmless and uses up no second place in the pool.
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
    EXPECT_EQ(two->getAbilityController()->getDeviceId(), 3);
    EXPECT_EQ(one->mInputDevice, CClientPlayerController::kAnyDevice) << "a slot without a device takes any";
    EXPECT_EQ(one->getMovementController()->mpActor.resolve(), first);
    EXPECT_EQ(one->getCameraController()->mpActor.resolve(), first);
    // The camera controller keeps a raw pointer to its sibling. Both live inside the same client
    // controller, so this link should hold right after the attach.
    EXPECT_EQ(one->getCameraController()->mpMovementController, one->getMovementController());
    // A null actor gives a null controller instead of a crash, and the slot argument may be left
    // out.
    EXPECT_EQ(CClientPlayerController::attach(nullptr), nullptr);
}

// A full pool gives null: a fifth local player gets no controller, and a
// first player whose analytics pool is full is still attached.
TEST_F(ClientController, FullPoolsGiveNullAndTheAttachGoesOn)
{
    // This extra hero exists to hold the surplus analytics components. It is in mActors like the
    // others, so TearDown empties the pool again for the tests that follow.
    CActor* holder = hero({-2.0f, 0.0f, 0.0f});
    ASSERT_NE(holder, nullptr);
    // The creation is the loop's condition and the body is empty: it runs until createComponent
    // returns null, which fills the pool whatever its size is.
    while (createComponent(holder, CInMatchAnalytics::sTypeIndex)) {
    }
    std::vector<CActor*> heroes;
    for (uint32_t i = 0; i < 5; ++i) {
        heroes.push_back(hero({float(i) * 2.0f, 0.0f, 0.0f}));
        ASSERT_NE(heroes.back(), nullptr);
    }
    // The error text is global and stays until it is overwritten. It is emptied here so that the
    // check below sees the failure inside attach and not one left by the loop that filled the
    // pool.
    Kiv::Base::setErrorText("");
    CClientPlayerController* first = CClientPlayerController::attach(heroes[0], 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency") << "the analytics pool is full";
    EXPECT_EQ(findChildOfType(heroes[0], CInMatchAnalytics::sTypeIndex), nullptr);
    EXPECT_EQ(first->getMovementController()->mpActor.resolve(), heroes[0]) << "the attach went on";
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(0), heroes[0]);
    // Slots 1, 2 and 3 join slot 0, which makes four controllers and uses up their pool.
    for (uint32_t slot = 1; slot < 4; ++slot)
        ASSERT_NE(CClientPlayerController::attach(heroes[slot], slot), nullptr);
    Kiv::Base::setErrorText("");
    // The fifth hero asks for slot 3, which heroes[3] already holds. The attach fails without
    // touching the slot, so getLocalPlayerActor(3) still gives heroes[3]. Registering the actor
    // before creating the controller would break this.
    EXPECT_EQ(CClientPlayerController::attach(heroes[4], 3), nullptr) << "four controllers at most";
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(3), heroes[3]);
}

// A controller made by its pool but not yet attached hears its messages,
// frames and input without a command sent or anything broken.
TEST_F(ClientController, BeforeTheAttachMessagesFramesAndInputDoNothing)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(createComponent(actor, MoveProbe::sTypeIndex), nullptr);
    // Creating the component directly skips everything attach does: the controller has no game
    // view and its parts have not been given their actor. Every handler called below has to cope
    // with that.
    auto* controller = static_cast<CClientPlayerController*>(createComponent(actor, CClientPlayerController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    gMoves.clear();
    const Vector3 aim{0.0f, 0.0f, 100.0f};
    sendToChildren(actor, CAimHandler::kMsgAbilityAimAt, &aim, 0, 0);
    sendToChildren(actor, CAimHandler::kMsgAimCancel);
    InputMap* map = InputMap::instance();
    const Kiv::Math::Vector2 up{0.0f, -1.0f};
    const uint8_t pad = 0;
    // Each list passes its values by address, so the arguments are locals that outlive the call.
    // The stick and the button also name the pad they come from, while the key and the attack do
    // not.
    map->mOnMoveKeyHeld.raise(&up);
    map->mOnGamepadStickLeftHeld.raise(&pad, &up);
    map->mOnAttackTriggered.raise();
    map->mOnGamepadButtonOptionLeftTriggered.raise(&pad);
    // Two frames are run because the second starts from what the first left behind, such as the
    // movement's note of whether the previous frame had input.
    CClientPlayerController::update(controller);
    CClientPlayerController::update(controller);
    EXPECT_TRUE(gMoves.empty());
    EXPECT_EQ(controller->getAbilityController()->mpRequestBuffer->count(), 0u);
    EXPECT_EQ(controller->getCameraController()->mOffset.z, 0.0f);
    // An attach of the actor finds this controller rather than making one.
    EXPECT_EQ(CClientPlayerController::attach(actor, 0), controller);
}

// Presses the left and right option buttons of a pad and counts what reaches the game event bus. A
// controller bound to device 2 answers pad 2 and ignores pad 5; one set to 254 answers pads 5 and
// 0 alike.
TEST_F(ClientController, TheOptionButtonsAnswerOnlyThePlayersDeviceOrAny)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    // The value of this variable is unused; its address identifies one subscriber, and the address
    // of gPublished identifies the other. Both lead to the same handler, so both events end up in
    // one list.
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
        // Names the failing case in one number: device 2 with pad 5 shows as 2005, and device 254
        // with pad 0 as 254000.
        SCOPED_TRACE(int(c.mControllerDevice) * 1000 + c.mPressed);
        controller->setInputDevice(c.mControllerDevice);
        gPublished.clear();
        const uint8_t pad = c.mPressed;
        InputMap::instance()->mOnGamepadButtonOptionLeftTriggered.raise(&pad);
        InputMap::instance()->mOnGamepadButtonOptionRightTriggered.raise(&pad);
        // The two presses together publish two events when the device matches and none when it
        // does not. Each event has to carry the controller's own actor.
        EXPECT_EQ(gPublished.size(), c.mbHeard ? 2u : 0u);
        for (CActor* heard : gPublished)
            EXPECT_EQ(heard, actor);
    }
    // The bus holds the address of a local variable, so both subscriptions must be gone before the
    // test returns.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    Kiv::Base::gGameEventBus.unsubscribeAll(static_cast<void*>(&gPublished));
}

// The aim message ends in a flag byte that decides whether the camera follows. The rejected flag
// is sent first, while the offset is still 0; after an accepted aim a wrongly handled one could go
// unnoticed.
TEST_F(ClientController, OnlyAnAimOfTheFlagByteZeroLeansTheCameraAndACancelReachesIt)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    // Needed for the cancel below: the camera controller reaches mpCamera through the camera set
    // on this view.
    controller->attachToWorldView(&mView);
    Kiv::Solvane::PlayerCameraController* camera = controller->getCameraController();
    const Vector3 aim{0.0f, 0.0f, 100.0f};
    sendToChildren(actor, CAimHandler::kMsgAbilityAimAt, &aim, 0, 1);
    EXPECT_EQ(camera->mOffset.z, 0.0f) << "another flag";
    sendToChildren(actor, CAimHandler::kMsgAbilityAimAt, &aim, 0, 0);
    // The hero stands at the origin and aims at z = 100, and the camera's offset becomes 30 along
    // the same axis.
    EXPECT_NEAR(camera->mOffset.z, 30.0f, 1e-3f);
    // Set to a value other than the expected one, so that the 1 checked below must come from the
    // cancel and cannot be left over from the aim or the initial state.
    mpCamera->mTransitionKind = 3;
    sendToChildren(actor, CAimHandler::kMsgAimCancel);
    EXPECT_EQ(mpCamera->mTransitionKind, 1);
}

// Follows one controller from having no view, through a view that is torn down, to a second view.
// At each stage the pointers held by the owned controllers and the listeners on the view have to
// change together; a listener left behind would let an old view still call the controller.
TEST_F(ClientController, TheGameViewsTeardownDetachesAndALaterAttachWorks)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    PlayerAbilityController* abilities = controller->getAbilityController();
    EXPECT_EQ(abilities->mbGamepadInputEnabled, 0) << "no game view yet";
    controller->attachToWorldView(&mView);
    EXPECT_EQ(controller->getMovementController()->worldView(), &mView);
    EXPECT_EQ(abilities->mpGameView, &mView);
    EXPECT_EQ(abilities->mbGamepadInputEnabled, 1);
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_TOUCH_TRIGGERED), 1u);
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_HOVER), 1u);
    // The view forwards the pointer's hover and buttons to the input map's
    // game-view bindings, once however often it is attached.
    controller->attachToWorldView(&mView);
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_HOVER_KEY), 1u);
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED), 1u);
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_MOUSE_RIGHT_RELEASED), 1u);
    // The controller hears this event on the client bus and drops its view by itself; the test
    // does not call detachFromGameView here. The views are still alive at this point, which is
    // what allows the listeners to be removed from them.
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onBeforeDestroyGameViews"));
    EXPECT_EQ(controller->mpWorldView, nullptr);
    EXPECT_EQ(controller->getMovementController()->worldView(), nullptr);
    EXPECT_EQ(controller->getCameraController()->mpWorldView, nullptr);
    EXPECT_EQ(abilities->mpGameView, nullptr);
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_TOUCH_TRIGGERED), 0u) << "the touch listener left the old view";
    EXPECT_EQ(liveListeners(mView, Kiv::UI::EVENT_HOVER), 0u) << "the hover listener left the old view";

    GameWorldView next;
    next.mCamera.set(mpCamera);
    controller->attachToWorldView(&next);
    EXPECT_EQ(controller->getMovementController()->worldView(), &next);
    EXPECT_EQ(controller->getCameraController()->mpWorldView, &next);
    EXPECT_EQ(abilities->mpGameView, &next);
    EXPECT_EQ(liveListeners(next, Kiv::UI::EVENT_TOUCH_TRIGGERED), 1u);
    EXPECT_EQ(liveListeners(next, Kiv::UI::EVENT_HOVER), 1u);
    // The second view is a local of this test, while the controller lives until TearDown.
    // Detaching here clears the controller's pointers to it before it goes out of scope.
    controller->detachFromGameView();
    EXPECT_EQ(liveListeners(next, Kiv::UI::EVENT_TOUCH_TRIGGERED), 0u);
    EXPECT_EQ(liveListeners(next, Kiv::UI::EVENT_HOVER), 0u);
}

// Phase 4 runs the ability controller (its queued request is retried), the
// movement controller (the keyboard's frame) and then the camera controller
// (the yaw) of each controller.
TEST_F(ClientController, ThePhaseHandlerRunsTheControllers)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    controller->attachToWorldView(&mView);
    // The swing cannot start yet: the press waits in the request queue.
    PlayerAbilityController* abilities = controller->getAbilityController();
    ASSERT_NE(abilities->mpRequestBuffer, nullptr) << "the host queues its requests";
    CAbility* swing = findAbilityOfActor(Kiv::Solvane::abilitySlotHash(0), actor);
    ASSERT_NE(swing, nullptr);
    // A blocked ability refuses to start, which forces the press into the request buffer.
    // resetToReady then removes the obstacle, so the retry during the controller's frame can
    // succeed and the count goes from 1 to 0.
    swing->block();
    InputMap::instance()->mOnAttackTriggered.raise();
    ASSERT_EQ(abilities->mpRequestBuffer->count(), 1u);
    swing->resetToReady();
    Kiv::Solvane::PlayerMovementController* movement = controller->getMovementController();
    // Set by hand in place of a real key event. The movement controller's frame carries it over
    // into hadInputLastFrame, which shows that this frame ran.
    movement->mbInputThisFrame = 1;
    // The camera controller publishes the yaw wrapped into the positive range: -90 + 360 = 270.
    // The shared yaw is first set to 0, so 270 can only come from this update.
    mpCamera->mCurrent.mAngles.y = -90.0f;
    Kiv::Solvane::setCameraYaw(0.0f);
    CClientPlayerController::update(controller);
    EXPECT_EQ(abilities->mpRequestBuffer->count(), 0u) << "the ability controller's frame played the request";
    // Playing the request only puts the start into the action queue. The ability is not running
    // until the queue is flushed, so this has to come before the isRunning check.
    ActionQueue::flush();
    EXPECT_TRUE(swing->isRunning());
    EXPECT_TRUE(movement->hadInputLastFrame()) << "the movement controller's frame ran";
    EXPECT_EQ(Kiv::Solvane::getCameraYaw(), 270.0f) << "the camera controller's frame ran";
}

// Counts components and listeners before the attach, while the controller is at work and after its
// actor is freed. Comparing with the starting counts, not with fixed numbers, keeps the test
// independent of whatever else is registered.
TEST_F(ClientController, DestroyingTheActorTakesTheControllerAndItsListenersAway)
{
    CActor* actor = hero();
    ASSERT_NE(actor, nullptr);
    InputMap* map = InputMap::instance();
    const uint32_t moveListeners = map->mOnMoveKeyHeld.count();
    const uint32_t buttons = map->mOnGamepadButtonOptionLeftTriggered.count();
    // What the controller makes under the actor: itself, the first player's
    // analytics and, while input lasts, the movement's facing override.
    const uint32_t made[] = {CClientPlayerController::sTypeIndex, CInMatchAnalytics::sTypeIndex,
                             CFacingOverride::sTypeIndex};
    uint32_t before[std::size(made)] = {};
    for (size_t i = 0; i < std::size(made); ++i)
        before[i] = getComponentTypeUsed(made[i]);
    CClientPlayerController* controller = CClientPlayerController::attach(actor, 0);
    ASSERT_NE(controller, nullptr);
    controller->attachToWorldView(&mView);
    // Calls the movement controller directly, without the input map. This input is what makes it
    // create the facing override, so without it the third count would not rise.
    controller->getMovementController()->onMoveKeyHeld({1.0f, 0.0f});
    CClientPlayerController::update(controller);
    CClientPlayerController::update(controller);
    for (size_t i = 0; i < std::size(made); ++i)
        EXPECT_EQ(getComponentTypeUsed(made[i]), before[i] + 1) << "type " << made[i];
    EXPECT_EQ(map->mOnMoveKeyHeld.count(), moveListeners + 1);
    EXPECT_EQ(map->mOnGamepadButtonOptionLeftTriggered.count(), buttons + 1);
    // Frees the actor now instead of in TearDown, which is why mActors is emptied right after.
    freeComponentNow(actor);
    mActors.clear();
    for (size_t i = 0; i < std::size(made); ++i)
        EXPECT_EQ(getComponentTypeUsed(made[i]), before[i]) << "nothing of type " << made[i] << " is left";
    EXPECT_EQ(map->mOnMoveKeyHeld.count(), moveListeners);
    EXPECT_EQ(map->mOnGamepadButtonOptionLeftTriggered.count(), buttons);
    const uint8_t pad = 0;
    // Sends an event on each of the two routes the controller listened to. A listener still
    // registered would now be called on a freed controller, so getting through these lines is part
    // of the check.
    map->mOnGamepadButtonOptionLeftTriggered.raise(&pad);
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onBeforeDestroyGameViews"));
}

// Team 3 arrives once at the probe; an actor without a team sends nothing, so the probe does not
// hear the no-team value as if it were a real team.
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
        // The team and the probe have to be in place before attach, since the message is sent
        // during that call. Setting either one later would leave gTeams empty.
        actor->mTeam = c.mTeam;
        ASSERT_NE(createComponent(actor, TeamProbe::sTypeIndex), nullptr);
        gTeams.clear();
        ASSERT_NE(CClientPlayerController::attach(actor, 0), nullptr);
        EXPECT_EQ(gTeams, c.mHeard);
        // Each case attaches at slot 0 with a new actor, so the old one is freed and its slot
        // cleared before the next round.
        freeComponentNow(actor);
        mActors.clear();
        ActorHelpers::clearLocalPlayers();
    }
}

// The attach tints every representation whose actor has a team of at least
// 1: as an ally on the first local player's team, else as an enemy. A
// player without a team refreshes nothing.
TEST_F(ClientController, TheAttachTintsEveryTeamedRepresentationAsAllyOrEnemy)
{
    ActorRep look{};
    look.mpMeshName = "tinttest://box.mesh";
    look.mState = -1.0f;
    // Red alone tells the three tints apart, so the other two channels are read but not compared.
    constexpr float kGrey = 155.0f; // untinted
    constexpr float kAlly = 38.0f;
    constexpr float kEnemy = 255.0f;
    struct Case {
        uint8_t mPlayerTeam;
        std::vector<uint8_t> mOthers;
        std::vector<float> mTintRed; // of each other actor's representation
    };
    // For a player of team 3, an actor of team 3 turns ally (38), one of team 2 turns enemy (255),
    // and those of team 0 or without a team stay grey (155). A player without a team leaves even
    // the teamed actors grey.
    const Case cases[] = {
        {CActor::kNoTeam, {3, 2}, {kGrey, kGrey}},
        {3, {3, 2, 0, CActor::kNoTeam}, {kAlly, kEnemy, kGrey, kGrey}},
        {0, {1, 0}, {kEnemy, kGrey}}, // team 0 is set: others are its enemies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mPlayerTeam));
        std::vector<CActorRep*> reps;
        for (size_t i = 0; i < c.mOthers.size(); ++i) {
            CActor* other = hero({float(i + 2), 0.0f, 0.0f});
            ASSERT_NE(other, nullptr);
            other->mTeam = c.mOthers[i];
            auto* rep = componentAs<CActorRep>(createComponent(other, CActorRep::sTypeIndex));
            ASSERT_NE(rep, nullptr);
            rep->init(&look);
            reps.push_back(rep);
        }
        // The player comes last on purpose: tinting happens inside attach, so the other actors
        // need their teams and initialised representations by then.
        CActor* player = hero();
        ASSERT_NE(player, nullptr);
        player->mTeam = c.mPlayerTeam;
        ASSERT_NE(CClientPlayerController::attach(player, 0), nullptr);
        for (size_t i = 0; i < reps.size(); ++i) {
            // Starts at a value no case expects, so a parameter that was not written cannot pass
            // for a tint.
            float tint[3] = {-1.0f, -1.0f, -1.0f};
            ASSERT_EQ(reps[i]->getShaderParam("u_tint_color", 3, tint), 3u);
            EXPECT_EQ(tint[0], c.mTintRed[i]) << "actor " << i << " of team " << int(c.mOthers[i]);
        }
        for (CActor* actor : mActors)
            freeComponentNow(actor);
        mActors.clear();
        ActorHelpers::clearLocalPlayers();
    }
}

namespace {

// The match's screens above the game view: only whether the narrative
// dialog is open is asked.
class ScreensNode : public Kiv::Composite::Node, public Kiv::Testing::RecordingInGameScreens {
public:
    void setDialogOpen(bool open)
    {
        if (open)
            mOpen.insert(Kiv::Solvane::SCREEN_NARRATIVE_DIALOG);
        else
            mOpen.erase(Kiv::Solvane::SCREEN_NARRATIVE_DIALOG);
    }
};

// Besides counting, this variable and gPings lend their addresses as subscriber keys on the game
// event bus, which is how TearDown finds the subscriptions again.
uint32_t gClosed = 0;
void heardClose(void*) { ++gClosed; }
std::vector<Vector3> gPings;
void heardPing(void*, CActor*, uint8_t, uint8_t, const Vector3* point, float, uint8_t) { gPings.push_back(*point); }

// A hero that takes move requests under a game view whose camera looks down
// on the ground at 45 degrees, the view inside the match's screens, and the
// ping controller.
class GameViewTaps : public ClientController {
protected:
    // The middle of the tap view in screen coordinates: 30 + 200 / 2 = 130 across and 40 + 100 / 2
    // = 90 down. Changing the view's position or size in SetUp means changing these two as well.
    static constexpr float kCentreX = 130.0f;
    static constexpr float kCentreY = 90.0f;

    void SetUp() override
    {
        ClientController::SetUp();
        // A failed assertion in the base SetUp returns only from that function. Without this check
        // the rest would go on with a scene or camera that is not there.
        if (HasFatalFailure())
            return;
        mpCamera3D = componentAs<CCamera3D>(spawnComponent(CCamera3D::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera3D, nullptr);
        mpCamera3D->setPosition({0.0f, 10.0f, 10.0f});
        // Matches the view's size, 200 by 100, set below.
        mpCamera3D->setAspectRatio(2.0f);
        mpCamera3D->setRotationDegrees({45.0f, 0.0f, 0.0f});
        mTapView.setPosition({30.0f, 40.0f});
        mTapView.setSize(200.0f, 100.0f);
        mTapView.mCamera.set(mpCamera3D);
        mScreens.addChild(&mTapView, true);

        mpHero = hero();
        ASSERT_NE(mpHero, nullptr);
        changeWorldFlags(mpHero, 0x20000, true);
        ASSERT_NE(createComponent(mpHero, CMovementControllerPredictive::sTypeIndex), nullptr);
        ASSERT_NE(createComponent(mpHero, MoveProbe::sTypeIndex), nullptr);
        mpController = CClientPlayerController::attach(mpHero, 0);
        ASSERT_NE(mpController, nullptr);
        mpController->attachToWorldView(&mTapView);
        mpPings = Kiv::Solvane::GamePingController::create();
        ASSERT_NE(mpPings, nullptr);
        Kiv::Base::gGameEventBus.subscribe(&gClosed, Kiv::Solvane::kOnCloseNarrativeDialog, &heardClose);
        Kiv::Base::gGameEventBus.subscribe(&gPings, Kiv::Solvane::kOnPing, &heardPing);
        // Reset last, so that nothing the set-up itself caused is counted by a test.
        gClosed = 0;
        gPings.clear();
        gMoves.clear();
    }
    // Undoes the set-up before the base class frees the hero. The controller dies with that hero,
    // so it has to be detached from the view first. The null checks cover a SetUp that stopped
    // halfway.
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&gClosed);
        Kiv::Base::gGameEventBus.unsubscribeAll(&gPings);
        Kiv::Solvane::GamePingController::destroy();
        if (mpController)
            mpController->detachFromGameView();
        // Members are destroyed in reverse order, the view before the screens node, so the view
        // leaves its parent while both still exist.
        mTapView.removeFromParent(false);
        if (mpCamera3D)
            freeComponentNow(mpCamera3D);
        ClientController::TearDown();
    }
    // Gives the ground point a tap is expected to hit. It returns a value, so it has to use
    // EXPECT: the ASSERT macros work only in functions returning void. A miss is reported and the
    // zero point returned.
    Vector3 groundAt(float x, float y)
    {
        Vector3 point{};
        EXPECT_TRUE(Kiv::Solvane::projectScreenPointToGround(point, mTapView, x, y));
        return point;
    }
    // A touch that begins at the screen point, delivered as the scene graph
    // delivers it.
    void tap(float x, float y)
    {
        Kiv::Composite::PointerEvent event(Kiv::UI::EVENT_TOUCH_TRIGGERED, 0, false, false, false, nullptr, false, x,
                                           y, 0.0f, 0.0f, false, false);
        mTapView.sendEvent(event, true);
    }

    ScreensNode mScreens;
    GameWorldView mTapView;
    CCamera3D* mpCamera3D = nullptr;
    CActor* mpHero = nullptr;
    CClientPlayerController* mpController = nullptr;
    Kiv::Solvane::GamePingController* mpPings = nullptr;
};

} // namespace

// A tap is never an attack: it places an armed ping (and does nothing else),
// else closes the narrative dialog, else does nothing; a pointer action does
// the same and, with the control modifier, walks the living actor there.
TEST_F(GameViewTaps, ATapPlacesTheArmedPingOrClosesTheDialogAndNothingElse)
{
    using Tap = CClientPlayerController::Tap;
    // One row sets up the state before a tap and lists what must follow. mTap is the return value
    // of onPointerAction; the touch path has none to check, so there the three flags at the end
    // carry the whole expectation.
    struct Case {
        const char* mpWhat;
        uint8_t mArmedKind;
        bool mbDialog;
        uint8_t mModifiers;
        bool mbDead;
        Tap mTap;
        bool mbPing;
        bool mbClosed;
        bool mbMoved;
    };
    constexpr uint8_t kControl = CClientPlayerController::kControlModifier;
    // Ping and dialog exclude each other, with the ping first: in the opening row the dialog is
    // open but stays open. The walk is independent of both, so an armed ping with control gives a
    // ping and a walk, while the result still reads kPingPlaced.
    const Case cases[] = {
        {"armed ping, dialog open", 2, true, 0, false, Tap::kPingPlaced, true, false, false},
        {"dialog open", 0, true, 0, false, Tap::kDialogClosed, false, true, false},
        {"neither", 0, false, 0, false, Tap::kIgnored, false, false, false},
        {"armed ping, control", 1, false, kControl, false, Tap::kPingPlaced, true, false, true},
        {"dialog open, control", 0, true, kControl, false, Tap::kDialogClosed, false, true, true},
        {"control alone walks", 0, false, kControl, false, Tap::kIgnored, false, false, true},
        {"another modifier", 0, false, 1, false, Tap::kIgnored, false, false, false},
        {"a dead actor stays", 0, false, kControl, true, Tap::kIgnored, false, false, false},
    };
    // The fraction separates the two paths. A touch at x = 150.7 is cut to 150, the point kCentreX
    // + 20 used below, while the pointer action keeps 150.7 and hits slightly different ground.
    const Vector3 ground = groundAt(kCentreX + 20.7f, kCentreY);
    for (const bool pointer : {false, true}) {
        for (const Case& c : cases) {
            // tap() has no way to pass modifiers, so the rows that depend on them run in the
            // pointer round only.
            if (!pointer && c.mModifiers != 0)
                continue;
            SCOPED_TRACE(std::string(pointer ? "pointer: " : "touch: ") + c.mpWhat);
            // All state is set anew in every round, because the previous one may have used up the
            // ping, closed the dialog or left the hero dead. Kind 0 means that no ping is armed.
            mpPings->setPendingKind(c.mArmedKind);
            mScreens.setDialogOpen(c.mbDialog);
            changeWorldFlags(mpHero, kActorFlagDead, c.mbDead);
            gClosed = 0;
            gPings.clear();
            gMoves.clear();
            // Enough world time for a ping of credit each time.
            mScene.advance(30.0f);
            if (pointer) {
                EXPECT_EQ(mpController->onPointerAction(kCentreX + 20.7f, kCentreY, c.mModifiers, &mTapView), c.mTap);
            } else {
                tap(kCentreX + 20.7f, kCentreY);
            }
            EXPECT_FALSE(mpPings->hasPendingPing()) << "a placement disarms";
            // Asserted, not merely expected, because the lines below index the first element.
            ASSERT_EQ(gPings.size(), c.mbPing ? 1u : 0u);
            if (c.mbPing) {
                // The touch's point is truncated toward zero first.
                const Vector3 expected = pointer ? ground : groundAt(kCentreX + 20.0f, kCentreY);
                EXPECT_NEAR(gPings[0].x, expected.x, 1e-4f);
                EXPECT_NEAR(gPings[0].z, expected.z, 1e-4f);
            }
            EXPECT_EQ(gClosed, c.mbClosed ? 1u : 0u);
            ASSERT_EQ(gMoves.size(), c.mbMoved ? 1u : 0u);
            if (c.mbMoved) {
                // A walk occurs only in the pointer round, so its target is the point of the full,
                // untruncated position.
                EXPECT_NEAR(gMoves[0].x, ground.x, 1e-4f);
                EXPECT_NEAR(gMoves[0].z, ground.z, 1e-4f);
            }
        }
    }
    // The last row leaves the hero flagged dead; this takes the flag off again before the
    // teardown.
    changeWorldFlags(mpHero, kActorFlagDead, false);
}

// Arms a ping and opens the dialog, so that either could react if the tap were accepted. The point
// has to be found on the ground before anything else happens: on a miss the dialog stays open, the
// ping stays armed and control starts no walk.
TEST_F(GameViewTaps, APointMissingTheGroundIsIgnoredAndTheArmedPingWaits)
{
    mpPings->setPendingKind(3);
    mScreens.setDialogOpen(true);
    // The camera looks up: every ray leaves the ground behind.
    mpCamera3D->setRotationDegrees({-45.0f, 0.0f, 0.0f});
    mScene.advance(30.0f);
    tap(kCentreX, kCentreY);
    EXPECT_EQ(mpController->onPointerAction(kCentreX, kCentreY, CClientPlayerController::kControlModifier, &mTapView),
              CClientPlayerController::Tap::kIgnored);
    // Without a view there is nothing to project through, and the action is ignored in the same
    // way.
    EXPECT_EQ(mpController->onPointerAction(kCentreX, kCentreY, 0, nullptr), CClientPlayerController::Tap::kIgnored)
        << "no view";
    EXPECT_TRUE(mpPings->hasPendingPing());
    EXPECT_TRUE(gPings.empty());
    EXPECT_EQ(gClosed, 0u);
    EXPECT_TRUE(gMoves.empty());
}

// The touch listener follows the game view: the teardown of the game views
// takes it off the old view, and a later view gets it.
TEST_F(GameViewTaps, TheTouchListenerLeavesWithTheGameViewAndALaterViewGetsIt)
{
    mScreens.setDialogOpen(true);
    EXPECT_EQ(mpController->touchView(), &mTapView);
    EXPECT_TRUE(mTapView.hasFlag(Kiv::Composite::kNodeHittable)) << "a tap no control takes lands on the view";
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a("clientevent_onBeforeDestroyGameViews"));
    EXPECT_EQ(mpController->touchView(), nullptr);
    // The event is sent straight to the view, so it arrives there even after the teardown. The
    // dialog is still open, and a listener left on the view would show up as a close.
    tap(kCentreX, kCentreY);
    EXPECT_EQ(gClosed, 0u) << "the old view no longer reaches the controller";
    mpController->attachToWorldView(&mTapView);
    tap(kCentreX, kCentreY);
    EXPECT_EQ(gClosed, 1u);
}

// Nothing raises the input map's pointer action on this platform; raised,
// it reaches the controller with its four values.
TEST_F(GameViewTaps, ThePointerActionListReachesTheController)
{
    mScreens.setDialogOpen(true);
    // raise takes addresses, so the constants are copied into locals first. The view is passed as
    // the address of a pointer, one level deeper than the other values.
    const float x = kCentreX;
    const float y = kCentreY;
    const uint8_t modifiers = CClientPlayerController::kControlModifier;
    GameWorldView* view = &mTapView;
    InputMap::instance()->mOnPointerAction.raise(&x, &y, &modifiers, &view);
    // With the dialog open and the control modifier set, one raise has to cause both effects: the
    // close shows that the point and view arrived, the walk that the modifiers did.
    EXPECT_EQ(gClosed, 1u);
    EXPECT_EQ(gMoves.size(), 1u);
}
