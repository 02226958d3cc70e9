#pragma once
// The game's input map, in its least form: the copy of the controller
// assignment it plays by (a local player slots map), told of a new one by
// applying it, the ring of input contexts, the listener lists of the menu
// inputs and the pads' button releases, the splash input set, the kind of
// the input device used last, and the input system's menu and gameplay
// binding sets, which raise the lists: Escape raises back with 1, a pad's
// back button back with the pad's index, its menu button its right-option
// list, and each pad button's release its "released" list. One per process
// between create and destroy (the client game makes it). Frame thread only.
#include "Client/App/LocalPlayerSlots.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class InputMap {
public:
    static constexpr uint8_t kNoDeviceKind = 255;
    // The top of an empty context stack.
    static constexpr uint8_t kNoContext = 254;
    // A pushed 128 stands for slot 0.
    static constexpr uint8_t kSlotZeroAlias = 128;
    static constexpr uint32_t kContextCapacity = 16;
    static constexpr uint32_t kGamepadCount = 8;
    static constexpr uint32_t kPortraitCount = 4;
    static constexpr uint32_t kPadButtonCount = 16;
    // The input system's binding sets the map fills and switches.
    static constexpr uint32_t kMenuBindingSet = 0xa5a45298;
    static constexpr uint32_t kGameplayBindingSet = 0xa2e139cb;
    // The keyboard's device, whose player slot hasDeviceInSlot asks about.
    static constexpr uint8_t kKeyboardDevice = 7;

    // The lists of input listeners: back (called with the flag or pad
    // index), pause, each pad's right option button, "run_details", the four
    // portrait selections, the numbered selection, and the release of each
    // pad button on each pad (called with the pad's index; releasedList).
    enum InputList : uint32_t {
        kListBack = 0,
        kListPause,
        kListRightOption0,
        kListRunDetails = kListRightOption0 + kGamepadCount,
        kListPortrait0,
        kListNumberedSelection = kListPortrait0 + kPortraitCount,
        kListReleased0,
        kListCount = kListReleased0 + kPadButtonCount * kGamepadCount
    };
    // The list of the release of `button` (the order of
    // releasedNotificationName) on `pad`; kListCount out of range.
    static uint32_t releasedList(uint32_t button, uint32_t pad);
    // {owner, 0, function}: the three words together name a listener. The
    // function is called with the owner and the input's value.
    struct InputListener {
        void* mpOwner = nullptr;
        void* mpReserved = nullptr;
        void (*mpFunction)(void* owner, int32_t value) = nullptr;
        bool operator==(const InputListener& other) const
        {
            return mpOwner == other.mpOwner && mpReserved == other.mpReserved && mpFunction == other.mpFunction;
        }
    };
    // Called with the top context (254 for none) whenever it is announced.
    using ContextListener = void (*)(void* owner, uint8_t context);

    // The "released" notification of a pad button: one of the sixteen
    // button names with the pad's index (0 to 7); "" out of range.
    static std::string releasedNotificationName(uint32_t button, uint32_t pad);

    // Called with the input map (an InputMap*) after the assignment changed.
    using Listener = Kiv::Composite::Callable;

    // A second create keeps the first. The first one also fills both
    // binding sets (made when the input system has none yet; they stay off
    // until switched on); destroy empties them.
    static InputMap* create();
    static void destroy();
    // Null outside create and destroy.
    static InputMap* get();

    InputMap() = default;
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    // Copies the assignment when it differs from the current one and then
    // tells the listeners; the same assignment changes nothing. True when
    // it changed.
    bool applyAssignment(const LocalPlayerSlots& assignment);
    const LocalPlayerSlots& assignment() const { return mAssignment; }
    uint8_t deviceOfSlot(uint8_t slot) const { return mAssignment.deviceOfSlot(slot); }
    // The slot-active query: whether the slot's record is in use.
    bool isSlotAssigned(uint8_t slot) const { return mAssignment.isSlotUsed(slot); }
    // Whether the keyboard's device plays in a player slot.
    bool hasDeviceInSlot() const { return mAssignment.hasSlot(kKeyboardDevice); }

    void addListener(const Listener& listener) { mListeners.add(listener); }
    bool removeListener(const Listener& listener);

    // Input contexts: while one is pushed, only its device's input counts
    // (the any-gamepad device 254 accepts every pad). A push equal to the
    // top is skipped unless skipWhenOnTop is false, 128 is read as 0, and a
    // full ring of 16 refuses the push with one error line. Pop answers
    // false when none is pushed. A push that is kept and every pop tell the
    // context listeners the new top (254 once the stack is empty).
    bool pushContext(uint8_t device, bool skipWhenOnTop = true);
    bool popContext();
    uint32_t inputContextCount() const { return mContextCount; }
    // The device of the newest context, 254 without one.
    uint8_t topInputContext() const;
    // The player the HUD shows as current: the newest context (254 without
    // one). Setting the flag tells the context listeners the top.
    uint8_t currentPlayerSlot() const { return topInputContext(); }
    void setShowCurrentPlayer(bool on);
    bool showsCurrentPlayer() const { return mbShowCurrentPlayer; }
    // The player number of an input device: 0 for the touch controls (128),
    // 255 for none (255), else the device's entry in the assignment.
    uint8_t playerNumberOfSlot(uint8_t slot) const;
    // The client-bus key of a changed key binding, published with the
    // changed input action id.
    static constexpr uint32_t kKeyMapChangedEvent = 0x01c395d4u;
    static void publishKeyMapChange(uint32_t actionId);
    // Empties the stack and tells the context listeners 254 (the reset of
    // the controller stack).
    void clearContexts();
    // Stores the flag and tells the context listeners the top context.
    void setLocalCoopInput(bool on);
    bool isLocalCoopInput() const { return mbLocalCoopInput; }
    // The local-multiplayer mode flag, stored only.
    void setLocalMultiplayer(bool on) { mbLocalMultiplayer = on; }
    bool isLocalMultiplayer() const { return mbLocalMultiplayer; }
    // The controller the menus act for: a pad index, or 128 for the
    // keyboard and touch (the default).
    void setCurrentController(uint8_t controller) { mCurrentController = controller; }
    uint8_t currentController() const { return mCurrentController; }
    // Drops the input the devices hold for the next frames (pad records,
    // touches, keys).
    void resetPendingInput();

    // A UI context that stops gameplay while it is shown: while any is
    // active the menu set is on and the gameplay set off; when the last one
    // goes the menu set goes off and the gameplay set comes back. Switching
    // off a context that is not active changes nothing.
    void setContextActive(uint32_t contextId, bool on);
    bool isContextActive(uint32_t contextId) const;
    // The gameplay input state: entering applies the "mouselock" setting and
    // switches the gameplay set on; leaving releases the lock and switches
    // it off.
    void enterGameplayInput();
    void leaveGameplayInput();
    // The menu set on or off.
    void enableMenuBindings();
    void disableMenuBindings();
    // An equal listener is not added twice; removal swaps the last one in.
    bool addContextListener(void* owner, ContextListener listener);
    bool removeContextListener(void* owner, ContextListener listener);

    // The listener lists; false for a list out of range or a listener
    // already there (add) or absent (remove).
    bool addInputListener(uint32_t list, const InputListener& listener);
    bool removeInputListener(uint32_t list, const InputListener& listener);
    uint32_t inputListenerCount(uint32_t list) const { return list < kListCount ? mInputs[list].count() : 0; }
    const InputListener* inputListenerAt(uint32_t list, uint32_t index) const;
    // Calls every listener of the list (over a copy) with the value.
    void notify(uint32_t list, int32_t value);

    // The touch ability buttons' presses: a listener hears the slot's hash
    // and the button's controller. Equal listeners are kept once; the calls
    // go over a copy of the list, so a listener may add or remove listeners
    // during its call.
    enum AbilityPress : uint32_t { kAbilityPressed = 0, kAbilityHeld, kAbilityReleased, kAbilityPressCount };
    struct AbilityPressListener {
        void* mpOwner = nullptr;
        void (*mpFunction)(void* owner, uint32_t slotHash, void* controller) = nullptr;
        bool operator==(const AbilityPressListener& other) const
        {
            return mpOwner == other.mpOwner && mpFunction == other.mpFunction;
        }
    };
    bool addAbilityPressListener(AbilityPress kind, const AbilityPressListener& listener);
    bool removeAbilityPressListener(AbilityPress kind, const AbilityPressListener& listener);
    uint32_t abilityPressListenerCount(AbilityPress kind) const
    {
        return kind < kAbilityPressCount ? mAbilityPresses[kind].count() : 0;
    }
    void notifyAbilityPress(AbilityPress kind, uint32_t slotHash, void* controller);

    // The splash's input set: entering it releases the mouse lock while the
    // "mouselock" setting is on; leaving it turns the set off and applies
    // the setting again.
    void enterSplashInput();
    void leaveSplashInput();
    bool isSplashInputOn() const { return mbSplashInput; }
    bool isMouseLocked() const { return mbMouseLocked; }

    // The kind of the device used last as stored (255 none), and as the
    // readers of the current kind see it (0 to 3, anything above 0).
    void setDeviceKind(uint8_t kind) { mDeviceKind = kind; }
    uint8_t storedDeviceKind() const { return mDeviceKind; }
    uint8_t inputDeviceKind() const { return readInputDeviceKind(mDeviceKind); }

private:
    LocalPlayerSlots mAssignment;
    Kiv::Base::Array<Listener> mListeners;
    void announceContext();

    uint8_t mContexts[kContextCapacity] = {};
    uint32_t mContextHead = 0; // the slot the next push takes
    uint32_t mContextCount = 0;
    bool mbLocalCoopInput = false;
    bool mbLocalMultiplayer = false;
    uint8_t mCurrentController = LocalPlayerSlots::kKeyboardAndTouch;
    Kiv::Base::Array<uint32_t> mActiveContexts;
    struct ContextRecord {
        void* mpOwner;
        ContextListener mpFunction;
    };
    Kiv::Base::Array<ContextRecord> mContextListeners;
    Kiv::Base::Array<InputListener> mInputs[kListCount];
    Kiv::Base::Array<AbilityPressListener> mAbilityPresses[kAbilityPressCount];
    bool mbShowCurrentPlayer = false;
    uint8_t mDeviceKind = kNoDeviceKind;
    bool mbSplashInput = false;
    bool mbMouseLocked = false;
};

} // namespace Kiv::Solvane
