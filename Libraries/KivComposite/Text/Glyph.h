#pragma once
// Glyph references, glyph records and kerning entries of the font system.
#include <cstdint>

namespace Kiv::Composite {

// A glyph: the font instance's index in the manager in bits 0-15, the
// glyph's slot in that instance's glyph table in bits 16-31.
using GlyphRef = uint32_t;

constexpr GlyphRef kNoGlyph = 0xffffffffu;
// No font set (set indexes are 0..63).
constexpr uint8_t kNoFontSet = 255;
// No face or instance.
constexpr uint16_t kNoFontIndex = 0xffff;

constexpr uint16_t glyphInstance(GlyphRef ref) { return uint16_t(ref & 0xffffu); }
constexpr uint16_t glyphSlot(GlyphRef ref) { return uint16_t(ref >> 16); }
constexpr GlyphRef makeGlyphRef(uint16_t instance, uint16_t slot) { return GlyphRef(slot) << 16 | instance; }

// One glyph of an instance, in the instance's units (pixels at its pixel
// size, before the display scale).
struct Glyph {
    uint32_t mCodepoint = 0;
    float mAdvance = 0.0f;
    // From the pen position to the box's left edge, and from the baseline up
    // to its top edge.
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    // The glyph's rectangle in its texture, 0..1; 0 until placed.
    float mLeft = 0.0f;
    float mTop = 0.0f;
    float mRight = 0.0f;
    float mBottom = 0.0f;
};

// The amount added to the advance between two glyphs of a set.
struct KerningEntry {
    GlyphRef mFirst = kNoGlyph;
    GlyphRef mSecond = kNoGlyph;
    float mAmount = 0.0f;
};

} // namespace Kiv::Composite
