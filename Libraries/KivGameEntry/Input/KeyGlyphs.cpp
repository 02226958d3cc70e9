/*
 * Turns key codes and icon numbers into symbol names and passes the names to renderSymbolImage
 * with the caller's outputs. A key takes two steps: baseKeyGlyph picks a name that suits any
 * system version, then refinedKeyGlyph may replace it on newer systems. A name that is still null
 * ends in false before any drawing, with the outputs untouched.
 */
#include "KivGameEntry/Input/KeyGlyphs.h"

#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/SymbolImage.h"
#include "Platform/GameController/SystemVersion.h"

#include <cstdio>

namespace Kiv::Input {

namespace {

// The glyph name of a key before any system-version refinement, or null.
// The return key shares the escape glyph.
const char* baseKeyGlyph(uint32_t key, char (&scratch)[16])
{
    // Relies on the letter codes running from 0 without gaps: code 2 gives "c.square". Those 8
    // characters and the terminator fit the 16 bytes. The result points into the caller's scratch,
    // so it lives no longer than that buffer.
    if (key <= KEY_Z) {
        std::snprintf(scratch, sizeof(scratch), "%c.square", char('a' + key));
        return scratch;
    }
    if ((key >= KEY_1 && key <= KEY_9) || (key >= KEY_NUMPAD1 && key <= KEY_NUMPAD9)) {
        // Both digit rows must be consecutive, and KEY_9 must lie below KEY_NUMPAD1 for this test
        // to tell them apart. KEY_NUMPAD1 + 2 gives 3; the zeros fall outside both ranges and are
        // handled in the switch.
        const uint32_t digit = key <= KEY_9 ? key - KEY_1 + 1 : key - KEY_NUMPAD1 + 1;
        std::snprintf(scratch, sizeof(scratch), "%c.square", char('0' + digit));
        return scratch;
    }
    switch (key) {
    case KEY_0:
    case KEY_NUMPAD0:
        return "0.square";
    case KEY_ESCAPE:
    case KEY_RETURN:
        return "escape";
    case KEY_TAB:
        return "arrow.right.to.line";
    case KEY_CAPSLOCK:
        return "capslock";
    case KEY_MINUS:
    case KEY_NUM_SUB:
        return "minus.square";
    case KEY_EQUALS:
        return "equal.square";
    case KEY_BACKSPACE:
        return "delete.left";
    case KEY_SPACE:
        return "minus.rectangle";
    case KEY_LSHIFT:
    case KEY_RSHIFT:
        return "shift";
    case KEY_LCONTROL:
    case KEY_RCONTROL:
        return "control";
    case KEY_LALT:
    case KEY_RALT:
        return "alt";
    case KEY_LEFT:
        return "arrow.left.square";
    case KEY_RIGHT:
        return "arrow.right.square";
    case KEY_UP:
        return "arrow.up.square";
    case KEY_DOWN:
        return "arrow.down.square";
    case KEY_NUM_DIV:
        return "divide.square";
    case KEY_NUM_MUL:
        return "multiply.square";
    case KEY_NUM_ADD:
        return "plus.square";
    default:
        return nullptr;
    }
}

// Newer systems have better symbols for a few keys.
const char* refinedKeyGlyph(uint32_t key, const char* name)
{
    using Kiv::Platform::isSystemVersionAtLeast;
    // The command key has no base glyph, so name arrives here as null and the key can be drawn
    // only from version 14.
    if (isSystemVersionAtLeast(14) && key == KEY_COMMAND)
        name = "command.square";
    // The version tests add up rather than exclude each other: on 17 the changes of 14, 15 and 16
    // apply too. Each test touches different keys, so none overrides another.
    if (isSystemVersionAtLeast(15)) {
        if (key == KEY_BACKSPACE)
            name = "delete.backward";
        else if (key == KEY_TAB)
            name = "arrow.right.to.line.compact";
    }
    if (isSystemVersionAtLeast(16) && key == KEY_SPACE)
        name = "space";
    if (isSystemVersionAtLeast(17)) {
        if (key == KEY_LEFT)
            name = "arrowkeys.left.filled";
        else if (key == KEY_RIGHT)
            name = "arrowkeys.right.filled";
        else if (key == KEY_UP)
            name = "arrowkeys.up.filled";
        else if (key == KEY_DOWN)
            name = "arrowkeys.down.filled";
    }
    return name;
}

} // namespace

bool renderDeviceIcon(uint32_t icon, bool fill, uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight)
{
    const char* name = nullptr;
    if (icon == CONTROL_SOURCE_KEYBOARD)
        name = "keyboard";
    else if (icon == CONTROL_SOURCE_KEYBOARD_ARROWS && Kiv::Platform::isSystemVersionAtLeast(17))
        name = "arrowkeys";
    if (!name)
        return false;
    return renderSymbolImage(name, fill, outPixels, outWidth, outHeight);
}

bool renderKeyGlyph(uint32_t key, bool fill, uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight)
{
    // Has to outlive the renderSymbolImage call, because name may point into it.
    char scratch[16];
    const char* name = refinedKeyGlyph(key, baseKeyGlyph(key, scratch));
    if (!name)
        return false;
    return renderSymbolImage(name, fill, outPixels, outWidth, outHeight);
}

} // namespace Kiv::Input
