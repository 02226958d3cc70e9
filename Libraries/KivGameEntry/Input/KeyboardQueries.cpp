/*
 * Answers keyboard and mouse questions by reading the two device pointers in gInputDevices afresh
 * on each call, so a device may come or go between calls. A missing device gives false, an empty
 * string or zeros, and callers need no check of their own. Key queries test one bit in the
 * keyboard's down, pressed or released set, and button queries share one helper that tests a bit
 * of the chosen mask.
 */
#include "KivGameEntry/Input/KeyboardQueries.h"

#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/KeyboardManager.h"
#include "KivGameEntry/Input/MouseDevice.h"

namespace Kiv::Input {

namespace {

KeyboardManager* keyboard() {
    return gInputDevices.mpKeyboard;
}

void zero(float* out) {
    if (out != nullptr) {
        *out = 0.0f;
    }
}

} // namespace

bool hasKeyboardDevice() {
    return keyboard() != nullptr;
}

bool hasKeyboard() {
    KeyboardManager* device = keyboard();
    return device != nullptr && device->isAvailable();
}

bool isKeyDown(uint32_t key) {
    const KeyboardManager* device = keyboard();
    // The range test comes before the bit lookup, so a code such as kNoKey never indexes the set;
    // kMaxKeyCode itself is still accepted.
    return device != nullptr && key <= kMaxKeyCode && device->getDown().test(key);
}

bool isKeyPressed(uint32_t key) {
    const KeyboardManager* device = keyboard();
    return device != nullptr && key <= kMaxKeyCode && device->getPressed().test(key);
}

bool isKeyReleased(uint32_t key) {
    const KeyboardManager* device = keyboard();
    return device != nullptr && key <= kMaxKeyCode && device->getReleased().test(key);
}

const char* getKeyLabel(uint32_t key) {
    KeyboardManager* device = keyboard();
    const char* label = device != nullptr ? device->getKeyLabel(key) : nullptr;
    // The result is never null, whether the device is missing or has no label for the key.
    return label != nullptr ? label : "";
}

bool hasMouse() {
    return gInputDevices.mpMouse != nullptr;
}

namespace {

// The caller picks the mask through a member pointer. With a mask of 4, button 2 gives (4 >> 2) &
// 1 = 1 and button 1 gives 0. The bound is checked before the shift.
bool mouseBit(uint8_t MouseDevice::*mask, uint32_t button) {
    const MouseDevice* mouse = gInputDevices.mpMouse;
    return mouse != nullptr && button < kMouseButtonCount && ((mouse->*mask >> button) & 1u) != 0;
}

void put(float* out, float value) {
    if (out != nullptr) {
        *out = value;
    }
}

// Only the address matters: it is unique in the process and stays the same for its whole run.
const char gMouseIdentity = 0;

} // namespace

const void* getMousePointerIdentity() {
    return &gMouseIdentity;
}

bool isMouseButtonDown(uint32_t button) {
    return mouseBit(&MouseDevice::mDown, button);
}

bool isMouseButtonPressed(uint32_t button) {
    return mouseBit(&MouseDevice::mPressed, button);
}

bool isMouseButtonReleased(uint32_t button) {
    return mouseBit(&MouseDevice::mReleased, button);
}

bool isMouseButtonFlagged(uint32_t button) {
    return mouseBit(&MouseDevice::mAux, button);
}

bool getMouseState(float* outX, float* outY, float* outExtra0, float* outExtra1) {
    const MouseDevice* mouse = gInputDevices.mpMouse;
    if (mouse == nullptr) {
        zero(outX);
        zero(outY);
        zero(outExtra0);
        zero(outExtra1);
        return false;
    }
    put(outX, mouse->mX);
    put(outY, mouse->mY);
    put(outExtra0, mouse->mWheelX);
    put(outExtra1, mouse->mWheelY);
    return true;
}

void setMouseMode(bool) {}

void setMouseMenuMode() { setMouseMode(true); }

} // namespace Kiv::Input
