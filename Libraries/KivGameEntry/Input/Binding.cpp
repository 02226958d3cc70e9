/*
 * Fills binding records for the different kinds of device event. Every initialiser first resets
 * the whole record through one shared helper and then writes the fields particular to its kind, so
 * a reused record carries nothing over from its former use.
 */
#include "KivGameEntry/Input/Binding.h"

namespace Kiv::Input {

namespace {

// Type, trigger and code are all plain uint32_t, so a swapped pair would compile without
// complaint.
void start(Binding& binding, uint32_t id, uint32_t type, uint32_t trigger, uint32_t code) {
    binding = Binding{};
    binding.mId = id;
    binding.mType = type;
    binding.mCode = code;
    binding.mReserved = 255;
    binding.mTrigger = trigger;
}

} // namespace

void Binding::initGamepadButton(Binding& binding, uint32_t id, uint32_t trigger, uint32_t button, uint8_t slot) {
    start(binding, id, BINDING_PAD_BUTTON, trigger, button);
    // Has to follow start, which sets the slot back to 0.
    binding.mPadSlot = slot;
}

void Binding::initStick(Binding& binding, uint32_t id, uint32_t trigger, uint32_t stick, uint8_t slot) {
    start(binding, id, BINDING_PAD_STICK, trigger, stick);
    binding.mPadSlot = slot;
}

void Binding::initAxis(Binding& binding, uint32_t id, uint32_t trigger, uint32_t axis, uint8_t slot) {
    start(binding, id, BINDING_PAD_AXIS, trigger, axis);
    binding.mPadSlot = slot;
}

void Binding::initKey(Binding& binding, uint32_t id, uint32_t trigger, uint32_t key, uint8_t required,
                      uint8_t allowed, uint32_t eventSource) {
    start(binding, id, BINDING_KEY, trigger, key);
    // With required 1 (shift) and allowed 4 (control), modifiersMatch accepts 1 and 5 but rejects
    // 3, since alt is in neither set, and 4, since shift is up.
    binding.mRequiredModifiers = required;
    binding.mAllowedModifiers = allowed;
    binding.mEventSource = eventSource;
}

void Binding::initMouseButton(Binding& binding, uint32_t id, uint32_t trigger, uint32_t button, uint8_t required,
                              uint8_t allowed, uint32_t eventSource) {
    start(binding, id, BINDING_MOUSE_BUTTON, trigger, button);
    binding.mRequiredModifiers = required;
    binding.mAllowedModifiers = allowed;
    binding.mEventSource = eventSource;
}

void Binding::initAuxButton(Binding& binding, uint32_t id, uint32_t trigger, uint32_t code) {
    start(binding, id, BINDING_AUX_BUTTON, trigger, code);
}

} // namespace Kiv::Input
