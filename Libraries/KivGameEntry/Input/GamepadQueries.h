#pragma once
// Questions about pads, answered from the current records of the last poll
// (frame thread, no lock). Slots 0..7 are pads, kAnyPad (254) looks at every
// enabled connected pad, kNoPad (255) and other slots answer false or zero,
// as does everything while no pad device exists.
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>

namespace Kiv::Input {

class GamepadManager;

struct StickDirection {
    float mX = 0.0f;
    float mY = 0.0f;
};

bool hasGamepads();
bool isAnyGamepadConnected();
bool isGamepadConnected(uint32_t slot);
uint32_t getGamepadCount();
// The controller family of a connected slot; kAnyPad gives the lowest
// connected slot's family; 0 when none.
uint32_t getGamepadType(uint32_t slot);

// Logical buttons resolve to face buttons through the button-swap flag of
// the device record; other buttons are unchanged.
uint32_t resolveGamepadButton(uint32_t button);
bool isGamepadButtonDown(uint32_t button, uint32_t slot);
// Down since an earlier poll.
bool isGamepadButtonHeld(uint32_t button, uint32_t slot);
// Went down in this poll.
bool isGamepadButtonPressed(uint32_t button, uint32_t slot);
// Went up in this poll.
bool isGamepadButtonReleased(uint32_t button, uint32_t slot);

bool isStickActivated(uint32_t stick, uint32_t slot);
bool isStickActive(uint32_t stick, uint32_t slot);
bool isStickDeactivated(uint32_t stick, uint32_t slot);
bool isAxisActivated(uint32_t axis, uint32_t slot);
bool isAxisActive(uint32_t axis, uint32_t slot);
bool isAxisDeactivated(uint32_t axis, uint32_t slot);

// Unit direction of the stick; (0, 0) when the slot is not connected.
// kAnyPad gives the longest offer of the enabled pads, the earliest winning.
StickDirection getStickDirection(uint32_t stick, uint32_t slot);
// Scaled magnitude 0..1; kAnyPad gives the largest, the lowest slot winning ties.
float getStickMagnitude(uint32_t stick, uint32_t slot);
// The raw axis value; kAnyPad as for the magnitude.
float getAxisValue(uint32_t axis, uint32_t slot);

// Inner dead zone, clamped to 0 .. 1 - outer dead zone; answers the value
// stored. Real slots only (0 otherwise, nothing stored).
float setStickDeadZone(uint32_t stick, uint32_t slot, float value);
// Activation threshold, clamped to 0..1; answers the value stored. Real
// slots only (0 otherwise, nothing stored).
float setAxisThreshold(uint32_t axis, uint32_t slot, float value);

// A listener receives pointers to the slot (u8) and its new connected state (u8).
void addConnectionListener(const Callback& callback);
void removeConnectionListener(const Callback& callback);

GamepadManager* getGamepadManager();

// The controller whose stick scrolls the scrolling controls; the game may
// install it, and without it controller 0 is meant.
using ActiveControllerHook = uint32_t (*)();
extern ActiveControllerHook activeControllerHook;

// The flag byte of the stick's record on a real slot; kAnyPad asks every
// enabled connected pad. False without a pad device.
bool isJoystickFlagged(uint32_t stick, uint32_t slot);

} // namespace Kiv::Input
