/*
 * Checks shaping, wrapping, alignment and vertex output of TextLayout against positions worked out
 * by hand from the fixed set's round metrics. A test puts its text and settings into the one
 * layout of the fixture, then reads the shaped records back after an update, or has the layout
 * write vertices into a buffer. Settings stay on the layout until the test changes them, so the
 * expectations further down a test depend on the calls above them.
 */
#include "TextFixture.h"

#include "KivBase/Loc/Language.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Text/FontSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Composite::Testing::kLineAdvance;
using Kiv::Composite::Testing::TextTest;
using Kiv::Composite::Testing::wide;
using Kiv::Composite::Testing::wideUnits;

// Packs red into the lowest byte and alpha into the highest: rgba(255, 0, 0, 128) is 0x800000FF.
// Nothing is masked, so each part must stay within 0 to 255.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
constexpr int32_t kArabic = 0;

// Draws the layout at scale 1 into a buffer of its own and returns just the vertices written. The
// capacity counts vertices, six to a glyph, and must be at least 1 because the address of the
// first element is taken.
std::vector<CompositeVertex> emit(TextLayout& layout, uint32_t colour, bool markup = true, uint32_t capacity = 6000,
                                  float x = 0.0f, float y = 0.0f, bool baselineIsOrigin = true)
{
    std::vector<CompositeVertex> vertices(capacity);
    // Position, texture coordinate and colour are passed as three pointers into the first vertex;
    // the shared stride steps all of them through the interleaved array.
    const uint32_t written = layout.emitGlyphs(colour, &vertices[0].mX, &vertices[0].mU, &vertices[0].mRed,
                                               TextLayout::kCompositeStride, baselineIsOrigin, capacity, x, y, 1.0f,
                                               1.0f, markup);
    vertices.resize(written);
    return vertices;
}

// Packs a vertex's four colour bytes the same way as rgba(), so that both can be compared as one
// number.
uint32_t colourOf(const CompositeVertex& vertex)
{
    return rgba(vertex.mRed, vertex.mGreen, vertex.mBlue, vertex.mAlpha);
}

class TextLayoutTest : public TextTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before a font document can be put and loaded.
        TextTest::SetUp();
        mFixed = fixedSet();
        // A fatal failure here keeps the test body from running with no font.
        ASSERT_NE(mFixed, kNoFontSet);
        mLayout.setFont(mFixed);
    }
    // Replaces the text only; wrap, alignment and the other settings carry over. Returning the
    // layout lets a call be chained or passed straight to characters().
    TextLayout& text(const char* utf8)
    {
        mLayout.setText(wide(utf8));
        return mLayout;
    }
    // The line offset of each record, first line at 0. Spaces and line breaks have records too, so
    // the lists in the tests hold one entry per shown character.
    std::vector<float> ys()
    {
        // Shapes whatever the last setter changed; the records read below would otherwise be those
        // of the earlier state.
        mLayout.update();
        std::vector<float> out;
        for (uint32_t i = 0; i < mLayout.glyphCount(); ++i)
            out.push_back(mLayout.glyphs()[i].mY);
        return out;
    }
    std::vector<float> xs()
    {
        mLayout.update();
        std::vector<float> out;
        for (uint32_t i = 0; i < mLayout.glyphCount(); ++i)
            out.push_back(mLayout.glyphs()[i].mX);
        return out;
    }
    // Turns word wrap on for the rest of the test; later calls just change the width.
    void wrap(float width)
    {
        mLayout.setWordWrap(true);
        mLayout.setWrapWidth(width);
    }

    uint8_t mFixed = kNoFontSet;
    // Built anew for each test along with the fixture, so no setting leaks from one test into the
    // next.
    TextLayout mLayout;
};

