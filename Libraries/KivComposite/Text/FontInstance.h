#pragma once
// A face at a pixel size: the glyph table the text layout reads, shared by
// every set naming the same face at the same pixel size, and counted.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Text/Glyph.h"

#include <cstdint>

namespace Kiv::Composite {

struct FontFace;

// What the set that created an instance knew of it.
struct FontKey {
    uint16_t mPixelSize = 0;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
    float mLineAdvance = 0.0f;
    uint32_t mKind = 0; // the set's kind
};

struct FontInstance {
    static constexpr uint32_t kNoSlot = 0xffffffffu;

    // The slot of the glyph for the codepoint: from the table, else (for a
    // font-file face with font data) measured and appended. kNoSlot when
    // the face lacks the glyph or the table cannot grow.
    uint32_t glyphFor(uint32_t codepoint);
    // The record of a slot, or null outside the table.
    Glyph* glyphAt(uint32_t slot) { return slot < mGlyphs.count() ? &mGlyphs[slot] : nullptr; }

    FontFace* mpFace = nullptr;
    uint16_t mPixelSize = 0;
    FontKey mKey;
    Kiv::Base::Array<Glyph> mGlyphs;
    // The screen scale the glyph boxes were measured for.
    float mDisplayScale[2] = {1.0f, 1.0f};
    uint16_t mUseCount = 0;
};

} // namespace Kiv::Composite
