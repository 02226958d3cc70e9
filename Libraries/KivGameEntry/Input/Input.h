#pragma once
// The input system's lifecycle, its once-per-frame step and the kinds of
// device the player used. Everything here runs on the frame thread, except
// initInput and shutdownInput, which run at start-up and exit while no
// frame runs.
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>

namespace Kiv::Input {

// Device flags of initInput; 4 and 0x20 are not interpreted.
enum InputInitFlag : uint32_t {
    INPUT_INIT_GAMEPADS = 0x01,
    INPUT_INIT_KEYBOARD = 0x02,
    INPUT_INIT_POINTER = 0x08,
    INPUT_INIT_VIRTUAL_KEYBOARD = 0x10,
    INPUT_INIT_MOTION = 0x40,
    INPUT_INIT_BINDINGS = 0x80,
};

// The flags the input module starts with.
constexpr uint32_t kDefaultInputFlags = 0xDB;

void initInput(uint32_t flags);
void shutdownInput();
// Copies every device's pending state into its current state, derives the
// edges and tells the kind listeners when the kinds in use change.
void updateInput();
// Clears the current pad records, every touch, the keyboard's key sets and
// the motion sensor's values.
void resetInput();
// Every device manager resets its state, in one call: what resetInput
// clears (the HUD calls it when it enters its ceremony mode).
void resetDevices();

uint16_t getInputKindsThisFrame();
// The kinds of the most recent frame that had any input.
uint16_t getLastInputKinds();
bool hadInputFrom(uint16_t kinds, uint16_t mask);
bool isActiveDevice(uint16_t kinds, uint16_t mask);
bool isDeviceFamilyNotTablet();

// A listener receives a pointer to the new last kinds (u16) as its first
// argument. Adding an equal listener twice keeps one.
void addInputKindListener(const Callback& callback);
void removeInputKindListener(const Callback& callback);

} // namespace Kiv::Input