TEST_F(TextLayoutTest, EmptyTextAndOnlySpacesTakeNoRoom)
{
    const Kiv::Math::Vector4 empty = text("").getSize();
    EXPECT_EQ(empty.x, 0.0f);
    EXPECT_EQ(empty.y, 0.0f);
    EXPECT_TRUE(emit(mLayout, 0xFFFFFFFFu).empty());

    wrap(100.0f);
    EXPECT_EQ(text("    ").getSize().x, 0.0f);
    // A glyph measures from the origin to its box, ascent to descent.
    const Kiv::Math::Vector4 one = text("a").getSize();
    EXPECT_EQ(one.x, 10.0f);
    EXPECT_EQ(one.y, 10.0f);
    // The box starts 8 above the baseline, and Y grows downwards, hence the minus sign; its height
    // of 10 is ascent 8 plus descent 2.
    EXPECT_EQ(one.w, -8.0f);
}

TEST_F(TextLayoutTest, MarkupReadsColoursEscapesAndDropsLoneBraces)
{
    // An unclosed brace is dropped and the text after it shown: in "{1,2,3{4}x" the first brace
    // goes, "1,2,3" stays, and "{4}" is read as markup of its own. A pop with no colour open shows
    // nothing and does no harm.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\\{a", "{a"},
        {"{255,0,0,255}red{\\}blue", "redblue"},
        {"{word", "word"},
        {"a}b", "a}b"},
        {"{#00ff00}g", "g"},
        {"{1,2,3{4}x", "1,2,3x"},
        // 31 characters of colour text are read, 32 are not.
        {"{0000000000000000000000000000000}x", "x"},
        {"{00000000000000000000000000000000}x", "00000000000000000000000000000000}x"},
        {"{\\}{\\}pop", "pop"},
        {"{", ""},
        {"\\", "\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(characters(text(c.text)), units(c.shown)) << c.text;

    mLayout.setMarkup(false);
    EXPECT_EQ(characters(text("{1,2,3}a")), units("{1,2,3}a"));
}

TEST_F(TextLayoutTest, AMarkupColourPaintsItsWordsInTheTextPassOnly)
{
    text("{255,0,0,255}red{\\}blue");
    const std::vector<CompositeVertex> vertices = emit(mLayout, rgba(10, 20, 30, 128));
    ASSERT_EQ(vertices.size(), 7u * 6u);
    for (size_t i = 0; i < vertices.size(); ++i) {
        // "red" is three glyphs of six vertices, so the first 18 carry the markup colour. Its
        // alpha of 255 still comes out as 128, the alpha of the pass.
        const uint32_t expected = i < 18 ? rgba(255, 0, 0, 128) : rgba(10, 20, 30, 128);
        EXPECT_EQ(colourOf(vertices[i]), expected) << i;
    }
    for (const CompositeVertex& vertex : emit(mLayout, rgba(10, 20, 30, 128), false))
        EXPECT_EQ(colourOf(vertex), rgba(10, 20, 30, 128));
    // The record keeps the markup colour with its own alpha; 0 stands for a glyph outside any
    // markup colour.
    EXPECT_EQ(mLayout.glyphs()[0].mColor, rgba(255, 0, 0, 255));
    EXPECT_EQ(mLayout.glyphs()[3].mColor, 0u);
}

TEST_F(TextLayoutTest, FortyNestedColoursPopBackInOrder)
{
    std::string source;
    for (int i = 1; i <= 40; ++i)
        source += "{" + std::to_string(i) + ",0,0,255}a";
    for (int i = 0; i < 40; ++i)
        source += "{\\}b";
    text(source.c_str());
    mLayout.update();
    ASSERT_EQ(mLayout.glyphCount(), 80u);
    for (uint32_t i = 0; i < 40; ++i) {
        // The 33rd colour and beyond show as the 32nd.
        const uint32_t depth = std::min(i + 1, 32u);
        EXPECT_EQ(mLayout.glyphs()[i].mColor, rgba(depth, 0, 0, 255)) << i;
    }
    // Depth is counted past the 32 colours that can show: pops 1 to 8 leave depths 39 to 32 and
    // still show the 32nd colour, and pop 9 is the first to show the 31st.
    for (uint32_t pops = 1; pops <= 40; ++pops) {
        const TextGlyph& glyph = mLayout.glyphs()[39 + pops];
        const uint32_t depth = 40 - pops;
        if (depth == 0) {
            EXPECT_EQ(glyph.mCharacter & kTextMarkupBit, 0u);
            EXPECT_EQ(glyph.mColor, 0u);
        } else {
            EXPECT_EQ(glyph.mColor, rgba(std::min(depth, 32u), 0, 0, 255)) << pops;
        }
    }
}

TEST_F(TextLayoutTest, MaskingAndFallbacks)
{
    mLayout.setMasked(true);
    EXPECT_EQ(characters(text("ab\ncd")), units("**\n**"));
    // The line break is not masked and its record belongs to the line it ends, so the third entry
    // is still 0.
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, kLineAdvance, kLineAdvance}));
    mLayout.setMasked(false);

    FontSet* set = getFontSet(mFixed);
    // U+00E9 and U+4E00 are missing: the replacement glyph; U+00A0 is
    // missing: the space's.
    text("\xC3\xA9\xC2\xA0\xE4\xB8\x80");
    mLayout.update();
    ASSERT_EQ(mLayout.glyphCount(), 3u);
    EXPECT_EQ(mLayout.glyphs()[0].mGlyph, set->findGlyph(0x25A1));
    EXPECT_EQ(mLayout.glyphs()[1].mGlyph, set->findGlyph(' '));
    EXPECT_EQ(mLayout.glyphs()[2].mGlyph, set->findGlyph(0x25A1));
}

