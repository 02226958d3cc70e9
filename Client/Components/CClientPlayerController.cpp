/*
 * Connects one local player's actor to its input and view: it builds three controllers, passes
 * them the actor, device and world view, and runs them every frame. Input arrives through
 * delegates on the input map and a touch listener on the view; small thunks turn both back into
 * member calls. The view comes either from the play camera or from a game view, and
 * mbPlayCameraView records which. A play camera view can vanish without notice, so the methods
 * that change views and the per-frame update call checkPlayCameraView before they use the stored
 * pointer.
 */
#include "Client/Components/CClientPlayerController.h"

#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/ClientComponentRegistry.h"
#include "Client/Components/PlayerCameraController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Components/PlayerAbilityController.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Helpers/SharedHelpers.h"
#include "Client/Modules/Controls/InputBindings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/GamePingController.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Components/CLoadout.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"

#include <cstdarg>
#include <vector>

namespace Kiv::Gameplay {

uint32_t CClientPlayerController::sTypeIndex = kNoTypeIndex;

namespace {

using Kiv::Solvane::InputMap;

constexpr uint32_t kBeforeDestroyGameViews = Kiv::Base::hashFnv1a("clientevent_onBeforeDestroyGameViews");
constexpr uint32_t kOnInventoryClicked = Kiv::Base::hashFnv1a("gameEvent_onInventoryClicked");
// The pause-menu toggle the in-game HUD handles.
constexpr uint32_t kOnPauseClicked = 0x924e5350u;
// The build stops if the literal and the event name ever disagree, so a renamed event cannot
// silently lose its subscribers.
static_assert(kOnPauseClicked == Kiv::Base::hashFnv1a("gameEvent_onPauseClicked"));

// What this player may see: the observed actor's client visibility takes
// the flag, then everything under the actor shows or hides.
void showAsSeen(CActor* observed, int32_t visibility)
{
    // A visibility message may carry a null actor; nothing is then shown or hidden.
    if (!observed)
        return;
    if (auto* client = findChild<CClientVisibility>(observed))
        CClientVisibility::setVisible(*client, uint8_t(visibility));
    // Every non-zero visibility reaches the subtree as 1, so receivers only have to tell 0 from 1.
    sendToSubtree(observed, SubtreeDepth{}, MsgSetVisible, int(visibility != 0 ? 1 : 0));
}

// Valid only for delegates whose object is a CClientPlayerController, which is what the
// constructor stores in the ones it adds. A thunk bound to another type of object would cast to
// the wrong class.
CClientPlayerController* self(const Kiv::Base::Delegate* delegate)
{
    return static_cast<CClientPlayerController*>(delegate->mpObject);
}

void inventoryThunk(const Kiv::Base::Delegate* d, const void* device, const void*, const void*, const void*)
{
    self(d)->onInventoryButton(Kiv::Solvane::inputPayloadByte(device));
}

void pauseThunk(const Kiv::Base::Delegate* d, const void* device, const void*, const void*, const void*)
{
    self(d)->onPauseButton(Kiv::Solvane::inputPayloadByte(device));
}

// The input map's pointer action: x, y, the modifier byte and the view.
void pointerThunk(const Kiv::Base::Delegate* d, const void* x, const void* y, const void* modifiers,
                  const void* view)
{
    // Without both coordinates there is no point to act on. The other two are optional: missing
    // modifiers count as 0, and a missing view becomes null, which handleTap answers with
    // kIgnored.
    if (!x || !y)
        return;
    self(d)->onPointerAction(*static_cast<const float*>(x), *static_cast<const float*>(y),
                             modifiers ? *static_cast<const uint8_t*>(modifiers) : uint8_t(0),
                             view ? *static_cast<GameWorldView* const*>(view) : nullptr);
}

// The touch listener on the game view: only pointer events are taps.
void dispatchTouch(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    if (!event.isType(Kiv::Composite::PointerEvent::sClassId))
        return;
    // The stored integer is the controller pointer that bindTouch gave to memberForwarder. It
    // stays valid because the destructor removes the listener, through detachFromGameView, before
    // the object goes.
    auto* controller = reinterpret_cast<CClientPlayerController*>(uintptr_t(stored));
    controller->onTouchTriggered(event, controller->touchView());
}

// The match's screens of the view: the first node above it that holds them.
const Kiv::Solvane::InGameScreens* screensOf(GameWorldView* view)
{
    // The walk starts at the view's parent, so the view itself is never tested. The dynamic_cast
    // finds the screens on whichever ancestor implements them; a null view or a chain without such
    // a node gives null.
    for (Kiv::Composite::Node* node = view ? view->mpParent : nullptr; node; node = node->mpParent)
        if (const auto* screens = dynamic_cast<const Kiv::Solvane::InGameScreens*>(node))
            return screens;
    return nullptr;
}

// Runs before the game views are destroyed, while the listener can still be taken off a live view.
// The cast back from void* relies on the constructor subscribing with this very pointer.
void onBeforeDestroyGameViews(void* subscriber) { static_cast<CClientPlayerController*>(subscriber)->detachFromGameView(); }

// The ally or enemy tint of every representation whose actor has a team of
// at least 1, against the first local player's team.
void refreshTeamTints()
{
    const ComponentType* type = getComponentType(CActorRep::sTypeIndex);
    if (!type)
        return;
    // Sized to the pool's capacity, so every live representation fits however many there are;
    // count then bounds the loop, and the entries past it stay unused.
    std::vector<Component*> reps(type->capacity());
    const uint32_t count = enumerateComponents(reps.data(), uint32_t(reps.size()), CActorRep::sTypeIndex, false);
    CActor* local = ActorHelpers::getLocalPlayerActor(0);
    // With no local actor the team is -1 and every tinted actor gets the enemy tint. With local
    // team 2, an actor of team 2 is passed true, one of team 3 false, and one of team 0 keeps the
    // tint it has.
    const int32_t localTeam = local ? local->getTeam() : -1;
    for (uint32_t i = 0; i < count; ++i) {
        auto* rep = componentAs<CActorRep>(reps[i]);
        CActor* owner = rep ? findActor(rep) : nullptr;
        if (!owner || owner->getTeam() < 1)
            continue;
        rep->setTeamTint(localTeam >= 0 && owner->getTeam() == localTeam);
    }
}

} // namespace

CClientPlayerController::CClientPlayerController()
{
    // The movement controller has to exist first, since both the ability and the camera controller
    // are handed a pointer to it below.
    mpMovementController = new Kiv::Solvane::PlayerMovementController();
    mpAbilityController = new PlayerAbilityController();
    // The ability aim follows the movement input.
    mpAbilityController->mpMovementController = mpMovementController;
    mpCameraController = new Kiv::Solvane::PlayerCameraController();
    mpCameraController->setMovementController(mpMovementController);
    // Without an input map the controller still works, but hears no option buttons or pointer
    // actions; nothing here adds the delegates later.
    if (InputMap* map = InputMap::instance()) {
        map->mOnGamepadButtonOptionLeftTriggered.add(Kiv::Base::Delegate{this, nullptr, &inventoryThunk});
        map->mOnGamepadButtonOptionRightTriggered.add(Kiv::Base::Delegate{this, nullptr, &pauseThunk});
        map->mOnPointerAction.add(Kiv::Base::Delegate{this, nullptr, &pointerThunk});
    }
    Kiv::Base::gClientEventBus.subscribe(static_cast<void*>(this), kBeforeDestroyGameViews, &onBeforeDestroyGameViews,
                                         0, "CClientPlayerController", "clientevent_onBeforeDestroyGameViews");
}

CClientPlayerController::~CClientPlayerController()
{
    if (InputMap* map = InputMap::instance()) {
        // Each delegate is rebuilt from the same object and thunk that the constructor added. A
        // binding changed there must be changed here too, or the input map keeps a delegate to a
        // deleted controller.
        map->mOnGamepadButtonOptionLeftTriggered.remove(Kiv::Base::Delegate{this, nullptr, &inventoryThunk});
        map->mOnGamepadButtonOptionRightTriggered.remove(Kiv::Base::Delegate{this, nullptr, &pauseThunk});
        map->mOnPointerAction.remove(Kiv::Base::Delegate{this, nullptr, &pointerThunk});
    }
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Must come before the detach: a play camera view that is already gone is forgotten here, so
    // that the detach does not call into it. If a new play camera view is adopted instead, the
    // detach below lets go of it again.
    checkPlayCameraView();
    if (mpWorldView)
        detachFromGameView();
    delete mpMovementController;
    delete mpCameraController;
    delete mpAbilityController;
}

// The arguments are untyped, so each branch must read them in the sender's order and with their
// promoted types. A byte passed through the ellipsis arrives as an int, which is why the aim flag
// is read as int and then narrowed.
void CClientPlayerController::onMessage(Component* component, uint32_t hash, ...)
{
    auto* controller = static_cast<CClientPlayerController*>(component);
    va_list arguments;
    va_start(arguments, hash);
    if (hash == kMsgEquipAimIndicators) {
        // The loadout is set (its payload is not read): the actor this
        // controller hangs under equips its abilities.
        Kiv::Solvane::setUpAbilityIndicators(findActor(controller));
    } else if (hash == kMsgModifyVisibility) {
        CActor* observed = va_arg(arguments, CActor*);
        const int32_t visibility = va_arg(arguments, int32_t);
        controller->mpLastVisibilityTarget = observed;
        controller->mLastVisibility = visibility;
        ++controller->mVisibilityMessages;
        showAsSeen(observed, visibility);
    } else if (hash == CAimHandler::kMsgAbilityAimAt) {
        // The int in the middle is not used, but it has to be read to reach the flag behind it.
        // Only flag 0 with a non-null point moves the camera.
        const auto* aim = va_arg(arguments, const Kiv::Math::Vector3*);
        (void)va_arg(arguments, int);
        const int flag = va_arg(arguments, int);
        if (aim && uint8_t(flag) == 0)
            controller->mpCameraController->onAimAt(*aim);
    } else if (hash == CAimHandler::kMsgAimCancel) {
        controller->mpCameraController->onAimCancel();
    }
    va_end(arguments);
}

CClientPlayerController* CClientPlayerController::attach(CActor* actor, uint32_t slot)
{
    if (!actor)
        return nullptr;
    // A second call for the same actor returns the existing controller unchanged: the slot passed
    // in is ignored, and neither the device nor the visibility is applied again.
    if (auto* present = static_cast<CClientPlayerController*>(findChildOfType(actor, sTypeIndex)))
        return present;
    auto* controller = static_cast<CClientPlayerController*>(createComponent(actor, sTypeIndex));
    if (!controller) {
        Kiv::Base::setErrorText("Inconsistency");
        KIV_LOG(Kiv::Base::kLogError, "Inconsistency. No client player controller for local slot %u", slot);
        return nullptr;
    }
    controller->attachToActor(actor, slot);
    InputMap* map = InputMap::instance();
    // A missing input map counts as a slot without a device. Both cases become kAnyDevice, so a
    // player with no assigned pad reacts to every device rather than to none.
    const uint8_t device = map ? map->deviceOfSlot(uint8_t(slot)) : Kiv::Solvane::LocalPlayerSlots::kNoDevice;
    controller->setInputDevice(device == Kiv::Solvane::LocalPlayerSlots::kNoDevice ? kAnyDevice : device);
    showAsSeen(actor, 1);
    return controller;
}

void CClientPlayerController::attachToActor(CActor* actor, uint32_t playerSlot)
{
    if (!actor)
        return;
    // Held as a weak handle, because the actor can go before the controller does; onPointerAction
    // resolves it again at each use.
    mpActor.set(actor);
    mPlayerSlot = playerSlot;
    // The slot's record; the session start has usually made it already, and
    // a second record would announce the player again.
    if (ActorHelpers::getLocalPlayerActor(playerSlot) != actor)
        ActorHelpers::setLocalPlayerActor(actor, playerSlot, uint8_t(playerSlot));
    // Analytics belong to slot 0 alone and are made once per actor. A failure is reported but does
    // not stop the attach, so the player can still play.
    if (playerSlot == 0 && !findChildOfType(actor, CInMatchAnalytics::sTypeIndex) &&
        !createComponent(actor, CInMatchAnalytics::sTypeIndex)) {
        Kiv::Base::setErrorText("Inconsistency");
        KIV_LOG(Kiv::Base::kLogError, "Inconsistency. No in-match analytics for the first local player");
    }
    mpMovementController->attachToActor(actor);
    mpAbilityController->setActor(actor);
    mpCameraController->attachToActor(actor);
    // Until a game view hands over its world view, the movement input turns
    // by the play camera's yaw and the camera controller frames the hero
    // through the play camera.
    if (!mpWorldView)
        usePlayCameraView(ClientWorld::gameWorldView());
    // A hero whose loadout is already set equips its aim indicators now;
    // otherwise the loadout's message does.
    if (findChildOfType(actor, Kiv::Solvane::CLoadout::sTypeIndex))
        Kiv::Solvane::setUpAbilityIndicators(actor);
    // A negative team means none is set yet, and nothing is announced. Team 0 is announced,
    // although refreshTeamTints skips actors of that team. The tints are redone because they
    // compare against slot 0's actor, which may have been recorded just above.
    const int32_t team = actor->getTeam();
    if (team >= 0) {
        sendToSubtree(actor, SubtreeDepth{}, ActionSetTeam::kMsgTeamSet, int(team));
        refreshTeamTints();
    }
}

// Detects a lost view by comparing pointers only; the old view is never dereferenced. That is why
// the touch pointer is simply cleared instead of going through unbindTouch, and the camera is told
// to forget the view rather than to detach from it. If there is no new play camera view, the flag
// stays 0 and later frames do not look for one; the next attachToActor or game view supplies it.
void CClientPlayerController::checkPlayCameraView()
{
    if (!mbPlayCameraView || ClientWorld::gameWorldView() == mpWorldView)
        return;
    // The view is gone, and its listeners with it.
    if (mpTouchView == mpWorldView)
        mpTouchView = nullptr;
    mpMovementController->clearWorldView();
    mpCameraController->forgetWorldView();
    mpWorldView = nullptr;
    mbPlayCameraView = 0;
    usePlayCameraView(ClientWorld::gameWorldView());
}

// Leaves the ability controller alone: pointer aiming and pad buttons start only with
// attachToWorldView.
void CClientPlayerController::usePlayCameraView(GameWorldView* view)
{
    if (!view)
        return;
    mpWorldView = view;
    mbPlayCameraView = 1;
    mpMovementController->setWorldView(view);
    mpCameraController->attachToWorldView(view);
    bindTouch(view);
}

void CClientPlayerController::attachToWorldView(GameWorldView* view)
{
    // Drops a vanished play camera view first, because bindTouch and unbindTouch call into the
    // view that was bound before.
    checkPlayCameraView();
    // From here on the view belongs to a game view, so checkPlayCameraView must no longer compare
    // it with the play camera's. Left at 1, the next frame would discard it whenever the two
    // differ.
    mbPlayCameraView = 0;
    mpWorldView = view;
    if (!view) {
        unbindTouch();
        mpMovementController->clearWorldView();
        mpAbilityController->detachGameView();
        mpCameraController->detachFromWorldView();
        return;
    }
    // The pointer's hover and buttons over the game view reach the input
    // map's gameplay bindings of the game view's region.
    view->bindInputEvents(Kiv::Solvane::InputBindings::kGameViewRegion);
    mpMovementController->setWorldView(view);
    // The pointer hovering over the game view aims, and the pads play.
    mpAbilityController->attachGameView(view);
    mpAbilityController->setGamepadInputEnabled(1);
    mpCameraController->attachToWorldView(view);
    bindTouch(view);
}

void CClientPlayerController::attachToGameView(Kiv::Solvane::InGameView* view)
{
    if (!view)
        return;
    // Done before the HUD is looked at, so a match view without a HUD still gets its camera,
    // movement and taps and lacks only the joysticks.
    attachToWorldView(view->getWorldView());
    Kiv::Solvane::InGameHUDMC* hud = view->getHudMC();
    if (!hud)
        return;
    Kiv::Solvane::InGameHUDVC& controls = hud->getViewController();
    // The movement joystick steers the hero from now on: its link to the
    // match's touch listener goes.
    if (Kiv::Solvane::VirtualJoystick* move = controls.getMoveJoystick())
        mpMovementController->bindJoystick(move);
    if (Kiv::Solvane::VirtualJoystick* aim = controls.getAimJoystick())
        mpCameraController->bindJoystick(aim);
    if (Kiv::Composite::Node* ring = controls.getTouchRing())
        ring->setFlag(Kiv::Composite::kNodeActive, false);
}

// Also the handler for the teardown event. Afterwards the controller has no view and the flag is
// 0, so update does not return to the play camera by itself.
void CClientPlayerController::detachFromGameView()
{
    checkPlayCameraView();
    unbindTouch();
    mbPlayCameraView = 0;
    mpMovementController->clearWorldView();
    mpAbilityController->detachGameView();
    mpCameraController->detachFromWorldView();
    mpWorldView = nullptr;
}

void CClientPlayerController::bindTouch(GameWorldView* view)
{
    // Binding the same view twice would add a second listener, and each tap would then be handled
    // twice. Any other view, null included, first releases the old one, so at most one view holds
    // the listener.
    if (mpTouchView == view)
        return;
    unbindTouch();
    if (!view)
        return;
    view->setFlag(Kiv::Composite::kNodeHittable, true);
    view->addListener(Kiv::UI::EVENT_TOUCH_TRIGGERED, Kiv::Composite::EventHandler::memberForwarder(&dispatchTouch, this));
    mpTouchView = view;
}

void CClientPlayerController::unbindTouch()
{
    // Calls into the view, so it must still exist. The listener is found by this pointer, the same
    // one bindTouch registered.
    if (mpTouchView)
        mpTouchView->removeListeners(Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    mpTouchView = nullptr;
}

CClientPlayerController::Tap CClientPlayerController::handleTap(GameWorldView* view, float x, float y,
                                                                Kiv::Math::Vector3& ground, bool& projected)
{
    // The projection comes first because a ping needs the ground point; a tap that misses the
    // ground therefore does not close the dialog either.
    projected = view && Kiv::Solvane::projectScreenPointToGround(ground, *view, x, y);
    if (!projected)
        return Tap::kIgnored;
    Kiv::Solvane::GamePingController* pings = Kiv::Solvane::GamePingController::instance();
    // An armed ping takes precedence: the tap that places it leaves an open narrative dialog open,
    // and the next tap can close it.
    if (pings && pings->hasPendingPing()) {
        pings->placePendingPing(ground);
        return Tap::kPingPlaced;
    }
    const Kiv::Solvane::InGameScreens* screens = screensOf(view);
    if (screens && screens->isScreenOpen(Kiv::Solvane::SCREEN_NARRATIVE_DIALOG)) {
        // Neither a scene nor the sequence's end: the dialog closes.
        Kiv::Solvane::ActionNarrativeDialog(0, Kiv::Solvane::ActorRef(), -1, 0).execute(false);
        return Tap::kDialogClosed;
    }
    return Tap::kIgnored;
}

CClientPlayerController::Tap CClientPlayerController::onTouchTriggered(Kiv::Composite::Event& event,
                                                                       GameWorldView* view)
{
    // Repeats the check in dispatchTouch because this method is public and the cast below is valid
    // only for pointer events.
    if (!event.isType(Kiv::Composite::PointerEvent::sClassId))
        return Tap::kIgnored;
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    Kiv::Math::Vector3 ground{};
    bool projected = false;
    return handleTap(view, float(int32_t(pointer.mX)), float(int32_t(pointer.mY)), ground, projected);
}

CClientPlayerController::Tap CClientPlayerController::onPointerAction(float x, float y, uint8_t modifiers,
                                                                      GameWorldView* view)
{
    Kiv::Math::Vector3 ground{};
    bool projected = false;
    const Tap tap = handleTap(view, x, y, ground, projected);
    // The tap's result does not decide the move: a control click that places a ping or closes the
    // dialog also sends the actor walking. Only the one bit counts, so modifiers 6 (4 + 2) move
    // the actor and 3 (2 + 1) do not.
    if (!projected || (modifiers & kControlModifier) == 0)
        return tap;
    // resolve() clears a stale handle.
    auto* actor = static_cast<CActor*>(mpActor.resolve());
    if (actor && (getWorldFlags(actor) & kActorFlagDead) == 0)
        requestMoveTo(actor, ground);
    return tap;
}

// The device is kept here for the option buttons and copied to all three controllers, so it should
// be changed through this method; writing mInputDevice directly would leave them listening to the
// old one.
void CClientPlayerController::setInputDevice(uint8_t device)
{
    mInputDevice = device;
    mpMovementController->setDeviceId(device);
    mpAbilityController->setDeviceId(device);
    mpCameraController->setDeviceId(device);
}

void CClientPlayerController::update(Component* component)
{
    auto* controller = static_cast<CClientPlayerController*>(component);
    // Runs before the controllers, so none of them works through a play camera view destroyed
    // since the last frame.
    controller->checkPlayCameraView();
    // The queued ability request is retried before this frame's movement.
    controller->mpAbilityController->update(0.0f);
    controller->mpMovementController->update();
    controller->mpCameraController->update();
}

void CClientPlayerController::onInventoryButton(uint8_t device)
{
    if (!acceptsButton(device))
        return;
    // The event carries the actor registered for the pressing device, not mpActor. A device with
    // no local player publishes nothing, even when this controller accepts every device.
    if (CActor* actor = ActorHelpers::getLocalPlayerActorForInput(device))
        Kiv::Base::gGameEventBus.publish(kOnInventoryClicked, actor);
}

void CClientPlayerController::onPauseButton(uint8_t device)
{
    if (!acceptsButton(device))
        return;
    if (CActor* actor = ActorHelpers::getLocalPlayerActorForInput(device))
        Kiv::Base::gGameEventBus.publish(kOnPauseClicked, actor);
}

void CClientPlayerController::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    // Null when there is no registry to fill; the class then stays unregistered.
    if (!registry)
        return;
    registerComponentClass<CClientPlayerController>(*registry, "CClientPlayerController", 4);
    registry->setHandler(4, &CClientPlayerController::update, false);
    // onMessage is called only for the keys listed here, so a new branch there also needs its key
    // in this list.
    for (uint32_t key : {kMsgEquipAimIndicators, kMsgModifyVisibility, CAimHandler::kMsgAbilityAimAt,
                         CAimHandler::kMsgAimCancel})
        registry->addMessageHandler(key, &CClientPlayerController::onMessage);
}

} // namespace Kiv::Gameplay
