/*
 * Finds glyphs in an instance's table and, for font files, measures a missing one on first use and
 * appends it, so a slot number is simply the order of arrival. Boxes are rounded outward to whole
 * screen pixels, then stored in unscaled layout units.
 */
#include "KivComposite/Text/FontInstance.h"

#include "KivComposite/Text/FontFace.h"

#include <cmath>

namespace Kiv::Composite {

namespace {

// A usable screen scale: a side that is not a positive number counts as 1.
float usableScale(float scale)
{
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

} // namespace

uint32_t FontInstance::glyphFor(uint32_t codepoint)
{
    for (uint32_t slot = 0; slot < mGlyphs.count(); ++slot) {
        if (mGlyphs[slot].mCodepoint == codepoint)
            return slot;
    }
    if (!mpFace || mpFace->mKind == kFontBitmap || mpFace->mKind == kFontEmpty || !mpFace->hasFontData())
        return kNoSlot;
    // Slots must fit the upper half of a glyph reference.
    if (mGlyphs.count() > 0xffffu)
        return kNoSlot;
    const stbtt_fontinfo& info = mpFace->mFontInfo;
    const int index = stbtt_FindGlyphIndex(&info, int(codepoint));
    const uint32_t unitsPerEm = mpFace->unitsPerEm();
    // Index 0 is the parser's answer for a character the font lacks. Nothing is stored for it, so
    // FontSet::findGlyph can go on to the next face.
    if (index == 0 || unitsPerEm == 0)
        return kNoSlot;

    const float k = float(mPixelSize) / float(unitsPerEm);
    const float sx = usableScale(mDisplayScale[0]);
    const float sy = usableScale(mDisplayScale[1]);
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, 1.0f, 1.0f, &x0, &y0, &x1, &y1);

    Glyph glyph;
    glyph.mCodepoint = codepoint;
    glyph.mAdvance = k * float(advance);
    // At 32 pixels, 2048 units per em and a scale of 2, x0 = 100 gives 3.125, floored to 3, so
    // left is 1.5. With x1 = 1000 the right edge is 31.25, raised to 32 plus 1, or 16.5, and the
    // width is 15.
    const float left = std::floor(sx * k * float(x0)) / sx;
    const float top = std::floor(sy * k * float(y0)) / sy;
    glyph.mOffsetX = left;
    // The parser's y axis points down, so a top above the baseline is negative and is stored here
    // as a positive offset.
    glyph.mOffsetY = -top;
    glyph.mWidth = (std::ceil(sx * k * float(x1)) + 1.0f) / sx - left;
    glyph.mHeight = (std::ceil(sy * k * float(y1)) + 1.0f) / sy - top;
    const uint32_t slot = mGlyphs.count();
    return mGlyphs.add(glyph) ? slot : kNoSlot;
}

} // namespace Kiv::Composite