TEST_F(TextLayoutTest, LetterSpacingAndTabularDigits)
{
    EXPECT_EQ(xs().size(), 0u);
    text("1a");
    EXPECT_EQ(xs(), (std::vector<float>{0, 4}));
    mLayout.setTabularDigits(true);
    // The "1" now takes 10 instead of its own 4, like the other digits of the set.
    EXPECT_EQ(xs(), (std::vector<float>{0, 10}));
    mLayout.setTabularDigits(false);
    mLayout.setLetterSpacing(3.0f);
    EXPECT_EQ(xs(), (std::vector<float>{0, 7}));
    // Negative spacing never moves the pen back.
    mLayout.setLetterSpacing(-20.0f);
    EXPECT_EQ(xs(), (std::vector<float>{0, 0}));
}

TEST_F(TextLayoutTest, KerningOfAFontFileSet)
{
    const uint8_t sans = sansSet(40);
    ASSERT_NE(sans, kNoFontSet);
    TextLayout kerned;
    kerned.setFont(sans);
    kerned.setText(wide("AV"));
    FontSet* set = getFontSet(sans);
    const float advance = set->getGlyph(set->findGlyph('A'))->mAdvance;
    kerned.update();
    ASSERT_EQ(kerned.glyphCount(), 2u);
    // The kerning amount belongs to the font, so the test asks only that "V" starts before the end
    // of the unkerned "A".
    EXPECT_LT(kerned.glyphs()[1].mX, advance);
}

TEST_F(TextLayoutTest, WordsWrapAtSpacesAndLongWordsAreCutOrKept)
{
    wrap(45.0f);
    text("ab cd ef");
    // "ab cd" needs 50 of the 45 allowed, so each word gets a line; a space stays at the end of
    // the line it follows.
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, 12, 12, 12, 24, 24}));
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 20, 0, 10, 20, 0, 10}));

    wrap(35.0f);
    text("abcdefghij");
    // Three letters take 30 of 35 and a fourth would need 40, so the word is cut after every
    // third.
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, 12, 12, 12, 24, 24, 24, 36}));
    mLayout.setKeepWordsWhole(true);
    EXPECT_EQ(ys(), std::vector<float>(10, 0.0f));
    // The overlong word ends at the next break.
    text("abcdef gh");
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 12, 12}));
    // ... or at a line break before it: the next paragraph keeps its lines.
    text("abcdef\ngh ij");
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 12, 12, 12, 24, 24}));
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 0, 10, 20, 0, 10}));

    // A line break ends the line; under word wrap it does not move the pen.
    mLayout.setKeepWordsWhole(false);
    wrap(200.0f);
    text("ab\ncd");
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, 12, 12}));
}

