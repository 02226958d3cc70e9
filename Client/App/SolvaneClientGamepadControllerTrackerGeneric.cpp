/*
 * Decides whether the controllers that the current screen needs are there, and shows or dismisses
 * one popup by the answer. Event handlers record the screen state, the required count and whether
 * the tracker is active, then raise a dirty flag; update() clears the flag and runs evaluate(),
 * which leads to showPopup() or closePopup(). The home screen's visibility event evaluates at once
 * instead. The popup's buttons come back through the thunks to acknowledge() or leaveToMainMenu().
 * A shown popup goes with an input context pushed on the input map, so showing and closing must
 * stay paired.
 */
#include "Client/App/SolvaneClientGamepadControllerTrackerGeneric.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/LocalPlayerSlots.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivUI/Popups/PopupManager.h"

#include <string>

namespace Kiv::Solvane {

namespace {

SolvaneClientGamepadControllerTrackerGeneric* gpTracker = nullptr;

constexpr uint32_t kEventRequestTutorial = Kiv::Base::hashFnv1a("clientevent_request_tutorial");
constexpr uint32_t kEventLoadingScreenVisibilityChanged =
    Kiv::Base::hashFnv1a("clientevent_loadingScreenVisibilityChanged");
constexpr uint32_t kEventHomeScreenCreated = Kiv::Base::hashFnv1a("clientevent_homeScreenCreated");
constexpr uint32_t kEventHomeScreenVisibilityChanged =
    Kiv::Base::hashFnv1a("clientevent_homeScreenVisibilityChanged");
constexpr uint32_t kEventMinimumControllerCountRequest =
    Kiv::Base::hashFnv1a("clientevent_minimumControllerCountRequest");
constexpr uint32_t kEventProcessDeepLinkCompleted = Kiv::Base::hashFnv1a("clientevent_onProcessDeepLinkCompleted");
// "clientEvent_onForcedBackToMainMenu".
constexpr uint32_t kEventForcedBackToMainMenu = 0x4c1d3e7b;

// Localisation keys of the popups.
constexpr uint32_t kTextConnectTitle = 0x5395c620;
constexpr uint32_t kTextConnectBody = 0x2ba4c363;
constexpr uint32_t kTextRequiredBody = 0x5aa0db3f;
constexpr uint32_t kTextRequiredButton = 0x923b623f;
constexpr uint32_t kTextLeaveButton = 0xdd2b4c4a;
constexpr uint32_t kTextChoiceLeave = 0x623b07e1;
constexpr uint32_t kTextChoiceContinue = 0x640713e5;

// Key 0 gives an empty string without a lookup; that is how a popup without a title is passed on.
std::string localized(uint32_t key) { return key ? Kiv::Base::getLocalizedText(key).str() : std::string(); }

// The popup callbacks carry a plain function and a user pointer, which must be the tracker itself.
void acknowledgeThunk(void* user) { static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(user)->acknowledge(); }
void leaveThunk(void* user) { static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(user)->leaveToMainMenu(); }

} // namespace

// The cases are tested in order: the home screen first, whatever the count, then a count of 1
// split by pointer play, then the rest. In game with a count of 1, pointer play gives the
// two-button choice and no pointer play the acknowledge message; a count of 2 gives the leave
// message either way.
ControllerPopupTexts chooseControllerPopup(int32_t screenState, bool pointerPlay, uint32_t requiredControllers)
{
    using T = ControllerPopupTexts;
    ControllerPopupTexts texts;
    if (screenState == SolvaneClientGamepadControllerTrackerGeneric::kScreenHome) {
        texts.mBody = kTextRequiredBody;
        texts.mButtons[0] = kTextRequiredButton;
        texts.mActions[0] = T::kAcknowledge;
        return texts;
    }
    texts.mTitle = kTextConnectTitle;
    // The player can carry on without a pad here, so the second button acknowledges instead of
    // leaving.
    if (pointerPlay && requiredControllers == 1) {
        texts.mbChoice = true;
        texts.mBody = kTextConnectBody;
        texts.mButtons[0] = kTextChoiceLeave;
        texts.mActions[0] = T::kLeaveToMainMenu;
        texts.mButtons[1] = kTextChoiceContinue;
        texts.mActions[1] = T::kAcknowledge;
        return texts;
    }
    if (!pointerPlay && requiredControllers == 1) {
        texts.mBody = kTextRequiredBody;
        texts.mButtons[0] = kTextRequiredButton;
        texts.mActions[0] = T::kAcknowledge;
        return texts;
    }
    texts.mBody = kTextConnectBody;
    texts.mButtons[0] = kTextLeaveButton;
    texts.mActions[0] = T::kLeaveToMainMenu;
    return texts;
}

SolvaneClientGamepadControllerTrackerGeneric* SolvaneClientGamepadControllerTrackerGeneric::getInstance()
{
    if (!gpTracker)
        gpTracker = new SolvaneClientGamepadControllerTrackerGeneric();
    return gpTracker;
}

bool SolvaneClientGamepadControllerTrackerGeneric::exists() { return gpTracker != nullptr; }

SolvaneClientGamepadControllerTrackerGeneric::SolvaneClientGamepadControllerTrackerGeneric()
{
    // Taken before the first evaluation, so that evaluate() can tell a pad that went away from one
    // that was never there.
    mbHadGamepad = Kiv::Input::isAnyGamepadConnected();
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    bus.subscribe(this, kEventInGameFlowStarted, &onInGameFlowStarted);
    bus.subscribe(this, kEventRequestTutorial, &onRequestTutorial);
    bus.subscribe(this, kEventLoadingScreenVisibilityChanged, &onLoadingScreenVisibilityChanged);
    bus.subscribe(this, kEventHomeScreenCreated, &onHomeScreenCreated);
    bus.subscribe(this, kEventHomeScreenVisibilityChanged, &onHomeScreenVisibilityChanged);
    bus.subscribe(this, kEventMinimumControllerCountRequest, &onMinimumControllerCountRequest);
    bus.subscribe(this, kEventProcessDeepLinkCompleted, &onProcessDeepLinkCompleted);
    mConnectionCallback.mpObject = this;
    mConnectionCallback.mpInvoke = &onConnectionChanged;
    Kiv::Input::addConnectionListener(mConnectionCallback);
    // The required count is still 0, so no pad is tied to a slot yet.
    applyAssignment();
}

SolvaneClientGamepadControllerTrackerGeneric::~SolvaneClientGamepadControllerTrackerGeneric()
{
    // The bus and the input layer both hold this object's address, so both registrations must end
    // before it goes.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Kiv::Input::removeConnectionListener(mConnectionCallback);
    if (gpTracker == this)
        gpTracker = nullptr;
}

void SolvaneClientGamepadControllerTrackerGeneric::update()
{
    if (!mbDirty)
        return;
    // Cleared before evaluating, so that a change marked while evaluate() runs is kept for the
    // next update.
    mbDirty = false;
    evaluate();
}

uint32_t SolvaneClientGamepadControllerTrackerGeneric::getControllerCount() const
{
    return Kiv::Input::getGamepadCount();
}

// Events.

void SolvaneClientGamepadControllerTrackerGeneric::onInGameFlowStarted(void* self)
{
    static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self)->enterInGameFlow();
}

