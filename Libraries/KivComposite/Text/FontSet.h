#pragma once
// A font set: one loaded ".font" document. It names up to 16 faces, each at
// a pixel size and for up to 16 character ranges; a character is looked up
// in the faces in order, so later faces serve as fallbacks.
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Text/Glyph.h"

#include <cstdint>

namespace Kiv::Rasterizer {
struct Texture;
}

namespace Kiv::Composite {

class FontManager;
struct FontInstance;

// Inclusive.
struct FontRange {
    uint32_t mFirst = 0;
    uint32_t mLast = 0;
};

struct FontFaceEntry {
    static constexpr uint32_t kMaxRanges = 16;

    bool contains(uint32_t codepoint) const;

    uint32_t mRangeCount = 0;
    FontRange mRanges[kMaxRanges];
    FontInstance* mpInstance = nullptr;
};

class FontSet {
public:
    static constexpr uint32_t kMaxFaces = 16;

    // The glyph for the character from the first face entry that covers it
    // and has it; kNoGlyph when none does.
    GlyphRef findGlyph(uint32_t codepoint);
    // The index of the instance of the first entry covering the character,
    // or kNoFontIndex.
    uint16_t findInstance(uint32_t codepoint) const;
    // The record of a reference, or null when it names no glyph.
    Glyph* getGlyph(GlyphRef ref);
    const Glyph* getGlyph(GlyphRef ref) const;
    // The amount added between the two glyphs: a stored pair, else (for
    // font-file sets and glyphs of one instance) the font's kerning, which is
    // then kept; otherwise 0.
    float getKerning(GlyphRef first, GlyphRef second);
    // For a bitmap-font set, the texture of the face covering "a"; null
    // when none covers it or it has no texture.
    Kiv::Rasterizer::Texture* getBitmapTexture() const;

    // The slot: the document name, its hash (0 when free) and the users.
    Kiv::Base::String mName;
    uint32_t mNameHash = 0;
    uint16_t mUseCount = 0;

    Kiv::Base::Array<KerningEntry> mKerning;
    uint32_t mFaceCount = 0;
    FontFaceEntry mFaces[kMaxFaces];
    uint16_t mPixelSize = 0;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
    float mLineAdvance = 0.0f;
    // The largest advance and width among "0" to "9".
    float mWidestDigitAdvance = 0.0f;
    float mWidestDigitWidth = 0.0f;
    uint32_t mKind = 0;
    FontManager* mpManager = nullptr;
    // New at every load, so that text notices a reload.
    uint32_t mVersion = 0;
};

} // namespace Kiv::Composite
