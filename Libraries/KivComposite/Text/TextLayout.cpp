/*
 * Turns a string into positioned glyph records and later into textured triangles. Setters only
 * store values and mark the layout dirty; update, which the measuring, caret and drawing calls run
 * first, reshapes when the layout is dirty or the font set's version has changed. Reshaping reads
 * markup, picks glyphs and places them along a pen; with word wrap on, the records are then broken
 * into lines, aligned and measured, in that order. Glyphs of font files are requested from the
 * glyph atlas, which fills in the texture coordinates that emitGlyphs reads.
 */
#include "KivComposite/Text/TextLayout.h"

#include "KivBase/Loc/Language.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/TextParse.h"
#include "KivComposite/Text/FontFace.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/FontSet.h"
#include "KivComposite/Text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kiv::Composite {

namespace {

constexpr uint32_t kLineBreak = 0x000A;
constexpr uint32_t kSpace = 0x0020;
constexpr uint32_t kZeroWidthSpace = 0x200B;
// Drawn in place of a character the font set has no glyph for.
constexpr uint32_t kReplacement = 0x25A1;
constexpr uint32_t kMask = 0x002A;
constexpr uint32_t kEscape = 0x005C;
constexpr uint32_t kOpenBrace = 0x007B;
constexpr uint32_t kCloseBrace = 0x007D;
// Opaque black in the byte order of packColor.
constexpr uint32_t kLineBreakColor = 0xFF000000u;
// Arabic.
constexpr int32_t kRightToLeftLanguage = 0;

// Characters that may not begin a line, ascending.
constexpr uint16_t kNoStart[] = {
    0x0020, 0x0021, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x00BB, 0x2010, 0x2013, 0x2019, 0x201D,
    0x203C, 0x2047, 0x2048, 0x2049, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017,
    0x3019, 0x301C, 0x301F, 0x303B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
    0x3095, 0x3096, 0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5,
    0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF5D, 0xFF60,
};

// Coloured records carry the markup bit in mCharacter, so comparisons with a character go through
// here; a direct one would fail for coloured text.
uint32_t characterOf(const TextGlyph& glyph) { return glyph.mCharacter & ~kTextMarkupBit; }

bool isDigit(uint32_t character) { return character >= '0' && character <= '9'; }

// Red is in the lowest byte and alpha in the highest: opaque red gives 0xFF0000FF. emitGlyphs
// relies on alpha being in bits 24-31.
uint32_t packColor(const Kiv::Base::Rgba8& colour)
{
    return uint32_t(colour.red) | uint32_t(colour.green) << 8 | uint32_t(colour.blue) << 16 |
           uint32_t(colour.alpha) << 24;
}

// FontSet::getGlyph for a run of references, with the instance of the last
// one kept.
struct GlyphLookup {
    // Holds a bare instance pointer between calls, so a lookup is meant for one loop during which
    // the manager's instances stay put.
    explicit GlyphLookup(const FontSet& set) : mpManager(set.mpManager) {}
    const Glyph* get(GlyphRef ref)
    {
        if (ref == kNoGlyph || !mpManager)
            return nullptr;
        const uint16_t index = glyphInstance(ref);
        // Neighbouring glyphs mostly share an instance, so the manager is asked again only when
        // the index changes. A missing instance is remembered as null.
        if (index != mIndex) {
            mIndex = index;
            mpInstance = mpManager->getInstance(index);
        }
        return mpInstance ? mpInstance->glyphAt(glyphSlot(ref)) : nullptr;
    }

    FontManager* mpManager;
    uint16_t mIndex = kNoFontIndex;
    FontInstance* mpInstance = nullptr;
};

void writeVertex(float* position, float* texCoord, uint8_t* colour, float x, float y, float u, float v,
                 uint32_t rgba)
{
    position[0] = x;
    position[1] = y;
    position[2] = 0.0f;
    texCoord[0] = u;
    texCoord[1] = v;
    std::memcpy(colour, &rgba, 4);
}

} // namespace

