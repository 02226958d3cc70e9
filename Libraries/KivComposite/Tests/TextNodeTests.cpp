/*
 * Checks how a text node measures, wraps, scales and draws its text, mostly with a bitmap font set
 * whose glyphs come out 10 units wide and 10 high. The fixture loads that set before the test
 * body; a test gives its index to a node, sets text and colours, then reads sizes back or collects
 * vertices through draw(). Vertices come out six to a glyph and in pass order, shadow or outline
 * first and the text last, which is how the tests find a given glyph. A font set lives by its use
 * count, which nodes raise and drop as they take and leave it.
 */
#include "TextFixture.h"

#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Text/FontSet.h"
#include "KivComposite/Text/TextNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Composite::Testing::TextTest;
using Kiv::Composite::Testing::wide;

// Red sits in the lowest byte and alpha in the highest, so rgba(200, 100, 50, 128) is 0x803264C8.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// Returns just the vertices written: the buffer starts at full capacity and is cut to the writer's
// count. The default of 6000 has room for 1000 glyphs; a capacity of 40 has room for six whole
// glyphs, or 36 vertices.
std::vector<CompositeVertex> draw(TextNode& node, uint32_t capacity = 6000)
{
    std::vector<CompositeVertex> vertices(capacity);
    VertexWriter writer{vertices.data(), 0, capacity};
    node.emitVertices(writer);
    vertices.resize(writer.mWritten);
    return vertices;
}

class TextNodeTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        mFixed = fixedSet();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // unloaded set.
        ASSERT_NE(mFixed, kNoFontSet);
    }
    uint8_t mFixed = kNoFontSet;
};

TEST_F(TextNodeTest, StartsWhiteWithABlackShadowAndTheMaximumPolicy)
{
    TextNode node;
    EXPECT_EQ(node.mColor, 0xFFFFFFFFu);
    EXPECT_EQ(node.mShadowColor, rgba(0, 0, 0, 255));
    EXPECT_EQ(node.getLayoutFlags(), 0x1844);
    EXPECT_EQ(node.getFlags8(), TextNode::kFlagFontFileGlyphs);
    node.setWordWrap(true);
    // Word wrap is the lowest bit, and switching it must leave the other layout bits as they were.
    EXPECT_EQ(node.getLayoutFlags(), 0x1845);
    node.setWordWrap(false);
    EXPECT_EQ(node.getLayoutFlags(), 0x1844);
}

TEST_F(TextNodeTest, WithoutFontSetItMeasuresButDrawsNothing)
{
    TextNode node;
    node.setText(wide("abc"));
    EXPECT_EQ(node.getSize().x, 0.0f);
    EXPECT_TRUE(draw(node).empty());
    Kiv::Rasterizer::Texture* textures[kMaxDrawableTextures] = {};
    EXPECT_EQ(node.getTextures(textures), 0u);
    // An index naming no loaded set holds none.
    node.setFont(40);
    EXPECT_EQ(node.getFont(), kNoFontSet);
    EXPECT_TRUE(draw(node).empty());
}

TEST_F(TextNodeTest, TheSameFontTwiceNeitherRetainsNorReleases)
{
    const uint8_t other = fixedSet("build://UI/Other.font");
    {
        TextNode node;
        node.setFont(mFixed);
        // The count is 1 and not 2: loading the set adds no use, only the node does.
        EXPECT_EQ(getFontSet(mFixed)->mUseCount, 1u);
        node.setFont(mFixed);
        EXPECT_EQ(getFontSet(mFixed)->mUseCount, 1u);
        retainFontSet(mFixed); // keeps the set after the switch
        // Drops the node's use of the first set, from 2 to 1. Without the extra use taken above,
        // the count would reach zero and the lookup below would find no set.
        node.setFont(other);
        EXPECT_EQ(getFontSet(mFixed)->mUseCount, 1u);
        EXPECT_EQ(getFontSet(other)->mUseCount, 1u);
        // Bitmap sets draw with the tinted-texture shader.
        EXPECT_EQ(node.getFlags8() & TextNode::kFlagKindMask, 0u);
    }
    // The destructor gave the last use of the other set back.
    EXPECT_EQ(getFontSet(other), nullptr);
    releaseFontSet(mFixed);
}

