#pragma once
// A packed 32-bit colour: red in the low byte, then green, blue and alpha in
// the high byte. In memory (little-endian) that is the bytes red, green,
// blue, alpha, the order the scene graph's colours use. New colours are
// opaque black.
#include <cstdint>

namespace Kiv::Base {

struct Color {
    uint32_t mValue = 0xFF000000u;

    friend bool operator==(Color a, Color b) { return a.mValue == b.mValue; }
};

static_assert(sizeof(Color) == 4);

} // namespace Kiv::Base