// Spaces other than U+0020 that a font may lack; reshape then uses the glyph of the ordinary space
// for them.
bool isSpaceLike(uint32_t character)
{
    return character == 0x00A0 || character == 0x1680 || character == 0x180E ||
           (character >= 0x2000 && character <= 0x200B) || character == 0x202F || character == 0x205F ||
           character == 0x3000;
}

// CJK ideographs, hiragana and katakana, between which lines may break without a space.
bool isIdeograph(uint32_t character)
{
    return (character >= 0x4E00 && character <= 0x9FBF) || (character >= 0x3040 && character <= 0x30FF);
}

bool isNoStartCharacter(uint32_t character)
{
    // The small katakana extensions are covered as a range; the rest is in the table, which must
    // stay ascending for the binary search.
    if (character >= 0x31F0 && character <= 0x31FF)
        return true;
    return std::binary_search(std::begin(kNoStart), std::end(kNoStart), character);
}

TextLayout::~TextLayout() { Kiv::Base::memFreeArray(mpGlyphs); }

void TextLayout::setFont(uint8_t index)
{
    if (index == mFontIndex)
        return;
    mFontIndex = index;
    mpFontSet = getFontSet(index);
    mVersionSeen = mpFontSet ? mpFontSet->mVersion : 0;
    markDirty();
}

// Returns whether a reshape is due, which is also true for unchanged text when another setting
// changed before.
bool TextLayout::setText(const Kiv::Base::WString& text)
{
    if (!mText.equals(text)) {
        mText = text;
        markDirty();
    }
    return isDirty();
}

void TextLayout::setWrapWidth(float width)
{
    width = std::max(width, 0.0f);
    // std::max passes a NaN first argument through, so it needs its own test. A stored NaN would
    // differ from every later width and mark the layout dirty on each call.
    if (std::isnan(width))
        width = 0.0f;
    if (width != mWrapWidth) {
        mWrapWidth = width;
        markDirty();
    }
}

void TextLayout::setLetterSpacing(float spacing)
{
    if (spacing != mLetterSpacing) {
        mLetterSpacing = spacing;
        markDirty();
    }
}

void TextLayout::setLineSpacing(float factor)
{
    if (factor != mLineSpacing) {
        mLineSpacing = factor;
        markDirty();
    }
}

void TextLayout::setAlignment(int32_t alignment)
{
    if (alignment != mAlignment) {
        mAlignment = alignment;
        markDirty();
    }
}

void TextLayout::setFlags(uint8_t flags)
{
    // mFlags may hold the dirty bit when the given flags do not. They then count as different and
    // the bit is set again, so a pending reshape is not lost.
    if (flags != mFlags)
        mFlags = uint8_t(flags | kFlagDirty);
}

void TextLayout::setFlag(uint8_t flag, bool on)
{
    const uint8_t flags = on ? uint8_t(mFlags | flag) : uint8_t(mFlags & ~flag);
    if (flags != mFlags)
        mFlags = uint8_t(flags | kFlagDirty);
}

// Decided by the current language, not by the characters of the text.
bool TextLayout::isRightToLeft() const { return Kiv::Base::getLanguage() == kRightToLeftLanguage; }

void TextLayout::update()
{
    // Looked up each time: the manager's slot is the set's only home.
    FontSet* set = mFontIndex == kNoFontSet ? nullptr : getFontSet(mFontIndex);
    mpFontSet = set;
    if (set) {
        // The version check catches changes inside the font set, which none of this object's
        // setters see.
        if (isDirty() || set->mVersion != mVersionSeen) {
            mVersionSeen = set->mVersion;
            reshape(*set);
        }
        return;
    }
    if (isDirty()) {
        mCount = 0;
        mMinX = mMinY = mMaxX = mMaxY = 0.0f;
        mFlags = uint8_t(mFlags & ~kFlagDirty);
    }
}

