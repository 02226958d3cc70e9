#pragma once
// One input binding: a device event (a pad button pressed, a stick pushed,
// a key released with a given modifier combination) under a binding id.
// Bindings are plain records; the initialisers fill the fields they name,
// set the reserved byte to 255 and leave every other field 0.
#include <cstdint>

namespace Kiv::Input {

enum BindingType : uint32_t {
    BINDING_PAD_BUTTON = 0,
    BINDING_PAD_STICK = 1,
    BINDING_PAD_AXIS = 2,
    BINDING_KEY = 3,
    BINDING_MOUSE_BUTTON = 4,
    BINDING_AUX_BUTTON = 5,
};

// When a binding fires; any other value never fires from the polled state.
enum TriggerKind : uint32_t {
    TRIGGER_TRIGGERED = 0, // went down or became active
    TRIGGER_HELD = 1,
    TRIGGER_RELEASED = 2,  // went up or became inactive
};

// Modifier keys, a bit set.
enum KeyModifier : uint8_t {
    KEY_MODIFIER_SHIFT = 1,
    KEY_MODIFIER_ALT = 2,
    KEY_MODIFIER_CONTROL = 4,
    KEY_MODIFIER_COMMAND = 8,
};

struct Binding {
    uint32_t mId = 0;
    uint32_t mType = 0;
    // GamepadButton, GamepadJoystick, GamepadAxis, Key or MouseButton number.
    uint32_t mCode = 0;
    uint8_t mReserved = 0;
    // Key and mouse bindings: the modifiers that must be down, and the
    // further ones that may be.
    uint8_t mRequiredModifiers = 0;
    uint8_t mAllowedModifiers = 0;
    uint32_t mTrigger = 0;
    // 0: tested against the polled state every frame; otherwise the source
    // hash of the forwarded events it answers (key and mouse bindings).
    uint32_t mEventSource = 0;
    // Pad bindings: slot 0..7, or 254 for any pad.
    uint8_t mPadSlot = 0;

    static void initGamepadButton(Binding& binding, uint32_t id, uint32_t trigger, uint32_t button, uint8_t slot);
    static void initStick(Binding& binding, uint32_t id, uint32_t trigger, uint32_t stick, uint8_t slot);
    static void initAxis(Binding& binding, uint32_t id, uint32_t trigger, uint32_t axis, uint8_t slot);
    static void initKey(Binding& binding, uint32_t id, uint32_t trigger, uint32_t key, uint8_t required,
                        uint8_t allowed, uint32_t eventSource);
    static void initMouseButton(Binding& binding, uint32_t id, uint32_t trigger, uint32_t button,
                                uint8_t required, uint8_t allowed, uint32_t eventSource);
    static void initAuxButton(Binding& binding, uint32_t id, uint32_t trigger, uint32_t code);
};

// Every required modifier is down, and every other one that is down is
// allowed.
inline bool modifiersMatch(uint8_t required, uint8_t allowed, uint8_t modifiers) {
    return (required & ~modifiers) == 0 && (modifiers & ~required & ~allowed) == 0;
}

} // namespace Kiv::Input
