#pragma once
// The engine's key codes 0 to 105, their display names and short labels, and
// how the platform's keyboard usages (USB HID usage codes) map onto them.
#include <cstdint>

namespace Kiv::Input {

enum Key : uint32_t {
    KEY_A = 0, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_1 = 26, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_0 = 35,
    KEY_NUMPAD1 = 36, KEY_NUMPAD2, KEY_NUMPAD3, KEY_NUMPAD4, KEY_NUMPAD5, KEY_NUMPAD6,
    KEY_NUMPAD7, KEY_NUMPAD8, KEY_NUMPAD9,
    KEY_NUMPAD0 = 45,
    KEY_F1 = 46, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
    KEY_F11, KEY_F12, KEY_F13, KEY_F14, KEY_F15,
    KEY_ESCAPE = 61,
    KEY_TILDE = 62,
    KEY_TAB = 63,
    KEY_CAPSLOCK = 64,
    KEY_MINUS = 65,
    KEY_EQUALS = 66,
    KEY_BACKSPACE = 67,
    KEY_BACKSLASH = 68,
    KEY_APOSTROPHE = 69,
    KEY_SEMICOLON = 70,
    KEY_SLASH = 71,
    KEY_PERIOD = 72,
    KEY_COMMA = 73,
    KEY_RETURN = 74,
    KEY_SPACE = 75,
    KEY_LSHIFT = 76, KEY_RSHIFT = 77,
    KEY_LCONTROL = 78, KEY_RCONTROL = 79,
    KEY_LALT = 80, KEY_RALT = 81,
    KEY_LBRACKET = 82, KEY_RBRACKET = 83,
    KEY_INSERT = 84, KEY_DELETE = 85,
    KEY_HOME = 86, KEY_END = 87,
    KEY_PAGEUP = 88, KEY_PAGEDOWN = 89,
    KEY_LEFT = 90, KEY_RIGHT = 91, KEY_UP = 92, KEY_DOWN = 93,
    KEY_NUM_LOCK = 94,
    KEY_NUM_DIV = 95, KEY_NUM_MUL = 96, KEY_NUM_SUB = 97, KEY_NUM_ADD = 98,
    KEY_NUM_ENTER = 99,
    KEY_NUM_PERIOD = 100,
    KEY_SCROLL_LOCK = 101, KEY_SYSRQ = 102, KEY_BREAK = 103,
    KEY_COMMAND = 104,
    // 105 has a display name ("Key 102") but no enumerator.
};

// Codes below this have a display name.
constexpr uint32_t kKeyNameCount = 106;
// What an unmapped keyboard usage gives.
constexpr uint32_t kNoKey = 0xFFFFFFFFu;

// The display name; "" for codes at or above kKeyNameCount.
const char* getKeyName(uint32_t code);
// The short label ("A", "7", "F3", "-"); "" for keys without one and for
// codes above the table.
const char* keyLabel(uint32_t code);
// The key code of a keyboard usage, or kNoKey.
uint32_t keyFromHidUsage(uint32_t usage);

} // namespace Kiv::Input