// Adds one record, doubling the array when it is full: 0, 1, 2, 4, 8. If memory runs out, the old
// records stay as they are and false is returned. The argument must not refer into mpGlyphs, which
// is freed before the argument is copied.
bool TextLayout::append(const TextGlyph& glyph)
{
    if (mCount == mCapacity) {
        const uint32_t capacity = std::max(mCapacity * 2, mCount + 1);
        auto* grown = static_cast<TextGlyph*>(Kiv::Base::memAllocArray(size_t(capacity) * sizeof(TextGlyph)));
        if (!grown)
            return false;
        if (mCount)
            std::memcpy(grown, mpGlyphs, size_t(mCount) * sizeof(TextGlyph));
        Kiv::Base::memFreeArray(mpGlyphs);
        mpGlyphs = grown;
        mCapacity = capacity;
    }
    mpGlyphs[mCount++] = glyph;
    return true;
}

// Reads markup at an escape or an open brace and returns how many units to skip; 0 means the
// character is drawn. A colour name in braces pushes a colour, a backslash in braces pops one, and
// a backslash before an open brace is skipped so that the brace is drawn. A three-letter name with
// its braces returns 5.
uint32_t TextLayout::readMarkup(uint32_t position)
{
    const uint32_t length = mText.length();
    const Kiv::Base::WUnit* text = mText.units();
    const uint32_t c = text[position];
    if (c == kEscape)
        return position + 1 < length && text[position + 1] == kOpenBrace ? 1 : 0;
    if (c != kOpenBrace)
        return 0;
    // An escaped brace is drawn.
    if (position > 0 && text[position - 1] == kEscape)
        return 0;
    // Tested before the search for a closing brace, which would otherwise take the backslash for a
    // colour name. A close without an open colour is skipped and leaves the depth at 0.
    if (position + 2 < length && text[position + 1] == kEscape && text[position + 2] == kCloseBrace) {
        if (mColorDepth > 0)
            --mColorDepth;
        return 3;
    }
    // Names longer than kMaxMarkupLength are not looked for, so the content and its terminating
    // zero fit the buffer.
    for (uint32_t end = position + 1; end < length && end - position - 1 <= kMaxMarkupLength; ++end) {
        if (text[end] == kOpenBrace)
            break;
        if (text[end] != kCloseBrace)
            continue;
        char content[kMaxMarkupLength + 1];
        const uint32_t contentLength = end - position - 1;
        for (uint32_t i = 0; i < contentLength; ++i)
            content[i] = char(text[position + 1 + i] & 0xff);
        content[contentLength] = 0;
        Kiv::Base::Rgba8 colour{0, 0, 0, 255};
        // An unknown name still pushes a colour, opaque black, so that its closing mark does not
        // pop the colour outside it.
        if (!Kiv::Base::parseColor(colour, content))
            colour = {0, 0, 0, 255};
        // Colours nested too deep are counted but not stored. Their closing marks then still match
        // up, and meanwhile the deepest stored colour is used.
        if (mColorDepth < kColorStackDepth)
            mColorStack[mColorDepth] = packColor(colour);
        ++mColorDepth;
        return end - position + 1;
    }
    // Not a colour: the brace alone is dropped.
    return 1;
}