void SolvaneClientGamepadControllerTrackerGeneric::enterInGameFlow()
{
    // When hasGamepads() is false the screen state stays as it was; from kScreenNone, evaluate()
    // can close a popup but opens none.
    if (mScreenState != kScreenInGame && Kiv::Input::hasGamepads()) {
        mScreenState = kScreenInGame;
        mbDirty = true;
    }
}

void SolvaneClientGamepadControllerTrackerGeneric::onRequestTutorial(void* self)
{
    auto* tracker = static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self);
    // The count and the assignment change even when hasGamepads() is false; only the screen state
    // set by enterInGameFlow() depends on it.
    tracker->mRequiredControllers = 1;
    tracker->applyAssignment();
    tracker->mbDirty = true;
    tracker->enterInGameFlow();
}

void SolvaneClientGamepadControllerTrackerGeneric::onLoadingScreenVisibilityChanged(void* self, bool visible)
{
    auto* tracker = static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self);
    // While the loading screen is up evaluate() returns at once, yet update() still clears the
    // dirty flag. Marking the tracker again when the screen hides is what gets the changes made
    // meanwhile looked at.
    tracker->mbActive = !visible;
    tracker->mbDirty = true;
}

void SolvaneClientGamepadControllerTrackerGeneric::onHomeScreenCreated(void* self)
{
    auto* tracker = static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self);
    tracker->mRequiredControllers = 0;
    tracker->applyAssignment();
    tracker->mbDirty = true;
    if (tracker->mScreenState != kScreenHome && Kiv::Input::hasGamepads()) {
        tracker->mScreenState = kScreenHome;
        tracker->mbDirty = true;
    }
}

