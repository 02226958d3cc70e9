#include "KivGameEntry/Input/KeyboardQueries.h"

#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/KeyboardManager.h"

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
    return label != nullptr ? label : "";
}

bool hasMouse() {
    return false;
}

bool isMouseButtonDown(uint32_t) {
    return false;
}

bool isMouseButtonPressed(uint32_t) {
    return false;
}

bool isMouseButtonReleased(uint32_t) {
    return false;
}

bool isMouseButtonFlagged(uint32_t) {
    return false;
}

bool getMouseState(float* outX, float* outY, float* outExtra0, float* outExtra1) {
    zero(outX);
    zero(outY);
    zero(outExtra0);
    zero(outExtra1);
    return false;
}

void setMouseMode(bool) {}

} // namespace Kiv::Input