// Rebuilds all records from the text in one pass along a single pen. Markup, and characters for
// which not even the replacement glyph exists, leave no record, so record indexes can differ from
// text indexes.
void TextLayout::reshape(FontSet& set)
{
    mCount = 0;
    mColorDepth = 0;
    // Font-file sets are asked for kerning even when they have no entries of their own.
    const bool kerning = set.mKerning.count() > 0 || set.mKind == kFontFileTable || set.mKind == kFontFileRanges;
    const bool masked = isMasked();
    const bool markup = (mFlags & kFlagMarkup) != 0;
    const bool tabular = (mFlags & kFlagTabularDigits) != 0;
    const bool wrapping = hasWordWrap();
    GlyphLookup lookup(set);
    mMinX = mMinY = mMaxX = mMaxY = 0.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    GlyphRef previous = kNoGlyph;
    const uint32_t length = mText.length();
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t c = *mText.at(i);
        if (c == kLineBreak) {
            // A line break keeps a record without a glyph, so that the line breaking can find the
            // paragraph's end.
            append(TextGlyph{penX, penY, kLineBreakColor, kNoGlyph, kLineBreak});
            // With word wrap the pen stays at height 0, since breakLines and breakLinesRightToLeft
            // move each line down themselves.
            if (!hasWordWrap())
                penY += mLineSpacing * set.mLineAdvance;
            penX = 0.0f;
            previous = kNoGlyph;
            continue;
        }
        // Markup is read before the glyph is looked up, so that a font
        // without braces still reads its colours.
        if (markup && (c == kEscape || c == kOpenBrace)) {
            const uint32_t consumed = readMarkup(i);
            if (consumed > 0) {
                // The loop adds the last step: 5 units read at index 0 leave i at 4, and the next
                // character is at 5.
                i += consumed - 1;
                continue;
            }
        }
        // Masking comes after line breaks and markup, so both still work. Spaces become asterisks
        // too and no longer offer a place to break.
        const uint32_t ch = masked ? kMask : c;
        GlyphRef glyph = set.findGlyph(ch);
        if (glyph == kNoGlyph && isSpaceLike(ch))
            glyph = set.findGlyph(kSpace);
        if (glyph == kNoGlyph)
            glyph = set.findGlyph(kReplacement);
        const Glyph* record = lookup.get(glyph);
        if (!record)
            continue;
        // Skipped characters leave previous alone, so kerning applies between glyphs that really
        // stand side by side.
        if (kerning && previous != kNoGlyph)
            penX += set.getKerning(previous, glyph);
        const bool coloured = mColorDepth > 0;
        const uint32_t colour = coloured ? mColorStack[std::min(mColorDepth, kColorStackDepth) - 1] : 0;
        if (!append(TextGlyph{penX, penY, colour, glyph, coloured ? ch | kTextMarkupBit : ch}))
            break;
        // Bounds of records that stay where they are (without word wrap
        // nothing moves them); glyphs without a box take no room.
        if (!wrapping && record->mWidth > 0.0f && record->mHeight > 0.0f) {
            // The bounds start at 0 and so include the origin: a glyph with offset 2 and width 10
            // at the pen's start gives 0 to 12. y grows downwards, which is why the ascent is
            // subtracted.
            mMinX = std::min(mMinX, penX + record->mOffsetX);
            mMaxX = std::max(mMaxX, penX + record->mOffsetX + record->mWidth);
            mMinY = std::min(mMinY, penY - set.mAscent);
            mMaxY = std::max(mMaxY, penY - set.mDescent);
        }
        if (ch != kZeroWidthSpace) {
            const float advance = tabular && isDigit(ch) ? set.mWidestDigitAdvance : record->mAdvance;
            // Negative letter spacing can stop the pen but not turn it back: at 10, with spacing
            // -8 and advance 5, the sum is 7 and the pen stays at 10.
            penX = std::max(penX, penX + mLetterSpacing + advance);
        }
        previous = glyph;
    }
    if (!wrapping) {
        mFlags = uint8_t(mFlags & ~kFlagDirty);
        if (GlyphAtlas::exists() && set.mKind != kFontBitmap)
            requestGlyphs();
        return;
    }
    if (isRightToLeft())
        breakLinesRightToLeft(set);
    else
        breakLines(set);
    // Aligning needs the final line heights to tell lines apart, and measuring needs the final
    // positions, so this order matters.
    align(set);
    measure(set);
    mFlags = uint8_t(mFlags & ~kFlagDirty);
    if (GlyphAtlas::exists() && set.mKind != kFontBitmap)
        requestGlyphs();
}

