#pragma once
// The client's input map: the one hub between the input system and whatever
// reacts to input. It owns the menu and gameplay binding sets and switches
// between them while UI contexts are active, keeps the stack of input
// contexts (which device owns the user interface), holds one listener list
// per input signal, turns held menu directions into repeated navigation
// steps, and keeps the action table (keyboard keys in the user settings) and
// its copy of the player-device record. One per process between create and
// destroy (the client game makes it). Frame thread only; nothing is locked.
//
// Device ids and contexts share one byte: 0 to 7 devices (7 the keyboard),
// 128 the first local player (pushed as 0), 254 any device (and the top of
// an empty stack), 255 none.
#include "Client/App/LocalPlayerSlots.h"
#include "Client/Modules/Controls/InputMapLists.h"
#include "KivBase/Events/Delegate.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Kiv::Input {
struct Binding;
struct InputEvent;
} // namespace Kiv::Input

namespace Kiv::Solvane {

// A list's Byte payload (a gamepad slot, the back source, a context); 255
// for none.
inline uint8_t inputPayloadByte(const void* payload)
{
    return payload ? *static_cast<const uint8_t*>(payload) : uint8_t(255);
}

class InputMap {
public:
    static constexpr uint8_t kNoDeviceKind = 255;
    static constexpr uint8_t kNoDevice = 255;
    static constexpr uint8_t kAnyDevice = 254;
    // The top of an empty context stack.
    static constexpr uint8_t kNoContext = 254;
    // A pushed 128 stands for slot 0.
    static constexpr uint8_t kSlotZeroAlias = 128;
    static constexpr uint32_t kContextCapacity = 16;
    static constexpr uint32_t kGamepadCount = 8;
    static constexpr uint32_t kPortraitCount = 4;
    static constexpr uint32_t kPadButtonCount = 16;
    static constexpr uint32_t kMouseButtonCount = 3;
    // The input system's binding sets the map fills and switches.
    static constexpr uint32_t kMenuBindingSet = 0xa5a45298;
    static constexpr uint32_t kGameplayBindingSet = 0xa2e139cb;
    // The keyboard's device.
    static constexpr uint8_t kKeyboardDevice = 7;
    // The client-bus event of a changed key, published with a pointer to the
    // u32 id of the action whose key changed.
    static constexpr uint32_t kKeyMapChangedEvent = 0x01c395d4u;
    static void publishKeyMapChange(const uint32_t& actionId);

    // Navigation directions of the repeater.
    enum Direction : uint8_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kNoDirection = 8 };

    // Menu navigation auto-repeat: a direction steps at once when pressed,
    // again after 0.35 s of raw frame time held, then every 0.2 s.
    class NavigationRepeater {
    public:
        static constexpr float kFirstDelay = 0.35f;
        static constexpr float kRepeatDelay = 0.2f;
        static constexpr float kDelayTolerance = 1e-6f;
        static constexpr uint32_t kSlotCount = 8;

        void press(uint8_t direction);
        // Called every poll while the direction is held.
        void hold(uint8_t direction);
        void release(uint8_t direction);
        // Direction 8 is ignored.
        void setHandler(uint8_t direction, const Kiv::Base::Delegate& handler);

        uint8_t direction() const { return mDirection; }
        float delay() const { return mDelay; }

    private:
        void step(uint8_t direction) const;

        uint8_t mDirection = kNoDirection;
        float mDelay = 0.0f;
        Kiv::Base::Delegate mSlots[kSlotCount];
    };

    // One action of the action table: its id (FNV-1a of its upper-case
    // name), the delegate that writes its display name (called with a
    // Kiv::Base::WString* to fill), the key used while the setting is
    // missing, and the setting's name ("<action>_key").
    struct InputAction {
        uint32_t mId = 0;
        Kiv::Base::Delegate mName;
        int32_t mDefaultKey = -1;
        std::string mSettingName;
    };