TEST_F(TextNodeTest, PassesShadowOutlineAndAlphas)
{
    TextNode node;
    node.setFont(mFixed);
    // The first braces colour the a and {\} goes back to the node's own colour for the b. Markup
    // takes no glyph, so 12 vertices remain.
    node.setText(wide("{0,255,0,255}a{\\}b"));
    node.mColor = rgba(200, 100, 50, 128);
    node.setShadowColor(rgba(1, 2, 3, 255));
    node.setPosition({10.0f, 20.0f});

    std::vector<CompositeVertex> vertices = draw(node);
    ASSERT_EQ(vertices.size(), 12u);
    // The markup colour, its alpha scaled by the text's.
    EXPECT_EQ(rgba(vertices[0].mRed, vertices[0].mGreen, vertices[0].mBlue, vertices[0].mAlpha),
              rgba(0, 255, 0, 128));
    EXPECT_EQ(rgba(vertices[6].mRed, vertices[6].mGreen, vertices[6].mBlue, vertices[6].mAlpha),
              rgba(200, 100, 50, 128));
    // The top of the first line at the node's corner.
    EXPECT_EQ(vertices[0].mX, 10.0f);
    EXPECT_EQ(vertices[0].mY, 20.0f);

    node.setShadow(true);
    vertices = draw(node);
    ASSERT_EQ(vertices.size(), 24u);
    // The shadow pass comes before the text and ignores the markup colour. Its alpha of 255 is
    // scaled by the text's 128.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rgba(vertices[i].mRed, vertices[i].mGreen, vertices[i].mBlue, vertices[i].mAlpha),
                  rgba(1, 2, 3, 128))
            << i;
    // The default shadow offset is one unit right and one down.
    EXPECT_EQ(vertices[0].mX, 11.0f);
    EXPECT_EQ(vertices[0].mY, 21.0f);

    // Outline at offset (0, 0): four passes in place, then the text.
    node.setShadow(false);
    node.setFakeOutline(true);
    node.setShadowOffset(0, 0);
    vertices = draw(node);
    ASSERT_EQ(vertices.size(), 60u);
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(vertices[pass * 12].mX, 10.0f) << pass;
        EXPECT_EQ(vertices[pass * 12].mY, 20.0f) << pass;
    }
    // The text is the fifth pass and starts at 4 * 12 = 48, with the green of the markup; vertex 0
    // belongs to an outline pass and has the shadow colour's green.
    EXPECT_EQ(vertices[48].mGreen, 255);
    EXPECT_EQ(vertices[0].mGreen, 2);

    // Room for fewer glyphs than the passes want: whole glyphs only.
    EXPECT_EQ(draw(node, 40).size(), 36u);
}

TEST_F(TextNodeTest, WorldAlphaScalesBothColours)
{
    TextNode node;
    node.setFont(mFixed);
    node.setText(wide("a"));
    node.setShadow(true);
    // Full text alpha leaves the shadow's 128 unscaled, so the node's alpha is the one factor left
    // for both passes.
    node.mColor = rgba(255, 255, 255, 255);
    node.setShadowColor(rgba(0, 0, 0, 128));
    node.setAlpha(127);
    const std::vector<CompositeVertex> vertices = draw(node);
    ASSERT_EQ(vertices.size(), 12u);
    const float alpha = node.getWorldTransform().mAlpha;
    EXPECT_EQ(vertices[0].mAlpha, uint8_t(std::round(alpha * 128.0f)));
    EXPECT_EQ(vertices[6].mAlpha, uint8_t(std::round(alpha * 255.0f)));
}