// Gives the left and right side of a record's box, or false when it has no glyph. xOffset is a
// shift that has been decided but not yet applied to the record.
bool TextLayout::edges(const FontSet& set, const TextGlyph& record, float xOffset, float& left, float& right) const
{
    if (record.mGlyph == kNoGlyph)
        return false;
    const Glyph* glyph = set.getGlyph(record.mGlyph);
    if (!glyph)
        return false;
    const bool tabular = (mFlags & kFlagTabularDigits) != 0 && isDigit(characterOf(record));
    left = record.mX + xOffset + glyph->mOffsetX;
    // Tabular digits count with the widest digit's width, so a line does not wrap differently when
    // a number changes.
    right = left + (tabular ? set.mWidestDigitWidth : glyph->mWidth);
    return true;
}

// A line may end after a space, a zero-width space or an ideograph, unless the ideograph is
// followed by a character that may not begin a line, such as a closing bracket.
bool TextLayout::breaksAfter(uint32_t index) const
{
    const uint32_t character = characterOf(mpGlyphs[index]);
    if (character == kSpace || character == kZeroWidthSpace)
        return true;
    if (!isIdeograph(character))
        return false;
    return index + 1 >= mCount || !isNoStartCharacter(characterOf(mpGlyphs[index + 1]));
}

// Both ends are included.
void TextLayout::moveLine(uint32_t first, uint32_t last, float xOffset, float yOffset)
{
    for (uint32_t i = first; i <= last && i < mCount; ++i) {
        mpGlyphs[i].mX += xOffset;
        mpGlyphs[i].mY += yOffset;
    }
}

// Cuts the single run into lines from the front. With glyphs 10 wide and a wrap width of 45, "aa
// bbb" overflows at the second b, whose right side is 50. The last break is the space at index 2,
// so the line ends there and the next starts at index 3, moved left by 30.
void TextLayout::breakLines(FontSet& set)
{
    if (!hasWordWrap() || mWrapWidth <= 0.0f || mCount == 0)
        return;
    const float lineStep = mLineSpacing * set.mLineAdvance;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    uint32_t start = 0;
    while (start < mCount) {
        uint32_t end = mCount - 1;
        int64_t lastBreak = -1;
        float minLeft = std::numeric_limits<float>::max();
        float maxRight = -std::numeric_limits<float>::max();
        for (uint32_t i = start; i < mCount; ++i) {
            const TextGlyph& record = mpGlyphs[i];
            if (record.mGlyph == kNoGlyph && characterOf(record) == kLineBreak) {
                end = i;
                break;
            }
            // Spaces are left out of the width so that those at a line's end may hang over the
            // edge. The text's last record counts even when it is a space.
            const bool freeSpace = characterOf(record) == kSpace && i != mCount - 1;
            float left = 0.0f;
            float right = 0.0f;
            if (!freeSpace && edges(set, record, xOffset, left, right)) {
                minLeft = std::min(minLeft, left);
                maxRight = std::max(maxRight, right);
                // The first record of a line is accepted at any width, so every line takes at
                // least one record and the loop moves on.
                if (maxRight - minLeft > mWrapWidth && i > start) {
                    if (lastBreak >= int64_t(start)) {
                        end = uint32_t(lastBreak);
                    } else if (keepsWordsWhole()) {
                        // The word ends at a break opportunity or at the
                        // paragraph's end, whichever comes first.
                        end = mCount - 1;
                        for (uint32_t j = i; j < mCount; ++j) {
                            if (breaksAfter(j) || characterOf(mpGlyphs[j]) == kLineBreak) {
                                end = j;
                                break;
                            }
                        }
                    } else {
                        // With no break opportunity, the word is cut before the glyph that
                        // overflowed.
                        end = i - 1;
                    }
                    break;
                }
            }
            // Noted after the width test, so a glyph that overflows cannot become the break
            // itself.
            if (breaksAfter(i))
                lastBreak = i;
        }
        moveLine(start, end, xOffset, yOffset);
        start = end + 1;
        if (start < mCount) {
            // Records from start on still have their original positions, so this brings the next
            // line's first one to 0. The step down is the same for wrapped lines and for line
            // breaks.
            xOffset = -mpGlyphs[start].mX;
            yOffset += lineStep;
        }
    }
}

