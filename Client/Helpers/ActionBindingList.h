#pragma once
// The device-kind prompts of a screen: the list listens to the input
// system's device-kind changes, works out which kinds count for the screen
// (the input map's newest context decides over the device used), keeps the
// eight visibility values "Gamepad_Visible" ... "Mouse_Hidden" and pushes
// them into its owner's layout. A screen derives from it, or keeps one, and
// may override onInputDeviceChanged. Frame thread only.
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::UI {

class ViewController;

class ActionBindingList {
public:
    // Device kinds.
    static constexpr uint16_t kGamepad = 1;
    static constexpr uint16_t kKeyboard = 2;
    static constexpr uint16_t kMouse = 4;
    static constexpr uint16_t kTouch = 8;
    // The context of the keyboard, which then owns the user interface.
    static constexpr uint8_t kKeyboardContext = 7;

    struct Visibility {
        const char* mpName;
        uint16_t mMask;
        bool mbVisible;
    };
    static constexpr uint32_t kVisibilityCount = 8;
    static const Visibility kVisibilities[kVisibilityCount];

    // Registers with the input system.
    ActionBindingList();
    // Leaves the input system.
    virtual ~ActionBindingList();
    ActionBindingList(const ActionBindingList&) = delete;
    ActionBindingList& operator=(const ActionBindingList&) = delete;

    // Keeps the owner and pushes the values for the kinds used last.
    void activate(ViewController* owner);
    ViewController* owner() const { return mpOwner; }
    // Recomputes the values from the kinds and pushes them into the owner.
    void apply(uint16_t kinds);
    // False (out unchanged) for a name that was never computed.
    bool getState(const std::string& name, bool& out) const;

    // The kinds that count for the screen: 2 while the keyboard's context
    // is the newest, the kinds themselves without a context (or the
    // any-device context), 1 for a controller's context.
    static uint16_t effectiveKinds(uint16_t kinds);

    // What a change of the kinds in use runs: ignored while the owner's
    // view is not attached; else apply and onInputDeviceChanged with the
    // effective kinds.
    void deviceKindsChanged(uint16_t kinds);
    // Told after every device change the list took, with the effective
    // kinds. Nothing here.
    virtual void onInputDeviceChanged(uint32_t mask);

private:
    static void onKindsChanged(const Kiv::Input::Callback* self, const void* kinds, const void* unused, const void*, const void*);
    Kiv::Input::Callback callback() const;

    ViewController* mpOwner = nullptr;
    std::map<std::string, bool> mStates;
};

} // namespace Kiv::UI
