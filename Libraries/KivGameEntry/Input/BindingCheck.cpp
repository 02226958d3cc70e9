/*
 * Decides whether a polled binding fires, from the current state of the pads and the keyboard.
 * checkPolledBinding stamps the event with kind and trigger and hands over to the check for the
 * binding's type, which tests the device first, then the trigger, and fills in the rest only on
 * success. Key checks use the modifier set passed in, as currentModifiers computes it, so one set
 * can serve a whole round of bindings.
 */
#include "KivGameEntry/Input/BindingCheck.h"

#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/InputEvent.h"
#include "KivGameEntry/Input/KeyboardManager.h"
#include "KivGameEntry/Input/Keys.h"

namespace Kiv::Input {

namespace {

using EdgeQuery = bool (*)(uint32_t code, uint32_t slot);

// The tables are indexed by TriggerKind, so their order must stay triggered, held, released. The
// bound is tested first, which makes a larger trigger answer false instead of reading past the
// array.
bool askByTrigger(uint32_t trigger, const EdgeQuery (&queries)[3], uint32_t code, uint32_t slot) {
    return trigger <= TRIGGER_RELEASED && queries[trigger](code, slot);
}

bool checkPadButton(const Binding& binding, InputEvent& event) {
    static constexpr EdgeQuery kQueries[3] = {&isGamepadButtonPressed, &isGamepadButtonHeld,
                                              &isGamepadButtonReleased};
    if (!isGamepadConnected(binding.mPadSlot) ||
        !askByTrigger(binding.mTrigger, kQueries, binding.mCode, binding.mPadSlot)) {
        return false;
    }
    event.mCode = binding.mCode;
    // The binding's own slot is copied, so a binding for any pad reports 254 here and not the pad
    // that was used.
    event.mPadSlot = binding.mPadSlot;
    return true;
}

bool checkPadStick(const Binding& binding, InputEvent& event) {
    static constexpr EdgeQuery kQueries[3] = {&isStickActivated, &isStickActive, &isStickDeactivated};
    if (!isGamepadConnected(binding.mPadSlot) ||
        !askByTrigger(binding.mTrigger, kQueries, binding.mCode, binding.mPadSlot)) {
        return false;
    }
    const StickDirection direction = getStickDirection(binding.mCode, binding.mPadSlot);
    event.mCode = binding.mCode;
    event.mPadSlot = binding.mPadSlot;
    event.mValueX = direction.mX;
    event.mValueY = direction.mY;
    event.mMagnitude = getStickMagnitude(binding.mCode, binding.mPadSlot);
    return true;
}

bool checkPadAxis(const Binding& binding, InputEvent& event) {
    static constexpr EdgeQuery kQueries[3] = {&isAxisActivated, &isAxisActive, &isAxisDeactivated};
    if (!isGamepadConnected(binding.mPadSlot) ||
        !askByTrigger(binding.mTrigger, kQueries, binding.mCode, binding.mPadSlot)) {
        return false;
    }
    event.mCode = binding.mCode;
    event.mPadSlot = binding.mPadSlot;
    // Only the X value is set; mValueY and mMagnitude keep what the event held before.
    event.mValueX = getAxisValue(binding.mCode, binding.mPadSlot);
    return true;
}

bool checkKey(const Binding& binding, uint8_t modifiers, InputEvent& event) {
    KeyboardManager* keyboard = gInputDevices.mpKeyboard;
    if (keyboard == nullptr || !keyboard->isAvailable() || binding.mCode > kMaxKeyCode) {
        return false;
    }
    const KeySet* sets[3] = {&keyboard->getPressed(), &keyboard->getDown(), &keyboard->getReleased()};
    // A binding on a shift key itself must require or allow shift: while held, that key also shows
    // up as 1 in the set from currentModifiers and would otherwise block its own binding.
    if (binding.mTrigger > TRIGGER_RELEASED || !sets[binding.mTrigger]->test(binding.mCode) ||
        !modifiersMatch(binding.mRequiredModifiers, binding.mAllowedModifiers, modifiers)) {
        return false;
    }
    event.mCode = binding.mCode;
    event.mModifiers = modifiers;
    return true;
}

} // namespace

uint8_t currentModifiers() {
    const KeyboardManager* keyboard = gInputDevices.mpKeyboard;
    if (keyboard == nullptr) {
        return 0;
    }
    const KeySet& down = keyboard->getDown();
    uint8_t modifiers = 0;
    // Left and right keys fold into one bit, so left shift, right shift and command together give
    // 1 | 8 = 9.
    if (down.test(KEY_LSHIFT) || down.test(KEY_RSHIFT)) {
        modifiers |= KEY_MODIFIER_SHIFT;
    }
    if (down.test(KEY_LALT) || down.test(KEY_RALT)) {
        modifiers |= KEY_MODIFIER_ALT;
    }
    if (down.test(KEY_LCONTROL) || down.test(KEY_RCONTROL)) {
        modifiers |= KEY_MODIFIER_CONTROL;
    }
    if (down.test(KEY_COMMAND)) {
        modifiers |= KEY_MODIFIER_COMMAND;
    }
    return modifiers;
}

bool checkPolledBinding(const Binding& binding, uint8_t modifiers, InputEvent& event) {
    // Written before the check, so an event that comes back with false already carries these two
    // fields.
    event.mKind = static_cast<int32_t>(binding.mType);
    event.mTrigger = binding.mTrigger;
    switch (binding.mType) {
    case BINDING_PAD_BUTTON:
        return checkPadButton(binding, event);
    case BINDING_PAD_STICK:
        return checkPadStick(binding, event);
    case BINDING_PAD_AXIS:
        return checkPadAxis(binding, event);
    case BINDING_KEY:
        return checkKey(binding, modifiers, event);
    default:
        // Mouse and auxiliary buttons need devices this platform never makes.
        return false;
    }
}

} // namespace Kiv::Input
