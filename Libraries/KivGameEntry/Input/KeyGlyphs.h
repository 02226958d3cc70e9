#pragma once
// Keyboard icons and key glyphs drawn from the platform's symbol images;
// the keyboard device's renderDeviceIcon and renderKeyGlyph answer with
// these. Bitmaps as for renderSymbolImage.
#include <cstdint>

namespace Kiv::Input {

// CONTROL_SOURCE_KEYBOARD draws "keyboard", CONTROL_SOURCE_KEYBOARD_ARROWS
// "arrowkeys" from system version 17; any other icon gives false.
bool renderDeviceIcon(uint32_t icon, bool fill, uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight);
// The glyph of a key code; false for keys without one.
bool renderKeyGlyph(uint32_t key, bool fill, uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight);

} // namespace Kiv::Input
