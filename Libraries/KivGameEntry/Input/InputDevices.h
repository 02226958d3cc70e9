#pragma once
// The process-wide device slots of the input system. Each is null until
// initInput creates its device; shutdownInput destroys them and nulls the
// slots. Only start-up, shutdown and the frame thread touch them.
//
// The mouse's slot stays null on this platform (nothing here creates one, so
// its queries answer as for an absent device); an auxiliary button device
// and an auxiliary updater have slots on other platforms only.
namespace Kiv::Input {

class GamepadManager;
class KeyboardManager;
class PointerManager;
class MotionSensor;
class VirtualKeyboard;
class BindingRegistry;
struct MouseDevice;

struct InputDevices {
    GamepadManager* mpGamepads = nullptr; // init flag 1
    KeyboardManager* mpKeyboard = nullptr; // init flag 2
    PointerManager* mpPointer = nullptr; // init flag 8
    MotionSensor* mpMotion = nullptr; // init flag 0x40
    VirtualKeyboard* mpVirtualKeyboard = nullptr; // init flag 0x10
    BindingRegistry* mpBindings = nullptr; // init flag 0x80
    MouseDevice* mpMouse = nullptr; // not owned; null on this platform
};

extern InputDevices gInputDevices;

} // namespace Kiv::Input