TEST_F(TextLayoutTest, JapaneseBreaksBetweenCharactersButNotBeforeNoStartOnes)
{
    struct Case {
        std::vector<uint16_t> text;
        std::vector<float> lines;
    } cases[] = {
        // Between any two kanji and kana.
        {{0x6F22, 0x5B57, 0x3042, 0x3044}, {0, 0, 12, 12}},
        // Never before the full stop, the comma, small kana or a closing
        // bracket: those pull the character before them onto the next line.
        {{0x6F22, 0x5B57, 0x3002, 0x3042}, {0, 12, 12, 24}},
        {{0x6F22, 0x5B57, 0x3001, 0x3042}, {0, 12, 12, 24}},
        {{0x6F22, 0x3042, 0x3083, 0x3044}, {0, 12, 12, 24}},
        {{0x6F22, 0x3042, 0x300D, 0x3044}, {0, 12, 12, 24}},
    };
    // Room for two characters of 10. In the second case the full stop would be third and may not
    // start a line, so the character before it moves down with it, leaving the first line with
    // one.
    wrap(25.0f);
    for (const Case& c : cases) {
        mLayout.setText(wideUnits(c.text));
        EXPECT_EQ(ys(), c.lines) << std::hex << c.text[2];
    }
}

TEST_F(TextLayoutTest, AlignmentRoundsTheFreeWidthAndJustifiesInnerLines)
{
    wrap(101.0f);
    text("abc");
    mLayout.setAlignment(TextLayout::RIGHT);
    EXPECT_EQ(xs(), (std::vector<float>{71, 81, 91}));
    mLayout.setAlignment(TextLayout::CENTERED);
    // The free width is 101 - 30 = 71; its half, 35.5, rounds up to 36.
    EXPECT_EQ(xs(), (std::vector<float>{36, 46, 56}));
    mLayout.setAlignment(TextLayout::NATURAL);
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 20}));

    // "ab cd " fits 65 with 15 to spare at its one inner space; the
    // trailing space is left out; the last line stays left.
    wrap(65.0f);
    mLayout.setAlignment(TextLayout::JUSTIFIED);
    text("ab cd ef gh");
    // Only the glyphs after the inner space move: "c" goes from 30 to 45, while the trailing space
    // keeps its unspread 50. The positions are therefore not in rising order.
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 20, 45, 55, 50, 0, 10, 20, 30, 40}));
    // Two spaces share 25 to spare: 12 each.
    wrap(75.0f);
    text("a b c ddddddd");
    // 25 / 2 is cut to 12, so "b" moves by 12 to 32 and "c" by 24 to 64. The line ends at 74, one
    // short of the width.
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 32, 30, 64, 50, 0, 10, 20, 30, 40, 50, 60}));
    // A line ending in a line break is not spread.
    text("a b\nc");
    EXPECT_EQ(xs(), (std::vector<float>{0, 10, 20, 30, 0}));
}

TEST_F(TextLayoutTest, CaretPositions)
{
    EXPECT_EQ(text("").getCaretPosition(0).x, 0.0f);
    text("a1b");
    struct Case {
        int32_t index;
        float x;
    } cases[] = {{-5, 0}, {0, 0}, {1, 10}, {2, 14}, {3, 24}, {99, 24}};
    // An index gives the pen position before that character: 10 after "a", 14 after the narrow
    // "1". Indexes outside the text are held to its start or end.
    for (const Case& c : cases)
        EXPECT_EQ(mLayout.getCaretPosition(c.index).x, c.x) << c.index;
}