TEST_F(TextNodeTest, SizesFollowTheLayoutAndWrapWidth)
{
    TextNode node;
    node.setFont(mFixed);
    node.setText(wide("ab cd"));
    EXPECT_EQ(node.getSize().x, 50.0f);
    EXPECT_EQ(node.sizeHint().mWidth, 50u);
    EXPECT_EQ(node.sizeHint().mHeight, 10u);
    node.setWordWrap(true);
    // The width becomes the wrap width, which puts "cd" on a second line. The height of 40 does
    // not count: two lines measure 22.
    node.setSize(30.0f, 40.0f);
    EXPECT_EQ(node.getWrapWidth(), 30.0f);
    EXPECT_EQ(node.getSize().x, 30.0f);
    EXPECT_EQ(node.getSize().y, 22.0f);
    EXPECT_EQ(node.sizeHint().mWidth, 0u);
    // A word of 50 units may now run past the wrap width of 30 instead of being broken.
    node.setKeepWordsWhole(true);
    node.setText(wide("abcde"));
    EXPECT_EQ(node.getSize().x, 50.0f);
}

TEST_F(TextNodeTest, ScaleToFitWidthHeightAndArea)
{
    TextNode node;
    node.setFont(mFixed);
    node.setText(Kiv::Base::WString(std::string(30, 'a').c_str()));
    node.scaleToFitWidth(200.0f, 0.5f, 1.0f);
    EXPECT_NEAR(node.mScale.x, 0.6667f, 1e-4f);
    EXPECT_EQ(node.mScale.y, node.mScale.x);
    node.setText(Kiv::Base::WString(std::string(50, 'a').c_str()));
    // 200 / 500 is 0.4, raised to the lower bound. The text is measured unscaled: with the 0.6667
    // left by the call before, it would count as 333 wide and give 0.6.
    node.scaleToFitWidth(200.0f, 0.5f, 1.0f);
    EXPECT_EQ(node.mScale.x, 0.5f);
    // No scale fits a negative width, so the upper bound is taken.
    node.scaleToFitWidth(-1.0f, 0.5f, 0.8f);
    EXPECT_EQ(node.mScale.x, 0.8f);
    node.scaleToFitHeight(5.0f, 0.1f, 1.0f);
    EXPECT_EQ(node.mScale.x, 0.5f);

    // 500 x 10 into 100 x 12.5: a quarter of the area, half the scale.
    node.scaleToFitArea(100.0f, 12.5f);
    EXPECT_NEAR(node.mScale.x, 0.5f, 1e-6f);
    // The wrap width is in unscaled units: 100 / 0.5 = 200, which the scale brings back to 100.
    EXPECT_NEAR(node.getWrapWidth(), 200.0f, 1e-3f);

    struct Case {
        float width, height;
        float wrap;
    } zeroes[] = {{0, 0, 0}, {100, 0, 100}, {0, 50, 0}, {-5, 50, 0}};
    // A box without area resets the scale to 1, and the wrap width is the box's width, or 0 where
    // that is negative.
    for (const Case& c : zeroes) {
        node.scaleToFitArea(c.width, c.height);
        EXPECT_EQ(node.mScale.x, 1.0f) << c.width << " x " << c.height;
        EXPECT_EQ(node.getWrapWidth(), c.wrap);
    }
    TextNode empty;
    empty.setFont(mFixed);
    // Empty text has no area to divide by; neither the scale nor the wrap width may turn infinite
    // or NaN.
    empty.scaleToFitArea(100.0f, 100.0f);
    EXPECT_EQ(empty.mScale.x, 1.0f);
    EXPECT_TRUE(std::isfinite(empty.getWrapWidth()));
}

TEST_F(TextNodeTest, FontFileSetsUseTheAtlasAndTheFontShader)
{
    const uint8_t sans = sansSet();
    ASSERT_NE(sans, kNoFontSet);
    GlyphAtlas::create(256);
    TextNode node;
    node.setFont(sans);
    node.setText(wide("Hi"));
    // The kind bits are set here, while a bitmap set leaves them zero.
    EXPECT_NE(node.getFlags8() & TextNode::kFlagKindMask, 0u);
    EXPECT_NE(node.getFlags8() & TextNode::kFlagFontFileGlyphs, 0u);
    Kiv::Rasterizer::Texture* textures[kMaxDrawableTextures] = {};
    ASSERT_EQ(node.getTextures(textures), 1u);
    EXPECT_EQ(textures[0], GlyphAtlas::getTexture());
    // Shaping asked the atlas for both glyphs.
    node.getTextSize();
    EXPECT_EQ(GlyphAtlas::get()->requestedCount(), 2u);
}

} // namespace
