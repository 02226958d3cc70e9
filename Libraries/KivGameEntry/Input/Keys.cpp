/*
 * Holds the tables behind the key codes: display names, short labels and the map from keyboard
 * usages to codes. Names are a plain array indexed by code, labels are built at the first request,
 * and the usage map is computed at compile time. The tables all depend on the numeric values in
 * the Key enum, so moving a code means changing the name order and the label arithmetic too.
 * Lookups outside a table give an empty string or kNoKey.
 */
#include "KivGameEntry/Input/Keys.h"

#include <array>
#include <cstdio>

namespace Kiv::Input {

namespace {

// Indexed by key code, so the order must follow the Key enum exactly: "Escape" sits at 61 and
// "Command" at 104. The last entry, 105, has no enumerator.
const char* const kKeyNames[kKeyNameCount] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "Number Pad 1", "Number Pad 2", "Number Pad 3", "Number Pad 4", "Number Pad 5",
    "Number Pad 6", "Number Pad 7", "Number Pad 8", "Number Pad 9", "Number Pad 0",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15",
    "Escape", "Tilde", "Tab", "Caps Lock", "Minus", "Equals", "Back Space", "Back Slash",
    "Apostrophe", "Semi Colon", "Slash", "Period", "Comma", "Return", "Space",
    "Left Shift", "Right Shift", "Left Control", "Right Control", "Left ALT", "Right ALT",
    "Left Bracket", "Right Bracket", "Insert", "Delete", "Home", "End", "Page Up", "Page Down",
    "Left", "Right", "Up", "Down", "Num Lock",
    "Number Pad Divide", "Number Pad Multiply", "Number Pad Subtract", "Number Pad Add",
    "Number Enter", "Number Pad Period", "Scroll Lock", "Sys Rq", "Break", "Command",
    "Key 102",
};

// Labels are at most three characters ("F12").
using LabelTable = std::array<std::array<char, 4>, kKeyNameCount>;

// Codes without a case, such as KEY_SPACE, give the terminator, which leaves their label an empty
// string.
char punctuationLabel(uint32_t code) {
    switch (code) {
    case KEY_TILDE: return '`';
    case KEY_MINUS: return '-';
    case KEY_EQUALS: return '=';
    case KEY_BACKSLASH: return '\\';
    case KEY_APOSTROPHE: return '\'';
    case KEY_SEMICOLON: return ';';
    case KEY_SLASH: return '/';
    case KEY_PERIOD: return '.';
    case KEY_COMMA: return ',';
    case KEY_LBRACKET: return '[';
    case KEY_RBRACKET: return ']';
    case KEY_NUM_DIV: return '/';
    case KEY_NUM_MUL: return '*';
    case KEY_NUM_SUB: return '-';
    case KEY_NUM_ADD: return '+';
    case KEY_NUM_PERIOD: return '.';
    default: return '\0';
    }
}

LabelTable buildLabels() {
    // Zero-filling terminates the labels, since most branches below write just the first
    // character.
    LabelTable table{};
    for (uint32_t code = 0; code < kKeyNameCount; ++code) {
        char* label = table[code].data();
        if (code <= KEY_Z) {
            label[0] = static_cast<char>('A' + code);
        } else if (code >= KEY_1 && code <= KEY_9) {
            // KEY_1 is 26, so 26 - 25 gives '1' and KEY_9 (34) gives '9'. Zero follows nine in the
            // codes and needs its own branch below.
            label[0] = static_cast<char>('0' + (code - 25));
        } else if (code >= KEY_NUMPAD1 && code <= KEY_NUMPAD9) {
            // KEY_NUMPAD1 is 36, so 36 - 35 gives '1'; the pad digits share their labels with the
            // main row.
            label[0] = static_cast<char>('0' + (code - 35));
        } else if (code == KEY_0 || code == KEY_NUMPAD0) {
            label[0] = '0';
        } else if (code >= KEY_F1 && code <= KEY_F12) {
            // KEY_F1 is 46, giving "F1"; KEY_F12 is 57, giving "F12", which with its terminator
            // fills the four bytes. F13 to F15 fall to the last branch and stay empty.
            std::snprintf(label, table[code].size(), "F%u", static_cast<unsigned>(code - 45));
        } else {
            label[0] = punctuationLabel(code);
        }
    }
    return table;
}

// Built once, at the first call, and kept until the program ends, so the pointers keyLabel hands
// out stay valid between calls.
const LabelTable& labels() {
    static const LabelTable sLabels = buildLabels();
    return sLabels;
}

// Usage -> code + 1 (0: no key), for the usages of the keyboard page up to
// the right command key (231).
constexpr uint32_t kUsageCount = 232;

constexpr std::array<uint8_t, kUsageCount> buildUsageMap() {
    std::array<uint8_t, kUsageCount> map{};
    // Storing code + 1 keeps 0 free to mean "no key", because KEY_A is itself 0. The highest code
    // put here, KEY_COMMAND, is stored as 105 and fits the byte.
    auto put = [&map](uint32_t usage, uint32_t code) { map[usage] = static_cast<uint8_t>(code + 1); };
    for (uint32_t i = 0; i < 26; ++i) {
        put(4 + i, KEY_A + i);
    }
    for (uint32_t i = 0; i < 9; ++i) {
        // Both digit runs are ordered 1 to 9 with zero last, in the usages as in the codes, so the
        // zeros are put separately after the loop.
        put(30 + i, KEY_1 + i);
        put(89 + i, KEY_NUMPAD1 + i);
    }
    put(39, KEY_0);
    put(98, KEY_NUMPAD0);
    for (uint32_t i = 0; i < 12; ++i) {
        put(58 + i, KEY_F1 + i);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        put(104 + i, KEY_F13 + i);
    }
    put(41, KEY_ESCAPE);
    put(53, KEY_TILDE);
    put(43, KEY_TAB);
    put(57, KEY_CAPSLOCK);
    put(45, KEY_MINUS);
    put(46, KEY_EQUALS);
    put(42, KEY_BACKSPACE);
    put(49, KEY_BACKSLASH);
    put(52, KEY_APOSTROPHE);
    put(51, KEY_SEMICOLON);
    put(56, KEY_SLASH);
    put(55, KEY_PERIOD);
    put(54, KEY_COMMA);
    put(40, KEY_RETURN);
    // Usages 40 and 158 both give KEY_RETURN, while the number pad's enter, 88, has its own code.
    put(158, KEY_RETURN);
    put(44, KEY_SPACE);
    put(225, KEY_LSHIFT);
    put(229, KEY_RSHIFT);
    put(224, KEY_LCONTROL);
    put(228, KEY_RCONTROL);
    put(226, KEY_LALT);
    put(230, KEY_RALT);
    put(47, KEY_LBRACKET);
    put(48, KEY_RBRACKET);
    put(76, KEY_DELETE);
    put(74, KEY_HOME);
    put(77, KEY_END);
    put(75, KEY_PAGEUP);
    put(78, KEY_PAGEDOWN);
    put(80, KEY_LEFT);
    put(79, KEY_RIGHT);
    put(82, KEY_UP);
    put(81, KEY_DOWN);
    put(84, KEY_NUM_DIV);
    put(85, KEY_NUM_MUL);
    put(86, KEY_NUM_SUB);
    put(87, KEY_NUM_ADD);
    put(88, KEY_NUM_ENTER);
    put(99, KEY_NUM_PERIOD);
    // The left and right command keys share one code, so a caller can't tell them apart, unlike
    // shift, control and alt.
    put(227, KEY_COMMAND);
    put(231, KEY_COMMAND);
    return map;
}

constexpr std::array<uint8_t, kUsageCount> kUsageMap = buildUsageMap();

} // namespace

const char* getKeyName(uint32_t code) {
    return code < kKeyNameCount ? kKeyNames[code] : "";
}

const char* keyLabel(uint32_t code) {
    return code < kKeyNameCount ? labels()[code].data() : "";
}

// Usage 4 holds 1 in the map and returns 0, KEY_A. The size test must come first, as it guards the
// lookup beside it.
uint32_t keyFromHidUsage(uint32_t usage) {
    if (usage >= kUsageCount || kUsageMap[usage] == 0) {
        return kNoKey;
    }
    return kUsageMap[usage] - 1u;
}

} // namespace Kiv::Input