void SolvaneClientGamepadControllerTrackerGeneric::onHomeScreenVisibilityChanged(void* self, bool visible)
{
    auto* tracker = static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self);
    // Showing resets the state first; hiding only evaluates the state as it stands. After a reset
    // the dirty flag is still up, so the next update evaluates once more.
    if (visible)
        tracker->resetForHomeScreen();
    tracker->evaluate();
}

void SolvaneClientGamepadControllerTrackerGeneric::onMinimumControllerCountRequest(void* self, uint32_t count)
{
    static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self)->requestMinimumCount(count);
}

void SolvaneClientGamepadControllerTrackerGeneric::onProcessDeepLinkCompleted(void* self)
{
    auto* tracker = static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(self);
    // Leaves before the count is touched: without gamepads a deep link changes nothing here.
    if (!Kiv::Input::hasGamepads())
        return;
    tracker->mRequiredControllers = 1;
    tracker->applyAssignment();
    tracker->mbDirty = true;
    if (tracker->mScreenState != kScreenInGame)
        tracker->mScreenState = kScreenInGame;
}

void SolvaneClientGamepadControllerTrackerGeneric::onConnectionChanged(const Kiv::Input::Callback* callback,
                                                                       const void*, const void*, const void*,
                                                                       const void*)
{
    // Only marks the tracker. What connected or left is not read from the arguments, since
    // evaluate() asks the input layer for the present state.
    if (callback && callback->mpObject)
        static_cast<SolvaneClientGamepadControllerTrackerGeneric*>(callback->mpObject)->mbDirty = true;
}

// Steps.

void SolvaneClientGamepadControllerTrackerGeneric::applyAssignment()
{
    InputMap* map = InputMap::get();
    if (!map)
        return;
    LocalPlayerSlots assignment;
    // Only a count of 1 ties a device to a slot: any gamepad (254) plays as slot 0. Other counts
    // hand over the slots as constructed.
    if (mRequiredControllers == 1)
        assignment.assign(kAnyGamepad, 0);
    map->setPlayerDevices(assignment);
}

void SolvaneClientGamepadControllerTrackerGeneric::resetForHomeScreen()
{
    mRequiredControllers = 0;
    applyAssignment();
    applyAssignment();
    mbDirty = true;
    if (mScreenState != kScreenHome && Kiv::Input::hasGamepads())
        mScreenState = kScreenHome;
    // The tracker starts inactive, so the home screen showing can be what first lets evaluate()
    // work, without a loading screen event.
    mbActive = true;
    mbDirty = true;
}

void SolvaneClientGamepadControllerTrackerGeneric::requestMinimumCount(uint32_t count)
{
    if (Kiv::Input::hasGamepads()) {
        mRequiredControllers = count;
        // From 2 up the map's present slots are left alone, and controllersSatisfied() checks the
        // devices found there.
        if (count < 2)
            applyAssignment();
        mbDirty = true;
        if (mScreenState != kScreenInGame)
            mScreenState = kScreenInGame;
    }
    // Sent after the state has changed, so a listener that reads the tracker finds the new count.
    Kiv::Base::gClientEventBus.publish(kEventControllerCountRequestResult, true);
}

bool SolvaneClientGamepadControllerTrackerGeneric::controllersSatisfied() const
{
    // None required: any input will do, a pad or the touch screen (a phone
    // without a pad plays by touch and is asked for nothing).
    if (mRequiredControllers == 0)
        return Kiv::Input::isAnyGamepadConnected() || hasPointerPlay();
    const InputMap* map = InputMap::get();
    if (!map)
        return Kiv::Input::isAnyGamepadConnected();
    // The slots decide, not the required count. They are read from 0 up to the first one without a
    // device, so a device after a gap is not checked. With 254 in slot 0 and nothing in slot 1,
    // one question is asked: whether any gamepad is connected.
    for (uint8_t slot = 0; slot < LocalPlayerSlots::kSlotCount; ++slot) {
        const uint8_t device = map->deviceOfSlot(slot);
        if (device == LocalPlayerSlots::kNoDevice)
            break;
        const bool connected = device == kKeyboardDevice ? Kiv::Input::hasKeyboard()
                                                         : Kiv::Input::isGamepadConnected(device);
        if (!connected)
            return false;
    }
    return true;
}

bool SolvaneClientGamepadControllerTrackerGeneric::hasPointerPlay() const
{
    // Family 3 counts as pointer play without a pointer being asked for; 1, 2 and 4 need one, and
    // another family has none even with a pointer present.
    const uint32_t family = Kiv::Base::gDeviceInfo.getDeviceFamily();
    if (family == 3)
        return true;
    return Kiv::Input::hasPointer() && (family == 1 || family == 2 || family == 4);
}

