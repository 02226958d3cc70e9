#pragma once
// Text layout: a UTF-16 text shaped with a font set into positioned glyph
// records. Characters map to glyphs with fallbacks, pairs are kerned, letter
// spacing and tabular digits apply, inline colour markup is read ("{r,g,b,a}"
// or "{#rrggbb}" pushes a colour, "{\}" pops it, "\{" draws a brace), lines
// break by width (also between Chinese and Japanese characters), lines are
// aligned and the result is measured and drawn as glyph quads.
//
// Shaping is lazy: setters only mark the layout dirty and the next measure or
// draw reshapes it, also after the font set was reloaded. Arabic, the one
// right-to-left language, is stored in display order: it aligns right by
// default, breaks each paragraph from its end and reveals a glyph limit from
// the end.
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Text/Glyph.h"

#include <cstdint>

namespace Kiv::Composite {

class FontSet;

// One placed glyph, 20 bytes.
struct TextGlyph {
    // Pen position of the glyph's origin; y is the baseline.
    float mX;
    float mY;
    // Bytes r, g, b, a; 0 when no markup colour applies.
    uint32_t mColor;
    // kNoGlyph for a line break.
    GlyphRef mGlyph;
    // The character shown; bit 31 set when a markup colour applies.
    uint32_t mCharacter;
};
static_assert(sizeof(TextGlyph) == 20);

// The character of a glyph record and its markup bit.
constexpr uint32_t kTextMarkupBit = 1u << 31;

class TextLayout {
public:
    enum Alignment : int32_t {
        NATURAL = 0, // left; right for a right-to-left language
        LEFT = 1,
        RIGHT = 2,
        JUSTIFIED = 3,
        CENTERED = 4,
    };

    enum Flags : uint8_t {
        kFlagMasked = 1u << 0,
        kFlagTabularDigits = 1u << 1,
        kFlagMarkup = 1u << 2,
        kFlagWordWrap = 1u << 3,
        kFlagKeepWordsWhole = 1u << 4,
        kFlagDirty = 1u << 5,
    };

    static constexpr uint32_t kColorStackDepth = 32;
    // The longest colour text between two braces.
    static constexpr uint32_t kMaxMarkupLength = 31;
    // The vertex stride of the composite vertex.
    static constexpr uint32_t kCompositeStride = 24;

    TextLayout() = default;
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The owner retains and releases the set.
    void setFont(uint8_t index);
    uint8_t getFont() const { return mFontIndex; }
    // Answers whether the layout is dirty afterwards.
    bool setText(const Kiv::Base::WString& text);
    const Kiv::Base::WString& getText() const { return mText; }
    void setWrapWidth(float width);
    float getWrapWidth() const { return mWrapWidth; }
    void setLetterSpacing(float spacing);
    void setLineSpacing(float factor);
    void setAlignment(int32_t alignment);
    int32_t getAlignment() const { return mAlignment; }
    void setMasked(bool on) { setFlag(kFlagMasked, on); }
    bool isMasked() const { return (mFlags & kFlagMasked) != 0; }
    void setMarkup(bool on) { setFlag(kFlagMarkup, on); }
    void setTabularDigits(bool on) { setFlag(kFlagTabularDigits, on); }
    void setWordWrap(bool on) { setFlag(kFlagWordWrap, on); }
    bool hasWordWrap() const { return (mFlags & kFlagWordWrap) != 0; }
    void setKeepWordsWhole(bool on) { setFlag(kFlagKeepWordsWhole, on); }
    bool keepsWordsWhole() const { return (mFlags & kFlagKeepWordsWhole) != 0; }
    // The whole flag byte (the dirty bit included).
    void setFlags(uint8_t flags);
    uint8_t getFlags() const { return mFlags; }
    void markDirty() { mFlags |= kFlagDirty; }
    bool isDirty() const { return (mFlags & kFlagDirty) != 0; }
    // -1 shows every glyph.
    void setVisibleGlyphLimit(int32_t limit) { mVisibleLimit = limit; }

    // (width, height) in x, y and the bounds' top-left in z, w.
    Kiv::Math::Vector4 getSize();
    // The pen position before the glyph at the index (0..count); after the
    // last glyph at the count.
    Kiv::Math::Vector2 getCaretPosition(int32_t index);
    // Asks the glyph atlas for every glyph (font-file sets only).
    void requestGlyphs();
    // Writes up to capacity vertices, six a glyph: positions (x, y, 0 as
    // three floats), texture coordinates (two floats) and colours (bytes r,
    // g, b, a), each through its own pointer and all with one stride in
    // bytes. (x, y) is the first baseline's origin with baselineIsOrigin,
    // else the top of the first line. Answers the vertices written.
    uint32_t emitGlyphs(uint32_t rgba, float* positions, float* texCoords, uint8_t* colours, uint32_t stride,
                        bool baselineIsOrigin, uint32_t capacity, float x, float y, float scaleX, float scaleY,
                        bool useMarkupColours);

    // After an update.
    uint32_t glyphCount() const { return mCount; }
    const TextGlyph* glyphs() const { return mpGlyphs; }
    // Reshapes when dirty or when the set was reloaded.
    void update();

private:
    void setFlag(uint8_t flag, bool on);
    void reshape(FontSet& set);
    // Consumes a markup sequence at the position: answers how many code
    // units it took (0: not markup).
    uint32_t readMarkup(uint32_t position);
    bool append(const TextGlyph& glyph);
    // The glyph's left and right edges at its position plus xOffset.
    bool edges(const FontSet& set, const TextGlyph& record, float xOffset, float& left, float& right) const;
    bool breaksAfter(uint32_t index) const;
    void breakLines(FontSet& set);
    void breakLinesRightToLeft(FontSet& set);
    void moveLine(uint32_t first, uint32_t last, float xOffset, float yOffset);
    void align(FontSet& set);
    void measure(FontSet& set);
    bool isRightToLeft() const;

    uint8_t mFontIndex = kNoFontSet;
    FontSet* mpFontSet = nullptr;
    uint32_t mVersionSeen = 0;
    Kiv::Base::WString mText;
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    TextGlyph* mpGlyphs = nullptr;
    float mWrapWidth = 0.0f;
    float mLetterSpacing = 0.0f;
    float mLineSpacing = 1.0f;
    float mMinX = 0.0f;
    float mMinY = 0.0f;
    float mMaxX = 0.0f;
    float mMaxY = 0.0f;
    uint32_t mReserved = 0;
    int32_t mVisibleLimit = -1;
    int32_t mAlignment = NATURAL;
    uint8_t mFlags = kFlagMarkup;

    // The colour stack of the shaping in progress: pushes beyond its depth
    // are counted, not stored.
    uint32_t mColorStack[kColorStackDepth] = {};
    uint32_t mColorDepth = 0;
};

// The rules of line breaking, by UTF-16 code unit.
bool isSpaceLike(uint32_t character);
bool isIdeograph(uint32_t character);
// One of the characters a line may not start with.
bool isNoStartCharacter(uint32_t character);

} // namespace Kiv::Composite
