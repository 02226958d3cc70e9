/*
 * Translates between the platform's game controller elements and the game's own button and axis
 * numbers, through fixed tables. Reading buttons walks one table and builds a bit mask from a
 * profile the caller passes in. Drawing goes the other way: a number is range-checked, a
 * controller with an extended profile is picked, that controller is asked for a symbol name, and
 * the name goes to the shared symbol renderer. Buttons have built-in fallback names while axes
 * have none, so an axis glyph can fail where a button glyph still succeeds. Nothing is kept
 * between calls.
 */
#include "KivGameEntry/Input/GamepadManagerAppleExtended.h"

#include "KivGameEntry/Input/SymbolImage.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameController/SystemVersion.h"
#include "Platform/GameController/VirtualController.h"

#include <cstring>
#include <string>

namespace Kiv::Input {

namespace {

using Kiv::Platform::ControllerRef;
using Kiv::Platform::GCElement;

// Button bits of the pressable profile elements; the home button sets none.
const struct {
    GCElement mElement;
    // A bit position, not a mask: readButtons shifts 1 by it.
    uint32_t mButton;
} kButtonElements[] = {
    {Kiv::Platform::kElementButtonA, GAMEPAD_BUTTON_BOTTOM},
    {Kiv::Platform::kElementButtonB, GAMEPAD_BUTTON_RIGHT},
    {Kiv::Platform::kElementButtonX, GAMEPAD_BUTTON_LEFT},
    {Kiv::Platform::kElementButtonY, GAMEPAD_BUTTON_TOP},
    {Kiv::Platform::kElementLeftShoulder, GAMEPAD_BUTTON_LBUMP},
    {Kiv::Platform::kElementRightShoulder, GAMEPAD_BUTTON_RBUMP},
    {Kiv::Platform::kElementLeftThumbstickButton, GAMEPAD_BUTTON_LTHUMB},
    {Kiv::Platform::kElementRightThumbstickButton, GAMEPAD_BUTTON_RTHUMB},
    {Kiv::Platform::kElementButtonOptions, GAMEPAD_BUTTON_OPT_LEFT},
    {Kiv::Platform::kElementButtonMenu, GAMEPAD_BUTTON_OPT_RIGHT},
    {Kiv::Platform::kElementDpadUp, GAMEPAD_BUTTON_D_UP},
    {Kiv::Platform::kElementDpadDown, GAMEPAD_BUTTON_D_DOWN},
    {Kiv::Platform::kElementDpadLeft, GAMEPAD_BUTTON_D_LEFT},
    {Kiv::Platform::kElementDpadRight, GAMEPAD_BUTTON_D_RIGHT},
};

// Glyph buttons 0..15 (15 is the left stick itself) and their elements.
constexpr uint32_t kGlyphButtonCount = 16;
// Indexed directly by button number, as is kFallbackGlyphs, so the two tables must keep the same
// row order. Row 0, for example, is button X here and "square" or "x.circle" there.
const GCElement kGlyphElements[kGlyphButtonCount] = {
    Kiv::Platform::kElementButtonX,
    Kiv::Platform::kElementButtonY,
    Kiv::Platform::kElementButtonB,
    Kiv::Platform::kElementButtonA,
    Kiv::Platform::kElementDpadUp,
    Kiv::Platform::kElementDpadRight,
    Kiv::Platform::kElementDpadDown,
    Kiv::Platform::kElementDpadLeft,
    Kiv::Platform::kElementRightShoulder,
    Kiv::Platform::kElementLeftShoulder,
    Kiv::Platform::kElementRightThumbstickButton,
    Kiv::Platform::kElementLeftThumbstickButton,
    Kiv::Platform::kElementButtonHome,
    Kiv::Platform::kElementButtonMenu,
    Kiv::Platform::kElementButtonOptions,
    Kiv::Platform::kElementLeftThumbstick,
};

// Names used when the platform gives an element none: the first column for
// PlayStation pads, the second for any other.
const char* const kFallbackGlyphs[kGlyphButtonCount][2] = {
    {"square", "x.circle"},
    {"triangle", "y.circle"},
    {"circle", "b.circle"},
    {"xmark", "a.circle"},
    {"chevron.up.square.fill", "chevron.up.square.fill"},
    {"chevron.right.square.fill", "chevron.right.square.fill"},
    {"chevron.down.square.fill", "chevron.down.square.fill"},
    {"chevron.left.square.fill", "chevron.left.square.fill"},
    {"r.square", "r.square"},
    {"l.square", "l.square"},
    {"r.circle.fill", "r.circle.fill"},
    {"l.circle.fill", "l.circle.fill"},
    {"circle.fill", "circle.fill"},
    {"line.horizontal.3", "line.horizontal.3"},
    {"square.on.square", "square.on.square"},
    {"l.circle", "l.circle"},
};

// The elements behind axes 0..7.
const GCElement kAxisElements[GAMEPAD_AXIS_MAX] = {
    Kiv::Platform::kElementRightThumbstick,
    Kiv::Platform::kElementRightThumbstick,
    Kiv::Platform::kElementLeftThumbstick,
    Kiv::Platform::kElementLeftThumbstick,
    Kiv::Platform::kElementRightTrigger,
    Kiv::Platform::kElementLeftTrigger,
    Kiv::Platform::kElementLeftShoulder,
    Kiv::Platform::kElementRightShoulder,
};

bool startsWith(const std::string& text, const char* prefix)
{
    // The comparison covers at most as many characters as the prefix has. A text shorter than the
    // prefix, including an empty one, compares unequal and gives false.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The controller whose profile a glyph is drawn from, or null.
ControllerRef findGlyphController(uint32_t index)
{
    // An explicit index is final: if that controller is missing or has no extended profile the
    // answer is null, and no other controller is tried.
    if (index != kAnyPad) {
        ControllerRef controller = Kiv::Platform::controllerAtIndex(index);
        return controller && controller->hasExtendedGamepad() ? controller : nullptr;
    }
    // The current controller is consulted only from system version 14. Below that, or when the
    // current one has no extended profile, the search falls through to the list.
    if (Kiv::Platform::isSystemVersionAtLeast(14)) {
        ControllerRef current = Kiv::Platform::currentController();
        if (current && current->hasExtendedGamepad())
            return current;
    }
    std::vector<ControllerRef> controllers;
    Kiv::Platform::copyControllers(controllers);
    // List order decides here: the first controller with an extended profile wins.
    for (const ControllerRef& controller : controllers) {
        if (controller->hasExtendedGamepad())
            return controller;
    }
    return nullptr;
}

} // namespace

uint16_t GamepadManagerAppleExtended::readButtons(const Kiv::Platform::GCExtendedGamepadValues& profile)
{
    // Starts from zero on each call, so a released element simply leaves its bit clear. The result
    // has 16 bits, and the cast in the loop would drop any button number above 15.
    uint16_t buttons = 0;
    for (const auto& entry : kButtonElements) {
        if (profile.isPressed(entry.mElement))
            buttons = static_cast<uint16_t>(buttons | (1u << entry.mButton));
    }
    return buttons;
}

bool GamepadManagerAppleExtended::renderControllerIcon(uint32_t icon, uint32_t, bool fill, uint8_t** outPixels,
                                                       uint32_t* outWidth, uint32_t* outHeight)
{
    const char* name = nullptr;
    // Only the plain gamepad icon is available on every system version; the other two leave the
    // name null below version 14. No controller is looked up, so the icons can be drawn with none
    // connected.
    if (icon == CONTROL_SOURCE_GAMEPAD)
        name = "gamecontroller";
    else if (icon == CONTROL_SOURCE_GAMEPAD_DPAD && Kiv::Platform::isSystemVersionAtLeast(14))
        name = "dpad";
    else if (icon == CONTROL_SOURCE_GAMEPAD_BUTTONS && Kiv::Platform::isSystemVersionAtLeast(14))
        name = "circle.grid.cross";
    // An unknown icon, or one the system is too old for, returns false with the output pointers
    // untouched.
    if (!name)
        return false;
    return renderSymbolImage(name, fill, outPixels, outWidth, outHeight);
}

bool GamepadManagerAppleExtended::renderButtonGlyph(uint32_t button, uint32_t controller, bool fill,
                                                    uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight)
{
    ControllerRef pad = findGlyphController(controller);
    // Both tables below are indexed by the button without another check, so the range test has to
    // come first. A missing controller fails as well, even though the fallback names alone could
    // be drawn, because the vendor name picks the column.
    if (!pad || button >= kGlyphButtonCount)
        return false;

    std::string name;
    if (button == GAMEPAD_BUTTON_VENDOR && Kiv::Platform::isSystemVersionAtLeast(15))
        name = pad->symbolName(Kiv::Platform::kElementButtonHome);
    if (Kiv::Platform::isSystemVersionAtLeast(14))
        name = pad->symbolName(kGlyphElements[button]);

    // A copy, because only the fallback path may override the caller's choice. A name supplied by
    // the platform is drawn with the fill that was asked for.
    bool drawFill = fill;
    // Reached below system version 14, where no name is requested, and on later versions when the
    // controller returns an empty one.
    if (name.empty()) {
        const std::string& vendor = pad->vendorName();
        const bool playStation = startsWith(vendor, "DUALSHOCK") || startsWith(vendor, "DUALSENSE");
        // Button 3, for example, becomes "xmark" from column 0 or "a.circle" from column 1.
        name = kFallbackGlyphs[button][playStation ? 0 : 1];
        if (playStation && button <= GAMEPAD_BUTTON_BOTTOM)
            drawFill = false; // PlayStation face buttons are drawn as outlines
    }
    return renderSymbolImage(name.c_str(), drawFill, outPixels, outWidth, outHeight);
}

bool GamepadManagerAppleExtended::renderAxisGlyph(uint32_t axis, uint32_t controller, bool fill,
                                                  uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight)
{
    // Axes have no fallback names, so below version 14 there is nothing to draw. The range test
    // also guards the read of kAxisElements.
    if (!Kiv::Platform::isSystemVersionAtLeast(14) || axis >= GAMEPAD_AXIS_MAX)
        return false;
    ControllerRef pad = findGlyphController(controller);
    if (!pad)
        return false;
    // Both axes of a stick share one element, so axes 0 and 1 give the same right thumbstick
    // glyph, and 2 and 3 the same left one.
    const std::string name = pad->symbolName(kAxisElements[axis]);
    if (name.empty())
        return false;
    return renderSymbolImage(name.c_str(), fill, outPixels, outWidth, outHeight);
}

} // namespace Kiv::Input
