#pragma once
// The device-kind prompts of a screen: the list listens to the input
// system's device-kind changes, works out which kinds count for the screen
// (the input map's newest context decides over the device used), keeps the
// eight visibility values "Gamepad_Visible" ... "Mouse_Hidden" and pushes
// them into its owner's layout. It also switches listed nodes, and their
// focus engines, on and off by device kind. A screen derives from it, or
// keeps one, and may override onDeviceKindChanged. Frame thread only.
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class ViewController;

// One of the eight visibility values: its name, the device kinds it
// follows, and whether it is true (visible) or false (hidden) while one of
// them is in use.
struct InputDeviceVisibility {
    const char* mpName;
    uint16_t mMask;
    bool mbVisible;
};
constexpr uint32_t kInputDeviceVisibilityCount = 8;
// In publishing order: Gamepad, Keyboard, Touch, Mouse, each Visible then
// Hidden.
extern const InputDeviceVisibility kInputDeviceVisibilities[kInputDeviceVisibilityCount];

class ActionBindingList {
public:
    // Device kinds.
    static constexpr uint16_t kGamepad = 1;
    static constexpr uint16_t kKeyboard = 2;
    static constexpr uint16_t kMouse = 4;
    static constexpr uint16_t kTouch = 8;
    // The context of the keyboard, which then owns the user interface.
    static constexpr uint8_t kKeyboardContext = 7;
    // The node bits an entry switches: shown, then active.
    static constexpr uint32_t kEntryShownBit = 0x4000000u;
    static constexpr uint32_t kEntryActiveBit = 0x8000000u;

    // A node that is enabled while one of the mask's kinds counts (or
    // always, with the flag, while every prompt shows); the list never owns
    // the node.
    struct Entry {
        Kiv::Composite::Node* mpNode = nullptr;
        uint16_t mMask = 0;
        bool mbFlag = false;
    };

    // Registers with the input system.
    ActionBindingList();
    // Leaves the input system and drops the entries (their nodes are left
    // alone).
    virtual ~ActionBindingList();
    ActionBindingList(const ActionBindingList&) = delete;
    ActionBindingList& operator=(const ActionBindingList&) = delete;

    // Keeps the owner and pushes the values for the kinds used last.
    void activate(ViewController* owner);
    ViewController* owner() const { return mpOwner; }
    // Recomputes the entries and the values from the kinds and pushes the
    // values into the owner once its layout exists.
    void apply(uint16_t kinds);
    // Writes the eight values into another view (a child or popup showing
    // the same prompts); a name not computed yet is written false.
    void pushStates(ViewController* view);
    // False (out unchanged) for a name that was never computed.
    bool getState(const std::string& name, bool& out) const;

    // The owner appends the nodes it wants switched.
    std::vector<Entry>& entries() { return mEntries; }

    // The kinds that count for the screen: 2 while the keyboard's context
    // is the newest, the kinds themselves without a context (or the
    // any-device context), 1 for a controller's context.
    static uint16_t effectiveKinds(uint16_t kinds);

    // What a change of the kinds in use runs: ignored while the owner's
    // view is not attached; else apply and onDeviceKindChanged with the
    // effective kinds.
    void onInputDeviceChanged(uint16_t kinds);
    // Told after every device change the list took, with the effective
    // kinds. Nothing here.
    virtual void onDeviceKindChanged(uint16_t kind);

private:
    static void onKindsChanged(const Kiv::Input::Callback* self, const void* kinds, const void* unused, const void*, const void*);
    Kiv::Input::Callback callback() const;
    void writeStates(ViewController* view);

    ViewController* mpOwner = nullptr;
    std::vector<Entry> mEntries;
    std::map<std::string, bool> mStates;
};

} // namespace Kiv::UI
