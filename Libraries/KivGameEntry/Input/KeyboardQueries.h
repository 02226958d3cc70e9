#pragma once
// Questions about the hardware keyboard and the mouse, answered from the
// last frame's state (frame thread, no lock). Without the device they
// answer false or empty. The mouse queries read the mouse slot, which no
// device of this platform fills.
#include <cstdint>

namespace Kiv::Input {

bool hasKeyboardDevice();
// A hardware keyboard is attached.
bool hasKeyboard();
// Codes above kMaxKeyCode answer false.
bool isKeyDown(uint32_t key);
bool isKeyPressed(uint32_t key);
bool isKeyReleased(uint32_t key);
// The device's short label of the key; empty without the device.
const char* getKeyLabel(uint32_t key);

// The mouse slot is filled. Buttons: 0 left, 1 right, 2 middle; others
// answer false.
bool hasMouse();
bool isMouseButtonDown(uint32_t button);
bool isMouseButtonPressed(uint32_t button);
bool isMouseButtonReleased(uint32_t button);
bool isMouseButtonFlagged(uint32_t button);
// The position and this frame's wheel movement; each output may be null.
// Without a mouse writes zeros and answers false.
bool getMouseState(float* outX, float* outY, float* outExtra0, float* outExtra1);
void setMouseMode(bool on);
// The mouse in its menu (cursor) state, as when a menu takes input; nothing
// without a mouse device.
void setMouseMenuMode();

} // namespace Kiv::Input
