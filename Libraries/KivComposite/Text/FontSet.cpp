/*
 * Looks characters up across a set's faces and returns references that combine an instance index
 * with a slot in that instance's table. The manager turns the index back into an instance, so
 * without one lookups find nothing. Both findGlyph and getKerning can add to tables as they
 * answer: the first through glyphFor, the second by keeping computed pairs.
 */
#include "KivComposite/Text/FontSet.h"

#include "KivComposite/Text/FontManager.h"

namespace Kiv::Composite {

bool FontFaceEntry::contains(uint32_t codepoint) const
{
    for (uint32_t i = 0; i < mRangeCount; ++i) {
        if (mRanges[i].mFirst <= codepoint && codepoint <= mRanges[i].mLast)
            return true;
    }
    return false;
}

GlyphRef FontSet::findGlyph(uint32_t codepoint)
{
    if (!mpManager)
        return kNoGlyph;
    for (uint32_t i = 0; i < mFaceCount; ++i) {
        FontFaceEntry& entry = mFaces[i];
        if (!entry.mpInstance || !entry.contains(codepoint))
            continue;
        // A covering face that lacks the glyph does not end the search; the next entry covering
        // the character is tried.
        const uint32_t slot = entry.mpInstance->glyphFor(codepoint);
        if (slot != FontInstance::kNoSlot)
            return makeGlyphRef(mpManager->getInstanceIndex(entry.mpInstance), uint16_t(slot));
    }
    return kNoGlyph;
}

uint16_t FontSet::findInstance(uint32_t codepoint) const
{
    if (!mpManager)
        return kNoFontIndex;
    for (uint32_t i = 0; i < mFaceCount; ++i) {
        // Unlike findGlyph, the first covering entry decides, even if its instance is null or its
        // face lacks the glyph.
        if (mFaces[i].contains(codepoint))
            return mFaces[i].mpInstance ? mpManager->getInstanceIndex(mFaces[i].mpInstance) : kNoFontIndex;
    }
    return kNoFontIndex;
}

Glyph* FontSet::getGlyph(GlyphRef ref)
{
    if (!mpManager || ref == kNoGlyph)
        return nullptr;
    FontInstance* instance = mpManager->getInstance(glyphInstance(ref));
    return instance ? instance->glyphAt(glyphSlot(ref)) : nullptr;
}

const Glyph* FontSet::getGlyph(GlyphRef ref) const
{
    return const_cast<FontSet*>(this)->getGlyph(ref);
}

float FontSet::getKerning(GlyphRef first, GlyphRef second)
{
    // Stored pairs come first, so an amount from the document wins over the font's own kerning.
    for (const KerningEntry& entry : mKerning) {
        if (entry.mFirst == first && entry.mSecond == second)
            return entry.mAmount;
    }
    // Kerning comes from one font's data at one size, so glyphs of different instances get 0.
    if ((mKind != kFontFileTable && mKind != kFontFileRanges) || !mpManager ||
        glyphInstance(first) != glyphInstance(second))
        return 0.0f;
    FontInstance* instance = mpManager->getInstance(glyphInstance(first));
    const Glyph* a = getGlyph(first);
    const Glyph* b = getGlyph(second);
    if (!instance || !a || !b || !instance->mpFace || !instance->mpFace->hasFontData())
        return 0.0f;
    const FontFace& face = *instance->mpFace;
    const uint32_t unitsPerEm = face.unitsPerEm();
    if (unitsPerEm == 0)
        return 0.0f;
    // The font's own glyph numbers, not the table slots: tables filled on
    // demand are not in glyph order.
    const int left = stbtt_FindGlyphIndex(&face.mFontInfo, int(a->mCodepoint));
    const int right = stbtt_FindGlyphIndex(&face.mFontInfo, int(b->mCodepoint));
    // The result is in font units: -100 at 32 pixels and 2048 units per em becomes -1.5625.
    const int units = stbtt_GetGlyphKernAdvance(&face.mFontInfo, left, right);
    // Scaled by the size the instance is used at, which for sets of several
    // faces need not be the set's own.
    const float amount = float(units) * float(instance->mPixelSize) / float(unitsPerEm);
    // Zero amounts are kept as well, which spares the font lookup the next time.
    mKerning.add(KerningEntry{first, second, amount});
    return amount;
}

Kiv::Rasterizer::Texture* FontSet::getBitmapTexture() const
{
    // 0x61 is "a", the sample character that picks the face. A valid index also implies a manager,
    // so the next line can use it unchecked.
    const uint16_t index = findInstance(0x61);
    FontInstance* instance = index == kNoFontIndex ? nullptr : mpManager->getInstance(index);
    return instance && instance->mpFace ? instance->mpFace->mpTexture : nullptr;
}

} // namespace Kiv::Composite
