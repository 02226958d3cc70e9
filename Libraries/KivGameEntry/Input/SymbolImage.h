#pragma once
// The shared drawing step of every glyph and icon: a platform symbol image
// drawn as a white bitmap.
#include <cstdint>

namespace Kiv::Input {

// Draws the symbol of that name at point size 100, regular weight, medium
// scale; with fill, the name's ".fill" form is tried first. On success hands
// over width x height x 4 bytes of premultiplied RGBA, white with the
// symbol's coverage as alpha, allocated with memAllocArray (the caller frees
// it with memFreeArray). False, with nothing handed over, when the symbol
// does not exist.
bool renderSymbolImage(const char* name, bool fill, uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight);

} // namespace Kiv::Input
