#pragma once
// How one polled binding is checked against the devices' current state.
#include <cstdint>

namespace Kiv::Input {

struct Binding;
struct InputEvent;

// The modifier keys down in the keyboard's down set; none without the device.
uint8_t currentModifiers();
// Whether the binding fires now; fills the event when it does.
bool checkPolledBinding(const Binding& binding, uint8_t modifiers, InputEvent& event);

} // namespace Kiv::Input