TEST_F(TextLayoutTest, GlyphQuadsAndTheVisibleLimit)
{
    text("abcdef");
    std::vector<CompositeVertex> vertices = emit(mLayout, 0xFFFFFFFFu, true, 6000, 100.0f, 50.0f, false);
    ASSERT_EQ(vertices.size(), 36u);
    // Top-left, bottom-left, top-right; bottom-left, bottom-right, top-right.
    // The given point is the top of the line: the baseline is 8 below it.
    const float expected[6][4] = {{100, 50, 0.25f, 0.5f}, {100, 60, 0.25f, 1.0f}, {110, 50, 0.75f, 0.5f},
                                  {100, 60, 0.25f, 1.0f}, {110, 60, 0.75f, 1.0f}, {110, 50, 0.75f, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].mX, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].mY, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].mZ, 0.0f);
        EXPECT_EQ(vertices[i].mU, expected[i][2]) << i;
        EXPECT_EQ(vertices[i].mV, expected[i][3]) << i;
    }
    // Whole glyphs only.
    EXPECT_EQ(emit(mLayout, 0xFFFFFFFFu, true, 17).size(), 12u);

    // The limit counts glyphs: 3 give 18 vertices, and vertex 12 is the first of the third glyph.
    mLayout.setVisibleGlyphLimit(3);
    vertices = emit(mLayout, 0xFFFFFFFFu);
    ASSERT_EQ(vertices.size(), 18u);
    EXPECT_EQ(vertices[0].mX, 0.0f);
    EXPECT_EQ(vertices[12].mX, 20.0f);

    Kiv::Base::setLanguage(kArabic);
    // The language is set outside the layout, so the layout is told to shape again. The limit now
    // keeps the last three glyphs, "def", at their places from 30 to 50.
    mLayout.markDirty();
    vertices = emit(mLayout, 0xFFFFFFFFu);
    ASSERT_EQ(vertices.size(), 18u);
    EXPECT_EQ(vertices[0].mX, 30.0f);
    EXPECT_EQ(vertices[12].mX, 50.0f);
}

TEST_F(TextLayoutTest, ArabicBreaksEachParagraphFromItsEndAndAlignsRight)
{
    Kiv::Base::setLanguage(kArabic);
    wrap(45.0f);
    text("ab cd ef");
    EXPECT_EQ(ys(), (std::vector<float>{24, 24, 24, 12, 12, 12, 0, 0}));
    // Right-aligned: "ef" is 20 wide and moves by 25, "cd " by 25 too.
    EXPECT_EQ(xs(), (std::vector<float>{25, 35, 45, 25, 35, 45, 25, 35}));
    mLayout.setAlignment(TextLayout::LEFT);
    text("ab\ncd ef");
    // Only lines within a paragraph run from the end: "ab" stays on the first line, then "ef"
    // comes above "cd".
    EXPECT_EQ(ys(), (std::vector<float>{0, 0, 0, 24, 24, 24, 12, 12}));
}

TEST_F(TextLayoutTest, BadInputRendersWhatItCan)
{
    // Lone surrogates, braces and an unknown set.
    mLayout.setText(wideUnits({0xD800, 'a', 0xDC00, '{', '{', '\\', '}', '}', '{'}));
    // Passes once emit() returns; the vertices themselves are not compared.
    EXPECT_NO_FATAL_FAILURE(emit(mLayout, 0xFFFFFFFFu));
    TextLayout unknown;
    unknown.setFont(40);
    unknown.setText(wide("abc"));
    EXPECT_EQ(unknown.getSize().x, 0.0f);
    EXPECT_TRUE(emit(unknown, 0xFFFFFFFFu).empty());
    // With no usable set the call must return 0 before it touches the null pointers, although
    // there is text and room for 100 vertices.
    EXPECT_EQ(unknown.emitGlyphs(0, nullptr, nullptr, nullptr, 24, true, 100, 0, 0, 1, 1, true), 0u);
}

TEST_F(TextLayoutTest, AReloadedSetReshapes)
{
    text("abc");
    // Leaves the layout clean before the reload. No setter or markDirty() follows, so emit() has
    // to deal with the reloaded set by itself.
    mLayout.update();
    ASSERT_EQ(mLayout.glyphCount(), 3u);
    // Takes a use of the set for the length of the reload, given back at the end of the test;
    // loading alone takes none.
    retainFontSet(mFixed);
    reloadFonts();
    // The glyph references of the reloaded table still hold.
    EXPECT_EQ(emit(mLayout, 0xFFFFFFFFu).size(), 18u);
    EXPECT_FALSE(mLayout.isDirty());
    releaseFontSet(mFixed);
}

} // namespace
