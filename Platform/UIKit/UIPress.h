#pragma once
// Hardware key presses as UIKit delivers them to the responder chain: every
// press event carries the set of all presses, each with its phase and, for a
// keyboard key, the key's USB HID usage (keyboard/keypad page).
#include <cstdint>
#include <vector>

namespace Kiv::Platform {

enum class UIPressPhase : int32_t {
    Began = 0,
    Changed = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

struct UIKey {
    uint32_t mKeyCode = 0; // HID usage
};

struct UIPress {
    UIPressPhase mPhase = UIPressPhase::Began;
    bool mbHasKey = false; // presses of other buttons carry no key
    UIKey mKey;
};

struct UIPressesEvent {
    std::vector<UIPress> mAllPresses;
};

// A one-press event for a keyboard key: what the host injects for
// "key down/up". The responder forwards it as pressesBegan (Began) or
// pressesEnded (any other phase).
UIPressesEvent makeKeyPressEvent(uint32_t hidUsage, UIPressPhase phase);

} // namespace Kiv::Platform
