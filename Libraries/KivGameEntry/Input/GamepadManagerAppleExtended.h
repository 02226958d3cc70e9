#pragma once
// The pad device the input system creates: reads the buttons of the
// extended gamepad profile and draws controller icons and the glyphs of
// buttons and axes from the platform's symbol images.
#include "KivGameEntry/Input/GamepadManagerApple.h"

namespace Kiv::Input {

class GamepadManagerAppleExtended : public GamepadManagerApple {
public:
    // Icons: "gamecontroller", and from system version 14 "dpad" and
    // "circle.grid.cross"; the pad argument is not used.
    bool renderControllerIcon(uint32_t icon, uint32_t pad, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                              uint32_t* outHeight) override;
    // `controller` is an index into the platform's controller list, or
    // kAnyPad for the current (else the first) controller with a profile.
    bool renderButtonGlyph(uint32_t button, uint32_t controller, bool fill, uint8_t** outPixels,
                           uint32_t* outWidth, uint32_t* outHeight) override;
    bool renderAxisGlyph(uint32_t axis, uint32_t controller, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                         uint32_t* outHeight) override;

    uint16_t readButtons(const Kiv::Platform::GCExtendedGamepadValues& profile) override;
};

} // namespace Kiv::Input
