#pragma once
// The input system's shared numbers: buttons, axes, sticks, mouse buttons,
// icon sources, the input kinds, and the listener record.
#include "KivBase/Events/Delegate.h"

#include <cstdint>

namespace Kiv::Input {

// Button numbers of a pad; bit n of a pad's button word is button n.
// The two logical buttons stand for the accept and back roles and are
// resolved to face buttons before any lookup (resolveGamepadButton).
enum GamepadButton : uint32_t {
    GAMEPAD_BUTTON_LEFT = 0,
    GAMEPAD_BUTTON_TOP = 1,
    GAMEPAD_BUTTON_RIGHT = 2,
    GAMEPAD_BUTTON_BOTTOM = 3,
    GAMEPAD_BUTTON_D_UP = 4,
    GAMEPAD_BUTTON_D_RIGHT = 5,
    GAMEPAD_BUTTON_D_DOWN = 6,
    GAMEPAD_BUTTON_D_LEFT = 7,
    GAMEPAD_BUTTON_RBUMP = 8,
    GAMEPAD_BUTTON_LBUMP = 9,
    GAMEPAD_BUTTON_RTHUMB = 10,
    GAMEPAD_BUTTON_LTHUMB = 11,
    GAMEPAD_BUTTON_VENDOR = 12,    // home button; never read into the button bits here
    GAMEPAD_BUTTON_OPT_RIGHT = 13, // menu
    GAMEPAD_BUTTON_OPT_LEFT = 14,  // options
    GAMEPAD_LOGICAL_BUTTON_OK = 17,
    GAMEPAD_LOGICAL_BUTTON_BACK = 18,
};

// Axis numbers of a pad. Stick y grows downwards; sticks are -1..1,
// triggers 0..1. The bumper axes are not filled on this platform.
enum GamepadAxis : uint32_t {
    GAMEPAD_AXIS_RTHUMB_X = 0,
    GAMEPAD_AXIS_RTHUMB_Y = 1,
    GAMEPAD_AXIS_LTHUMB_X = 2,
    GAMEPAD_AXIS_LTHUMB_Y = 3,
    GAMEPAD_AXIS_RTRIG = 4,
    GAMEPAD_AXIS_LTRIG = 5,
    GAMEPAD_AXIS_LBUMP = 6,
    GAMEPAD_AXIS_RBUMP = 7,
    GAMEPAD_AXIS_MAX = 8,
};

enum GamepadJoystick : uint32_t {
    GAMEPAD_JOYSTICK_LEFT = 0,
    GAMEPAD_JOYSTICK_RIGHT = 1,
};

enum MouseButton : uint32_t {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_RIGHT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
    MOUSE_BUTTON_MAX = 3,
};

// Icons drawn by the device icon operations.
enum ControlSource : uint32_t {
    CONTROL_SOURCE_GAMEPAD = 0,
    CONTROL_SOURCE_GAMEPAD_DPAD = 1,
    CONTROL_SOURCE_GAMEPAD_BUTTONS = 2,
    CONTROL_SOURCE_KEYBOARD = 3,
    CONTROL_SOURCE_KEYBOARD_ARROWS = 4,
    CONTROL_SOURCE_MOUSE = 5,
    CONTROL_SOURCE_MAX = 6,
};

// Kinds of device that had input; a bit set held in 16 bits.
enum InputKind : uint16_t {
    INPUT_KIND_GAMEPAD = 1,
    INPUT_KIND_KEYBOARD = 2,
    INPUT_KIND_MOUSE = 4,
    INPUT_KIND_TOUCH = 8,
};

// Pad slots 0..7 are real pads; these two slot values mean any pad and none.
constexpr uint32_t kPadSlotCount = 8;
constexpr uint32_t kAnyPad = 254;
constexpr uint32_t kNoPad = 255;

// A listener: the engine's three-word delegate. The input system calls it
// with its own address, then the operation's arguments (unused ones null).
using Callback = Kiv::Base::Delegate;

} // namespace Kiv::Input
