/*
 * Owns the input devices and drives them once per frame. initInput creates the devices its flags
 * ask for, updateInput polls those that exist and records which kinds of input were used, and
 * shutdownInput destroys them all. Two masks carry the result: one for the current frame, and one
 * for the last frame that had any input, which also decides when listeners are told of a change.
 * Devices are optional throughout, so a null pointer just means that device is skipped.
 */
#include "KivGameEntry/Input/Input.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/BindingRegistry.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/CallbackList.h"
#include "KivGameEntry/Input/GamepadManagerAppleExtended.h"
#include "KivGameEntry/Input/Haptics.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/InputKindsReset.h"
#include "KivGameEntry/Input/InputReflection.h"
#include "KivGameEntry/Input/KeyboardManagerApple.h"
#include "KivGameEntry/Input/MotionSensorApple.h"
#include "KivGameEntry/Input/PointerManagerApple.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"

namespace Kiv::Input {

// Holds owning raw pointers: initInput fills them and shutdownInput deletes them and sets them
// back to null. The gamepad queries read the pads from here as well.
InputDevices gInputDevices;

namespace {

uint16_t gKindsThisFrame = 0;
uint16_t gLastKinds = 0;

// Released at process exit.
CallbackList& kindListeners() {
    // Built on first use, so a listener can be added before initInput has run.
    static CallbackList sListeners;
    return sListeners;
}

constexpr uint32_t kTabletFamily = 2;

} // namespace

void initInput(uint32_t flags) {
    // Keeps the input enumerations' reflection (registered at start-up) in
    // every program that starts input.
    static const Kiv::RTTI::ITypeInfo* const sKeyType = Kiv::RTTI::typeOf<Key>();
    (void)sKeyType;
    // A device already in its slot is kept, so a second start leaks nothing.
    if ((flags & INPUT_INIT_GAMEPADS) && gInputDevices.mpGamepads == nullptr) {
        gInputDevices.mpGamepads = new GamepadManagerAppleExtended();
    }
    if ((flags & INPUT_INIT_KEYBOARD) && gInputDevices.mpKeyboard == nullptr) {
        gInputDevices.mpKeyboard = new KeyboardManagerApple();
    }
    if ((flags & INPUT_INIT_POINTER) && gInputDevices.mpPointer == nullptr) {
        gInputDevices.mpPointer = new PointerManagerApple();
    }
    if ((flags & INPUT_INIT_MOTION) && gInputDevices.mpMotion == nullptr) {
        MotionSensor* motion = new MotionSensorApple();
        gInputDevices.mpMotion = motion;
        // Started only when the sensor reports acceleration; otherwise the object stays in its
        // slot without being started here.
        if (motion->isAccelerationAvailable()) {
            motion->start();
        }
    }
    if ((flags & INPUT_INIT_VIRTUAL_KEYBOARD) && gInputDevices.mpVirtualKeyboard == nullptr) {
        gInputDevices.mpVirtualKeyboard = new VirtualKeyboard();
    }
    if ((flags & INPUT_INIT_BINDINGS) && gInputDevices.mpBindings == nullptr) {
        gInputDevices.mpBindings = new BindingRegistry();
    }
    // Runs whatever the flags say. A repeated start is harmless, since initHaptics returns when
    // its record already exists.
    initHaptics();

    GamepadManager* pads = gInputDevices.mpGamepads;
    KeyboardManager* keyboard = gInputDevices.mpKeyboard;
    // Seeds the last used kind so that isActiveDevice has an answer before any input arrives. A
    // connected pad takes precedence over an available keyboard, and listeners are not called for
    // this first value.
    if ((flags & INPUT_INIT_GAMEPADS) && pads != nullptr && pads->isAnyConnected()) {
        gLastKinds = INPUT_KIND_GAMEPAD;
    } else if ((flags & INPUT_INIT_KEYBOARD) && keyboard != nullptr && keyboard->isAvailable()) {
        gLastKinds = INPUT_KIND_KEYBOARD;
    }
}

void shutdownInput() {
    shutdownHaptics();
    // Listeners do not survive a shutdown and must be added again after a restart.
    kindListeners().clear();
    // Devices are destroyed in the reverse of their creation order. Clearing each pointer lets a
    // later initInput create the device again, and deleting a null one does nothing.
    delete gInputDevices.mpBindings;
    gInputDevices.mpBindings = nullptr;
    delete gInputDevices.mpVirtualKeyboard;
    gInputDevices.mpVirtualKeyboard = nullptr;
    delete gInputDevices.mpMotion;
    gInputDevices.mpMotion = nullptr;
    delete gInputDevices.mpPointer;
    gInputDevices.mpPointer = nullptr;
    delete gInputDevices.mpKeyboard;
    gInputDevices.mpKeyboard = nullptr;
    delete gInputDevices.mpGamepads;
    gInputDevices.mpGamepads = nullptr;
}

void updateInput() {
    uint16_t kinds = 0;
    if (GamepadManager* pads = gInputDevices.mpGamepads) {
        if (pads->update()) {
            kinds |= INPUT_KIND_GAMEPAD;
        }
    }
    if (VirtualKeyboard* textInput = gInputDevices.mpVirtualKeyboard) {
        // Delivers pending text events each frame but adds no input kind of its own.
        textInput->deliverEvents();
    }
    if (PointerManager* pointer = gInputDevices.mpPointer) {
        if (pointer->poll()) {
            kinds |= INPUT_KIND_TOUCH;
        }
    }
    if (KeyboardManager* keyboard = gInputDevices.mpKeyboard) {
        if (keyboard->update()) {
            kinds |= INPUT_KIND_KEYBOARD;
        }
    }
    if (MotionSensor* motion = gInputDevices.mpMotion) {
        motion->update(); // motion is not an input kind
    }
    // Runs after all devices have been updated but before the kind masks are stored, so code
    // called from here still sees the previous frame's kinds.
    runBindingSets();

    const uint16_t frameKinds = kinds & 0xF;
    gKindsThisFrame = frameKinds;
    // A frame without input leaves the last kinds alone, so touch, nothing, touch notifies once.
    // The whole combination is compared: going from touch to touch plus keyboard counts as a
    // change.
    if (frameKinds != 0 && frameKinds != gLastKinds) {
        // Listeners get a pointer to a local, valid only during the call. Inside them
        // getInputKindsThisFrame already gives the new kinds, while getLastInputKinds still gives
        // the old ones.
        kindListeners().raise(&frameKinds);
        gLastKinds = frameKinds;
    }
}

// Clears device state but keeps the devices, the bindings, the listeners and both kind masks.
void resetInput() {
    if (GamepadManager* pads = gInputDevices.mpGamepads) {
        pads->clearCurrentRecords();
    }
    if (PointerManager* pointer = gInputDevices.mpPointer) {
        pointer->reset();
    }
    if (KeyboardManager* keyboard = gInputDevices.mpKeyboard) {
        keyboard->clearState();
    }
    if (MotionSensor* motion = gInputDevices.mpMotion) {
        motion->reset();
    }
    if (VirtualKeyboard* textInput = gInputDevices.mpVirtualKeyboard) {
        textInput->reset();
    }
}

void resetDevices() {
    resetInput();
}

// Neither shutdownInput nor resetInput touches these masks, so this is the way to return them to
// zero.
void resetInputKindsToProcessStart() {
    gKindsThisFrame = 0;
    gLastKinds = 0;
}

uint16_t getInputKindsThisFrame() {
    return gKindsThisFrame;
}

uint16_t getLastInputKinds() {
    return gLastKinds;
}

// True when at least one bit is set in all three masks, so the second mask narrows the first.
bool hadInputFrom(uint16_t kinds, uint16_t mask) {
    return (kinds & gKindsThisFrame & mask) != 0;
}

// Looks at the last frame that had input, so the answer holds through idle frames, where
// hadInputFrom gives false.
bool isActiveDevice(uint16_t kinds, uint16_t mask) {
    return (kinds & gLastKinds & mask) != 0;
}

bool isDeviceFamilyNotTablet() {
    return Kiv::Base::gDeviceInfo.getDeviceFamily() != kTabletFamily;
}

void addInputKindListener(const Callback& callback) {
    kindListeners().add(callback);
}

void removeInputKindListener(const Callback& callback) {
    kindListeners().remove(callback);
}

} // namespace Kiv::Input