// As breakLines, but each paragraph is filled from its last record backwards, so the end of the
// run lands on the top line. In the example there, the first a overflows the line at index 1 and
// the space at index 2 is the break: "bbb" becomes the first line and "aa " the second.
void TextLayout::breakLinesRightToLeft(FontSet& set)
{
    if (!hasWordWrap() || mWrapWidth <= 0.0f || mCount == 0)
        return;
    const float lineStep = mLineSpacing * set.mLineAdvance;
    float yOffset = 0.0f;
    uint32_t paragraph = 0;
    while (paragraph < mCount) {
        uint32_t paragraphEnd = paragraph;
        // The paragraph's end includes the line break record itself.
        while (paragraphEnd + 1 < mCount && characterOf(mpGlyphs[paragraphEnd]) != kLineBreak)
            ++paragraphEnd;
        // Lines from the paragraph's end towards its start.
        int64_t lineEnd = paragraphEnd;
        // Signed 64-bit, because lineEnd becomes -1 after a line that starts at record 0.
        while (lineEnd >= int64_t(paragraph)) {
            int64_t lineStart = paragraph;
            int64_t earliestBreak = -1;
            float minLeft = std::numeric_limits<float>::max();
            float maxRight = -std::numeric_limits<float>::max();
            for (int64_t i = lineEnd; i >= int64_t(paragraph); --i) {
                const TextGlyph& record = mpGlyphs[i];
                const bool freeSpace = characterOf(record) == kSpace && uint32_t(i) != mCount - 1;
                float left = 0.0f;
                float right = 0.0f;
                // No offset is needed here: the width is a difference, which a shift of the whole
                // line does not change.
                if (!freeSpace && edges(set, record, 0.0f, left, right)) {
                    minLeft = std::min(minLeft, left);
                    maxRight = std::max(maxRight, right);
                    if (maxRight - minLeft > mWrapWidth && i < lineEnd) {
                        if (earliestBreak >= 0) {
                            lineStart = earliestBreak + 1;
                        } else if (keepsWordsWhole()) {
                            // The word is kept whole by going further back to the nearest earlier
                            // break; without one, the rest of the paragraph becomes one line.
                            lineStart = paragraph;
                            for (int64_t j = i - 1; j >= int64_t(paragraph); --j) {
                                if (breaksAfter(uint32_t(j))) {
                                    lineStart = j + 1;
                                    break;
                                }
                            }
                        } else {
                            lineStart = i + 1;
                        }
                        break;
                    }
                }
                // A break after the line's last record would split nothing off, so it is not
                // noted.
                if (i < lineEnd && breaksAfter(uint32_t(i)))
                    earliestBreak = i;
            }
            moveLine(uint32_t(lineStart), uint32_t(lineEnd), -mpGlyphs[lineStart].mX, yOffset);
            yOffset += lineStep;
            lineEnd = lineStart - 1;
        }
        paragraph = paragraphEnd + 1;
    }
}

