#pragma once
// The tracker of the game controllers that come and go while the interface
// runs. It follows the flow through client events (home screen, in-game
// flow, tutorial, loading screen, deep links), keeps the input map's
// controller assignment to what the screen needs, and asks the player with a
// popup to connect a controller when one is needed and none is there. A pad
// connecting or leaving marks it for evaluation at the next update.
//
// One object per process, made on first use; deleting it unsubscribes it
// and clears the instance. Frame thread only.
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Solvane {

// The controller popup the tracker shows, by localisation key hash: a
// message (one button) or a choice (two). Each button either acknowledges
// or leaves to the main menu. A title of 0 is no title.
struct ControllerPopupTexts {
    enum Action : uint8_t {
        kAcknowledge = 0,
        kLeaveToMainMenu = 1,
    };
    bool mbChoice = false;
    uint32_t mTitle = 0;
    uint32_t mBody = 0;
    uint32_t mButtons[2] = {0, 0};
    Action mActions[2] = {kAcknowledge, kAcknowledge};
};

// The popup for a screen state, with or without pointer play and for the
// required controller count.
ControllerPopupTexts chooseControllerPopup(int32_t screenState, bool pointerPlay, uint32_t requiredControllers);

// What the client asks of a controller tracker.
class ControllerTracker {
public:
    virtual ~ControllerTracker() = default;
    // Evaluates when something changed since the last update.
    virtual void update() = 0;
    // Pads the input layer knows of.
    virtual uint32_t getControllerCount() const = 0;
    // Whether the home screen shows its controller hints.
    virtual bool showsControllerHints() const = 0;
};

class SolvaneClientGamepadControllerTrackerGeneric : public ControllerTracker {
public:
    enum ScreenState : int32_t {
        kScreenNone = 0,
        kScreenHome = 1,
        kScreenInGame = 2,
    };
    // The device the assignment and the popup's input context use for
    // "any gamepad", and the keyboard's.
    static constexpr uint8_t kAnyGamepad = 254;
    static constexpr uint8_t kKeyboardDevice = 7;

    // The tracker, made when there is none.
    static SolvaneClientGamepadControllerTrackerGeneric* getInstance();
    static bool exists();
    ~SolvaneClientGamepadControllerTrackerGeneric() override;
    SolvaneClientGamepadControllerTrackerGeneric(const SolvaneClientGamepadControllerTrackerGeneric&) = delete;
    SolvaneClientGamepadControllerTrackerGeneric& operator=(const SolvaneClientGamepadControllerTrackerGeneric&) =
        delete;

    void update() override;
    uint32_t getControllerCount() const override;
    bool showsControllerHints() const override { return true; }

    // The popup's two answers: carry on (re-evaluate later), or give up and
    // go back to the main menu.
    void acknowledge();
    void leaveToMainMenu();

    // State, read by the tests and the screens.
    bool isPopupShown() const { return mbPopupShown; }
    bool isActive() const { return mbActive; }
    int32_t screenState() const { return mScreenState; }
    uint32_t requiredControllers() const { return mRequiredControllers; }
    bool isDirty() const { return mbDirty; }
    // The content node of the popup the tracker shows, by which it asks the
    // popup manager to dismiss it; null while none shows.
    Kiv::Composite::Node* popup() const { return mpPopup; }

private:
    SolvaneClientGamepadControllerTrackerGeneric();

    static void onInGameFlowStarted(void* self);
    static void onRequestTutorial(void* self);
    static void onLoadingScreenVisibilityChanged(void* self, bool visible);
    static void onHomeScreenCreated(void* self);
    static void onHomeScreenVisibilityChanged(void* self, bool visible);
    static void onMinimumControllerCountRequest(void* self, uint32_t count);
    static void onProcessDeepLinkCompleted(void* self);
    static void onConnectionChanged(const Kiv::Input::Callback* callback, const void* slot, const void* state,
                                    const void*, const void*);

    void enterInGameFlow();
    void applyAssignment();
    void resetForHomeScreen();
    void requestMinimumCount(uint32_t count);
    bool controllersSatisfied() const;
    bool hasPointerPlay() const;
    void evaluate();
    void showPopup();
    // Takes the popup off the screen (when it is still there) and the
    // input context off the input map.
    void closePopup();

    Kiv::Input::Callback mConnectionCallback;
    bool mbPopupShown = false;
    bool mbActive = false;
    int32_t mScreenState = kScreenNone;
    uint32_t mRequiredControllers = 0;
    Kiv::Composite::Node* mpPopup = nullptr;
    bool mbLostOnce = false;
    bool mbDirty = true;
    bool mbHadGamepad = false;
};

} // namespace Kiv::Solvane
