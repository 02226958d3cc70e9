#pragma once
// The process-wide device slots of the input system. Each is null until
// initInput creates its device; shutdownInput destroys them and nulls the
// slots. Only start-up, shutdown and the frame thread touch them.
//
// The mouse, an auxiliary button device and an auxiliary updater have slots
// on other platforms; none exists here, so their queries answer as for an
// absent device and they have no pointer below.
namespace Kiv::Input {

class GamepadManager;
class KeyboardManager;
class PointerManager;
class MotionSensor;
class VirtualKeyboard;
class BindingRegistry;

struct InputDevices {
    GamepadManager* mpGamepads = nullptr; // init flag 1
    KeyboardManager* mpKeyboard = nullptr; // init flag 2
    PointerManager* mpPointer = nullptr; // init flag 8
    MotionSensor* mpMotion = nullptr; // init flag 0x40
    VirtualKeyboard* mpVirtualKeyboard = nullptr; // init flag 0x10
    BindingRegistry* mpBindings = nullptr; // init flag 0x80
};

extern InputDevices gInputDevices;

} // namespace Kiv::Input