    // Builds the singleton (a second create keeps the first): hands the
    // "haptics_ui" setting to the haptics switch, applies the dead zones,
    // fills the action table and builds the menu set and then the gameplay
    // set.
    static InputMap* create();
    // Clears the gameplay and then the menu set (they stay registered) and
    // drops the singleton.
    static void destroy();
    static InputMap* instance();
    static InputMap* get() { return instance(); }

    InputMap();
    ~InputMap();
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    // The input context stack.
    // With unlessTop (the default) an id equal to a non-empty stack's top is
    // not pushed again.
    void pushContext(uint32_t id, bool unlessTop = true);
    void popContext();
    void clearContexts();
    uint8_t topContext() const;
    // The local slot that owns the top context (its device's slot); 254 for
    // the empty stack, 254 on top or a device without a slot.
    uint8_t topContextSlot() const;
    uint32_t inputContextCount() const { return mContextCount; }
    // The empty stack, the device on top, or 254 on top with a device below 8.
    bool deviceHasFocus(uint8_t device) const;
    // The empty stack, the id on top, or 254 on top.
    bool contextAllows(uint8_t id) const;
    // The top unless the stack is empty or its top is 254; then the low
    // byte of the last device.
    uint8_t focusedDevice() const;
    void setMultiplePlayers(bool on);
    bool multiplePlayers() const { return mbMultiplePlayers; }

    // UI contexts: while any is active the menu set is on and the gameplay
    // set off. Does nothing without the singleton.
    static void setContextActive(uint32_t contextId, bool active);
    bool isContextActive(uint32_t contextId) const { return mActiveContexts.count(contextId) != 0; }
    void enableGameplayInput();
    void disableGameplayInput();
    void enableMenuInput();
    void disableMenuInput();

    // Player devices: takes the record's tables and occupied set (not its
    // listeners); the assignment listeners hear of a change. True when it
    // changed.
    bool setPlayerDevices(const LocalPlayerSlots& devices);
    bool isKeyboardAssigned() const { return mPlayerDevices.hasSlot(kKeyboardDevice); }
    const LocalPlayerSlots& playerDevices() const { return mPlayerDevices; }
    uint8_t deviceOfSlot(uint8_t slot) const { return mPlayerDevices.deviceOfSlot(slot); }
    bool isSlotAssigned(uint8_t slot) const { return mPlayerDevices.isSlotUsed(slot); }

    // The action table.
    int32_t getActionKey(const uint32_t& actionId) const;
    Kiv::Base::WString getActionName(const uint32_t& actionId) const;
    bool allActionsBound() const;
    void rebindAction(const uint32_t& actionId, int32_t key);
    void resetActionKeys();
    const std::map<uint32_t, InputAction>& actions() const { return mActions; }

    // The binding sets: find or create, clear, then fill from their tables.
    static void registerMenuBindings();
    static void registerGameplayBindings();

    // The listener lists, raised by the binding-set handlers and a few
    // widgets; subscribers add and remove their delegates directly.
#define KIV_INPUT_MAP_LIST(name, payload) Kiv::Base::DelegateList name;
#define KIV_INPUT_MAP_LIST_ARRAY(name, count, payload) Kiv::Base::DelegateList name[count];
    KIV_INPUT_MAP_LISTS(KIV_INPUT_MAP_LIST, KIV_INPUT_MAP_LIST_ARRAY)
#undef KIV_INPUT_MAP_LIST
#undef KIV_INPUT_MAP_LIST_ARRAY

    // Every list by name, in declaration order (an array's lists as
    // "name[i]"), with the kind of payload its raises pass.
    enum class Payload : uint8_t { None, Byte, Int, Vector, Stick, Mouse, Pointer, Ability };
    struct ListInfo {
        const char* mpName;
        Payload mPayload;
        Kiv::Base::DelegateList& (*mpList)(InputMap& map);
    };
    static const ListInfo* listInfos(uint32_t& count);

    NavigationRepeater mNavRepeat;
    // The device of the last gamepad or stick event the handlers saw.
    uint32_t mLastDevice = kNoDevice;
    LocalPlayerSlots mPlayerDevices;

