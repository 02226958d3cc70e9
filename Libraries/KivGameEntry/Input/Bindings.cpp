/*
 * Forwards to the binding registry in gInputDevices, looked up anew on each call, so that without
 * one a call does nothing or answers null. Key and mouse events are packed into an InputEvent and
 * dispatched at once, while polled bindings wait for runBindingSets. Where several sets share an
 * id, lookups by id reach only the first made.
 */
#include "KivGameEntry/Input/Bindings.h"

#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingRegistry.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/InputEvent.h"
#include "KivGameEntry/Input/KeyboardManager.h"
#include "KivGameEntry/Input/KeyboardQueries.h"

namespace Kiv::Input {

namespace {

BindingRegistry* registry() {
    return gInputDevices.mpBindings;
}

// The `keep` test of key events: dispatch asks it before each set, so a keyboard lost during one
// set's callbacks stops the sets after it.
bool keyboardAttached() {
    KeyboardManager* keyboard = gInputDevices.mpKeyboard;
    return keyboard != nullptr && keyboard->isAvailable();
}

InputEvent makeEvent(BindingType kind, uint32_t trigger, uint32_t code, uint32_t sourceHash, uint64_t userValue,
                     bool shift, bool alt, bool control, bool command, float x, float y) {
    InputEvent event;
    event.mKind = static_cast<int32_t>(kind);
    event.mTrigger = trigger;
    event.mUserValue = userValue;
    event.mEventSource = sourceHash;
    event.mPointerX = x;
    event.mPointerY = y;
    event.mCode = code;
    // Each held modifier adds its own bit: shift with control gives KEY_MODIFIER_SHIFT |
    // KEY_MODIFIER_CONTROL, and none held gives 0.
    event.mModifiers = static_cast<uint8_t>((shift ? KEY_MODIFIER_SHIFT : 0) | (alt ? KEY_MODIFIER_ALT : 0) |
                                            (control ? KEY_MODIFIER_CONTROL : 0) |
                                            (command ? KEY_MODIFIER_COMMAND : 0));
    return event;
}

} // namespace

BindingSet* createBindingSet(uint32_t id) {
    BindingRegistry* sets = registry();
    return sets != nullptr ? sets->create(id) : nullptr;
}

BindingSet* findBindingSet(uint32_t id) {
    BindingRegistry* sets = registry();
    return sets != nullptr ? sets->find(id) : nullptr;
}

void setBindingSetActive(uint32_t id, bool active) {
    if (BindingSet* set = findBindingSet(id)) {
        // When a callback calls this, the effect depends on the run: runPolled recorded the active
        // flags before its first set, so it changes nothing until the next run, while dispatch
        // reads the flag as it reaches each set.
        set->setActive(active);
    }
}

void clearBindingSet(uint32_t id) {
    if (BindingSet* set = findBindingSet(id)) {
        set->clear();
    }
}

void dispatchKeyEvent(uint32_t trigger, uint32_t key, uint32_t sourceHash, uint64_t userValue, bool shift,
                      bool alt, bool control, bool command, float x, float y) {
    BindingRegistry* sets = registry();
    if (sets == nullptr) {
        return;
    }
    const InputEvent event =
        makeEvent(BINDING_KEY, trigger, key, sourceHash, userValue, shift, alt, control, command, x, y);
    sets->dispatch(event, &keyboardAttached);
}

void dispatchMouseEvent(uint32_t trigger, uint32_t button, uint32_t sourceHash, uint64_t userValue, bool shift,
                        bool alt, bool control, bool command, float x, float y) {
    BindingRegistry* sets = registry();
    if (sets == nullptr || !hasMouse()) {
        return;
    }
    const InputEvent event = makeEvent(BINDING_MOUSE_BUTTON, trigger, button, sourceHash, userValue, shift, alt,
                                       control, command, x, y);
    sets->dispatch(event, &hasMouse);
}

void runBindingSets() {
    if (BindingRegistry* sets = registry()) {
        sets->runPolled();
    }
}

} // namespace Kiv::Input
