#pragma once
// A face of the font system: a font file read whole and parsed in place, or
// a bitmap font whose glyphs sit in a texture. Faces are shared by the
// instances that use them and counted.
#include <stb/stb_truetype.h>

#include <cstdint>

namespace Kiv::Rasterizer {
struct Texture;
}

namespace Kiv::Composite {

enum FontKind : uint32_t {
    kFontBitmap = 0,     // glyphs in a texture, table from the document
    kFontFileTable = 1,  // font file, glyph table from the document
    kFontFileRanges = 2, // font file, glyphs found on demand
    kFontEmpty = 3,      // free slot or released
};

struct FontFace {
    uint32_t mKind = kFontEmpty;
    // The whole font file (kinds 1 and 2), owned by the face.
    uint8_t* mpFileData = nullptr;
    uint64_t mFileSize = 0;
    // The parser's record over the file data, set up at offset 0; valid
    // when mbFontInfo is set.
    stbtt_fontinfo mFontInfo = {};
    bool mbFontInfo = false;
    // The bitmap font's texture (kind 0), and whether the reduced-resolution
    // variant was asked for.
    Kiv::Rasterizer::Texture* mpTexture = nullptr;
    bool mbReducedTexture = false;
    // FNV-1a of the face's URL; 0 when free.
    uint32_t mNameHash = 0;
    uint16_t mUseCount = 0;

    // True when parsed font data is there to find glyphs in.
    bool hasFontData() const { return mpFileData && mbFontInfo; }
    // The font's units per em (its head table); 0 without font data.
    uint32_t unitsPerEm() const;
    // True for a face without texture; otherwise whether the text drawing
    // treats the texture's pixel format as plain coverage.
    bool testTextureFormat() const;
};

} // namespace Kiv::Composite