    // The numbered lists of the screens and flows, kept over the named lists:
    // back (called with the source), pause, each pad's menu button, the
    // gameplay run details, the four portrait selections, the numbered
    // selection, and the release of each pad button on each pad.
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
    // The released event of a pad button with the pad's index; "" out of
    // range.
    static std::string releasedNotificationName(uint32_t button, uint32_t pad);
    // {owner, 0, function}: called with the owner and the list's value.
    struct InputListener {
        void* mpOwner = nullptr;
        void* mpReserved = nullptr;
        void (*mpFunction)(void* owner, int32_t value) = nullptr;
        bool operator==(const InputListener& other) const
        {
            return mpOwner == other.mpOwner && mpReserved == other.mpReserved && mpFunction == other.mpFunction;
        }
    };
    // False for a list out of range or a listener already there (add) or
    // absent (remove).
    bool addInputListener(uint32_t list, const InputListener& listener);
    bool removeInputListener(uint32_t list, const InputListener& listener);
    uint32_t inputListenerCount(uint32_t list) const;
    // Raises the list with the value.
    void notify(uint32_t list, int32_t value);

    // The touch ability buttons: a listener hears the slot's hash and the
    // button's controller (the touch lists' payload).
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
    uint32_t abilityPressListenerCount(AbilityPress kind) const;
    void notifyAbilityPress(AbilityPress kind, uint32_t slotHash, void* controller);

    // Context listeners over mOnContextChanged: called with the new top.
    using ContextListener = void (*)(void* owner, uint8_t context);
    bool addContextListener(void* owner, ContextListener listener);
    bool removeContextListener(void* owner, ContextListener listener);

    // The assignment listeners of the controller tracker's models, told
    // (with the map) when setPlayerDevices changed the record.
    using Listener = Kiv::Composite::Callable;
    void addListener(const Listener& listener) { mAssignmentListeners.add(listener); }
    bool removeListener(const Listener& listener);

    // The splash flow's input state (the mouse lock released while it
    // runs), the controller the HUD's menus act for, and the pending-input
    // reset.
    void enterSplashInput();
    void leaveSplashInput();
    bool isSplashInputOn() const { return mbSplashInput; }
    void setCurrentController(uint8_t controller) { mCurrentController = controller; }
    uint8_t currentController() const { return mCurrentController; }
    void resetPendingInput();

    // The kind of the device used last as stored (255 none), and as the
    // readers of the current kind see it.
    void setDeviceKind(uint8_t kind) { mDeviceKind = kind; }
    uint8_t storedDeviceKind() const { return mDeviceKind; }
    uint8_t inputDeviceKind() const { return readInputDeviceKind(mDeviceKind); }

private:
    Kiv::Base::DelegateList* numberedList(uint32_t list, int32_t& pad);
    const Kiv::Base::DelegateList* numberedList(uint32_t list, int32_t& pad) const
    {
        return const_cast<InputMap*>(this)->numberedList(list, pad);
    }
    Kiv::Base::Delegate numberedDelegate(uint32_t list, const InputListener& listener) const;
    void announceContext(uint8_t top);
    void buildActionTable();

    std::set<uint32_t> mActiveContexts;
    uint32_t mContextCount = 0;
    const uint32_t mContextHead = 0;
    uint8_t mContexts[kContextCapacity] = {};
    std::map<uint32_t, InputAction> mActions;
    bool mbMultiplePlayers = true;

    Kiv::Base::Array<Listener> mAssignmentListeners;
    bool mbSplashInput = false;
    uint8_t mCurrentController = LocalPlayerSlots::kKeyboardAndTouch;
    uint8_t mDeviceKind = kNoDeviceKind;
};

// The local player slot (0 to 3) the input map's player devices give the
// keyboard; 0 when it holds none, and without the input map.
uint8_t getKeyboardPlayerSlot();

} // namespace Kiv::Solvane