void TextLayout::align(FontSet& set)
{
    if (!hasWordWrap() || mCount == 0)
        return;
    int32_t alignment = mAlignment;
    if (alignment == NATURAL)
        alignment = isRightToLeft() ? RIGHT : LEFT;
    // Left-aligned lines already start at 0 after the line breaking.
    if (alignment != RIGHT && alignment != CENTERED && alignment != JUSTIFIED)
        return;
    uint32_t first = 0;
    while (first < mCount) {
        uint32_t last = first;
        // Records of one line were moved down by the same amount, so comparing the heights exactly
        // finds the line's end.
        while (last + 1 < mCount && mpGlyphs[last + 1].mY == mpGlyphs[first].mY)
            ++last;
        float minLeft = std::numeric_limits<float>::max();
        float maxRight = -std::numeric_limits<float>::max();
        bool measured = false;
        for (uint32_t i = first; i <= last; ++i) {
            const bool freeSpace = characterOf(mpGlyphs[i]) == kSpace && i != mCount - 1;
            float left = 0.0f;
            float right = 0.0f;
            if (!freeSpace && edges(set, mpGlyphs[i], 0.0f, left, right)) {
                minLeft = std::min(minLeft, left);
                maxRight = std::max(maxRight, right);
                measured = true;
            }
        }
        // Room left on the line; negative when a word kept whole is wider than the wrap width,
        // which then shifts the line to the left.
        const float free = measured ? mWrapWidth - (maxRight - minLeft) : 0.0f;
        if (measured && alignment == RIGHT) {
            moveLine(first, last, std::round(free), 0.0f);
        } else if (measured && alignment == CENTERED) {
            moveLine(first, last, std::round(free * 0.5f), 0.0f);
        } else if (measured && alignment == JUSTIFIED && last != mCount - 1 &&
                   characterOf(mpGlyphs[last]) != kLineBreak) {
            int64_t end = last;
            // Spaces at the line's end take no share, as nothing follows them to be pushed
            // outwards.
            while (end >= int64_t(first) && characterOf(mpGlyphs[end]) == kSpace)
                --end;
            uint32_t spaces = 0;
            for (int64_t i = first; i <= end; ++i)
                spaces += characterOf(mpGlyphs[i]) == kSpace;
            if (spaces > 0) {
                // Rounded down so the line does not pass the edge: 27 over 4 spaces gives 6 each
                // and leaves 3 unused.
                const float extra = std::floor(free / float(spaces));
                float shift = 0.0f;
                // The shift adds up, so glyphs after the second space move by twice the extra.
                for (int64_t i = first; i <= end; ++i) {
                    if (characterOf(mpGlyphs[i]) == kSpace)
                        shift += extra;
                    else
                        mpGlyphs[i].mX += shift;
                }
            }
        }
        first = last + 1;
    }
}

// Takes the bounds again from the moved records. They include the origin, so a line shifted right
// by 27 still measures from 0.
void TextLayout::measure(FontSet& set)
{
    mMinX = mMinY = mMaxX = mMaxY = 0.0f;
    for (uint32_t i = 0; i < mCount; ++i) {
        const TextGlyph& record = mpGlyphs[i];
        const Glyph* glyph = record.mGlyph == kNoGlyph ? nullptr : set.getGlyph(record.mGlyph);
        // Glyphs without a box (spaces) take no room.
        if (!glyph || glyph->mWidth <= 0.0f || glyph->mHeight <= 0.0f)
            continue;
        mMinX = std::min(mMinX, record.mX + glyph->mOffsetX);
        mMaxX = std::max(mMaxX, record.mX + glyph->mOffsetX + glyph->mWidth);
        mMinY = std::min(mMinY, record.mY - set.mAscent);
        mMaxY = std::max(mMaxY, record.mY - set.mDescent);
    }
}

// Returns width, height, and the left and top bounds, in that order.
Kiv::Math::Vector4 TextLayout::getSize()
{
    update();
    return {mMaxX - mMinX, mMaxY - mMinY, mMinX, mMinY};
}

// The index counts records, not text characters. It is clamped, and the record count itself stands
// for the place after the last glyph.
Kiv::Math::Vector2 TextLayout::getCaretPosition(int32_t index)
{
    update();
    if (mCount == 0)
        return {0.0f, 0.0f};
    const uint32_t at = uint32_t(std::clamp<int64_t>(index, 0, mCount));
    if (at < mCount)
        return {mpGlyphs[at].mX, mpGlyphs[at].mY};
    const TextGlyph& last = mpGlyphs[mCount - 1];
    const Glyph* glyph = mpFontSet && last.mGlyph != kNoGlyph ? mpFontSet->getGlyph(last.mGlyph) : nullptr;
    return {last.mX + (glyph ? glyph->mAdvance : 0.0f), last.mY};
}