void SolvaneClientGamepadControllerTrackerGeneric::evaluate()
{
    if (!mbActive)
        return;
    const bool satisfied = controllersSatisfied();
    const bool pointerPlay = hasPointerPlay();
    const bool gamepadNow = Kiv::Input::isAnyGamepadConnected();
    // Here a popup can only be closed, never opened: no screen is known yet, or the home screen
    // can be used by pointer.
    if (mScreenState == kScreenNone || (mScreenState == kScreenHome && pointerPlay)) {
        if (satisfied && mbPopupShown)
            closePopup();
    } else if (satisfied) {
        if (mbPopupShown)
            closePopup();
    } else if (!pointerPlay || mRequiredControllers != 1) {
        // Asked again at every evaluation until satisfied; showPopup() ignores the call while one
        // is up.
        showPopup();
    } else if (!mbLostOnce) {
        // With pointer play and a count of 1, losing the pad asks only once. Unplugging it gives
        // mbHadGamepad true and gamepadNow false, so the popup shows and mbLostOnce is set; after
        // the player acknowledges, the next evaluation finds mbLostOnce and stays quiet.
        if (mbHadGamepad && !gamepadNow) {
            mbLostOnce = true;
            showPopup();
        } else if (gamepadNow) {
            showPopup();
        }
    }
    // Stored last, because the test above needs the previous evaluation's value. It is not stored
    // while inactive, so a pad pulled out during loading still counts as lost afterwards.
    mbHadGamepad = gamepadNow;
}

void SolvaneClientGamepadControllerTrackerGeneric::showPopup()
{
    if (mbPopupShown)
        return;
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    const bool pointerPlay = hasPointerPlay();
    const ControllerPopupTexts texts = chooseControllerPopup(mScreenState, pointerPlay, mRequiredControllers);
    const Kiv::UI::PopupCallback acknowledgeCall{&acknowledgeThunk, this};
    const Kiv::UI::PopupCallback leaveCall{&leaveThunk, this};
    const auto actionOf = [&](uint32_t button) {
        return texts.mActions[button] == ControllerPopupTexts::kAcknowledge ? acknowledgeCall : leaveCall;
    };
    Kiv::UI::Popup* popup = nullptr;
    if (texts.mbChoice)
        popup = popups->showChoice(localized(texts.mTitle), localized(texts.mBody), localized(texts.mButtons[0]),
                                   localized(texts.mButtons[1]), actionOf(0), actionOf(1), acknowledgeCall);
    else
        // Closable, so that the tracker's own dismissal is not refused; the
        // close button's visibility is set below.
        popup = popups->showMessage(localized(texts.mTitle), localized(texts.mBody), localized(texts.mButtons[0]),
                                    actionOf(0), true);
    if (!popup)
        return;
    // Button 2 is the close button, visible only with pointer play. It acknowledges, so closing
    // the popup that way also runs closePopup().
    if (Kiv::UI::PopupContent* content = popup->content())
        content->setButton(2, std::string(), acknowledgeCall, pointerPlay);
    if (InputMap* map = InputMap::get())
        map->pushContext(kAnyGamepad);
    // Read right after showing, while the new popup is expected on top; opening another one in
    // between would make closePopup() dismiss the wrong one.
    mpPopup = popups->topPopup();
    mbPopupShown = true;
}

void SolvaneClientGamepadControllerTrackerGeneric::closePopup()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get(); popups && mpPopup)
        popups->dismissPopup(mpPopup);
    mpPopup = nullptr;
    // The flag keeps the pop matched to a shown popup: a call with none showing takes no context
    // off the map.
    if (mbPopupShown) {
        if (InputMap* map = InputMap::get())
            map->popContext();
    }
    mbPopupShown = false;
}

void SolvaneClientGamepadControllerTrackerGeneric::acknowledge()
{
    closePopup();
    // Brings on a new evaluation. In game without pointer play, the popup therefore returns at the
    // next update if the controllers are still not there.
    mbDirty = true;
}

void SolvaneClientGamepadControllerTrackerGeneric::leaveToMainMenu()
{
    // The popup and its input context go first, so listeners of the event start without them.
    closePopup();
    Kiv::Base::gClientEventBus.publish(kEventForcedBackToMainMenu);
}

} // namespace Kiv::Solvane