// The atlas empties its requests in every prepare and may drop glyphs nobody asked for when it
// starts over, so text that stays unchanged has to ask again for each frame it is drawn in.
void TextLayout::requestGlyphs()
{
    FontSet* set = mFontIndex == kNoFontSet ? nullptr : getFontSet(mFontIndex);
    if (!GlyphAtlas::exists() || !set || set->mKind == kFontBitmap || mCount == 0)
        return;
    GlyphAtlas::requestGlyphs(mFontIndex, &mpGlyphs[0].mGlyph, mCount, sizeof(TextGlyph));
}

// Writes two triangles for each drawn glyph and returns the number of vertices. The texture
// coordinates come from the glyph records, which the atlas fills in prepare; those of a font-file
// glyph not yet placed are 0.
uint32_t TextLayout::emitGlyphs(uint32_t rgba, float* positions, float* texCoords, uint8_t* colours, uint32_t stride,
                                bool baselineIsOrigin, uint32_t capacity, float x, float y, float scaleX, float scaleY,
                                bool useMarkupColours)
{
    update();
    FontSet* set = mpFontSet;
    if (!set || !positions || !texCoords || !colours || mCount == 0)
        return 0;
    // Unless y is already the baseline, it is the top of the text and moves down by the ascent.
    if (!baselineIsOrigin && mMaxY > mMinY)
        y += set->mAscent * scaleY;
    uint32_t count = mVisibleLimit >= 0 && uint32_t(mVisibleLimit) <= mCount ? uint32_t(mVisibleLimit) : mCount;
    // The capacity is in vertices: 20 leaves room for 3 glyphs. Both limits count records,
    // including those skipped below.
    count = std::min(count, capacity / 6);
    // Right-to-left text is read from the end of the records, so a visible limit keeps the last
    // ones.
    const uint32_t begin = isRightToLeft() ? mCount - count : 0;
    const uint32_t givenAlpha = rgba >> 24;
    GlyphLookup lookup(*set);
    uint32_t written = 0;
    auto* position = reinterpret_cast<uint8_t*>(positions);
    auto* texCoord = reinterpret_cast<uint8_t*>(texCoords);
    for (uint32_t i = begin; i < begin + count; ++i) {
        const TextGlyph& record = mpGlyphs[i];
        if (characterOf(record) == kZeroWidthSpace || record.mGlyph == kNoGlyph)
            continue;
        const Glyph* glyph = lookup.get(record.mGlyph);
        if (!glyph)
            continue;
        const float x0 = x + (glyph->mOffsetX + record.mX) * scaleX;
        const float y0 = y + (record.mY - glyph->mOffsetY) * scaleY;
        const float x1 = x0 + glyph->mWidth * scaleX;
        const float y1 = y0 + glyph->mHeight * scaleY;
        uint32_t colour = rgba;
        if (useMarkupColours && (record.mCharacter & kTextMarkupBit) != 0) {
            // The markup colour replaces the given one, but the alphas are multiplied so coloured
            // text fades along: 128 with 128 gives 64.
            const uint32_t alpha = (record.mColor >> 24) * givenAlpha / 255;
            colour = (record.mColor & 0x00FFFFFFu) | alpha << 24;
        }
        // Two triangles that share the diagonal from bottom left to top right and run the same way
        // round.
        const float corners[6][4] = {
            {x0, y0, glyph->mLeft, glyph->mTop},  {x0, y1, glyph->mLeft, glyph->mBottom},
            {x1, y0, glyph->mRight, glyph->mTop}, {x0, y1, glyph->mLeft, glyph->mBottom},
            {x1, y1, glyph->mRight, glyph->mBottom}, {x1, y0, glyph->mRight, glyph->mTop},
        };
        for (const auto& corner : corners) {
            writeVertex(reinterpret_cast<float*>(position), reinterpret_cast<float*>(texCoord), colours, corner[0],
                        corner[1], corner[2], corner[3], colour);
            // The stride is in bytes and common to the three streams, which may be parts of one
            // interleaved vertex.
            position += stride;
            texCoord += stride;
            colours += stride;
        }
        written += 6;
    }
    return written;
}

} // namespace Kiv::Composite
