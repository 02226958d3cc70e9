// The least controls: style images and glyph sets drawn from an atlas, the
// text label's size and style, the image's choice among its style images.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Tests/TextFixture.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/StyleImage.h"
#include "KivUI/Theme.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::CompositeVertex;
using Kiv::Composite::VertexWriter;
using Kiv::Testing::kUiAtlas;
using Kiv::Testing::kUiAtlasSize;

template <class Drawer>
std::vector<CompositeVertex> record(Drawer&& drawer)
{
    std::vector<CompositeVertex> vertices(60);
    VertexWriter writer{vertices.data(), 0, 60};
    drawer(writer);
    vertices.resize(writer.mWritten);
    return vertices;
}

class UiControlTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(fixedSet(Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        createThemeRegistry();
        mpTheme = Kiv::Testing::registerTestTheme();
        Kiv::Testing::registerLabelStyles(mpTheme);
    }
    void TearDown() override
    {
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        mpTextures.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::RecordingBackend mBackend;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
    Theme* mpTheme = nullptr;
};

TEST_F(UiControlTest, StyleImagesAreLoadedOnlyWithTheirRegionAndDrawItsCorners)
{
    StyleImage image;
    EXPECT_FALSE(image.isLoaded());
    EXPECT_EQ(image.texture(), nullptr);
    EXPECT_TRUE(record([&](VertexWriter& w) { image.draw(w, 0, 0, 10, 10, 0xFFFFFFFFu); }).empty());

    image.load(kUiAtlas, "missing");
    EXPECT_FALSE(image.isLoaded()) << "the atlas has no such region";
    EXPECT_NE(image.texture(), nullptr) << "the atlas itself arrived";
    image.load("build://UI/None.tex", "fill");
    EXPECT_FALSE(image.isLoaded());

    image.load(kUiAtlas, "indicator");
    ASSERT_TRUE(image.isLoaded());
    EXPECT_EQ(image.pixelWidth(), 6u);
    EXPECT_EQ(image.pixelHeight(), 16u);
    const float size = float(kUiAtlasSize);
    std::vector<CompositeVertex> quad = record([&](VertexWriter& w) { image.draw(w, 5, 7, 20, 30, 0x11223344u); });
    ASSERT_EQ(quad.size(), 6u);
    // Top left, then the bottom right as the fifth vertex.
    EXPECT_EQ(quad[0].mX, 5.0f);
    EXPECT_EQ(quad[0].mY, 7.0f);
    EXPECT_EQ(quad[4].mX, 25.0f);
    EXPECT_EQ(quad[4].mY, 37.0f);
    EXPECT_EQ(quad[0].mRed, 0x44);
    EXPECT_EQ(quad[0].mAlpha, 0x11);
    EXPECT_FLOAT_EQ(quad[0].mU, 48.0f / size);
    EXPECT_FLOAT_EQ(quad[0].mV, 1.0f);
    EXPECT_FLOAT_EQ(quad[4].mU, 54.0f / size);
    EXPECT_FLOAT_EQ(quad[4].mV, 1.0f - 16.0f / size);

    // Corners are fractions of the region; edge offsets move the corners.
    quad = record([&](VertexWriter& w) {
        image.drawCorners(w, 0, 0, 10, 10, 0xFFFFFFFFu, {0.5f, 0.0f}, {1.0f, 0.5f}, {-1.0f, -2.0f}, {3.0f, 4.0f});
    });
    ASSERT_EQ(quad.size(), 6u);
    EXPECT_EQ(quad[0].mX, -1.0f);
    EXPECT_EQ(quad[0].mY, -2.0f);
    EXPECT_EQ(quad[4].mX, 13.0f);
    EXPECT_EQ(quad[4].mY, 14.0f);
    EXPECT_FLOAT_EQ(quad[0].mU, 51.0f / size);
    EXPECT_FLOAT_EQ(quad[4].mV, 1.0f - 8.0f / size);

    image.reset();
    EXPECT_FALSE(image.isLoaded());
}

TEST_F(UiControlTest, LabelMeasuresItsTextWithThePaddings)
{
    Label label;
    // No style yet: the bare text.
    label.setText(Kiv::Composite::Testing::wide("abc"), true);
    EXPECT_EQ(label.preferredSize().x, 0.0f) << "no font without a style";

    label.setStyleName("label-plain");
    ASSERT_NE(label.labelStyle(), nullptr);
    label.mTextNode.setScale({2.0f, 2.0f});
    label.setText(Kiv::Composite::Testing::wide("abcd"), true);
    EXPECT_EQ(label.mTextNode.mScale.x, 1.0f) << "setting the text resets the text scale";
    EXPECT_EQ(label.preferredSize().x, 4 * Kiv::Composite::Testing::kGlyphAdvance + 6.0f);
    EXPECT_EQ(label.preferredSize().y, label.mTextNode.getSize().y + 4.0f);
    EXPECT_EQ(label.mWidth, 0.0f) << "only the fit helper sizes the label";

    label.layoutHelper(kLayoutHelperFitText);
    label.setText(Kiv::Composite::Testing::wide("ab"), true);
    EXPECT_EQ(label.mWidth, 2 * Kiv::Composite::Testing::kGlyphAdvance + 6.0f);
    // Centred in a label of its own size plus the paddings, the text's
    // top-left corner lies on the paddings.
    const Kiv::Math::Vector2 text = label.mTextNode.getSize();
    EXPECT_EQ(label.mTextNode.mAnchor.x, 0.5f);
    EXPECT_EQ(label.mTextNode.mPosition.x - 0.5f * text.x, 3.0f);
    EXPECT_EQ(label.mTextNode.mPosition.y - 0.5f * text.y, 2.0f);

    label.setTextColour(0x80402010u);
    EXPECT_EQ(label.mTextNode.mColor, 0x80402010u);
    EXPECT_FALSE(label.hasExplicitStyle());
    label.applyStyleById(Kiv::Base::hashFnv1a("label-plain"));
    EXPECT_TRUE(label.hasExplicitStyle());
    EXPECT_TRUE(label.hasStyle("label-plain"));
    EXPECT_FALSE(label.hasStyle("icon-label"));
}

TEST_F(UiControlTest, LabelStateScaleModesAndTextOptions)
{
    Label label;
    EXPECT_EQ(label.defaultStyleId(), 0xf69717fdu);
    EXPECT_EQ(label.getState(), 0u);
    label.setEnabled(false);
    EXPECT_EQ(label.getState(), 1u);
    label.setEnabled(true);
    EXPECT_EQ(label.getState(), 0u);

    struct Case {
        const char* mpName;
        uint32_t mMode, mAlignment;
        uint32_t mExpectedMode, mExpectedAlignment;
        uint16_t mExpectedFlags;
    };
    const Case cases[] = {
        {"fit width", 1, 33, 1, 33, 0x1805},
        {"fit height", 2, 9, 2, 9, 0x1847},
        {"fit area", 3, 36, 3, 36, 0x1847},
        {"an unknown mode changes nothing", 7, 18, 3, 36, 0x1847},
        {"none", 0, 34, 0, 34, 0x1844},
    };
    label.mTextNode.setScale({0.5f, 0.5f});
    for (const Case& c : cases) {
        label.setScaleMode(c.mMode, c.mAlignment);
        EXPECT_EQ(label.mScaleMode, c.mExpectedMode) << c.mpName;
        EXPECT_EQ(label.mCellAlignment, c.mExpectedAlignment) << c.mpName;
        EXPECT_EQ(label.getLayoutFlags(), c.mExpectedFlags) << c.mpName;
    }
    EXPECT_EQ(label.mTextNode.mScale.x, 1.0f) << "mode 0 restores the text's scale";

    label.setWordWrap(true);
    EXPECT_TRUE(label.isWordWrap());
    EXPECT_EQ(label.getLayoutFlags(), 0x1847u);
    label.setWordWrap(false);
    EXPECT_EQ(label.getLayoutFlags(), 0x1844u);
    label.setVisibleCharacters(0);
    EXPECT_EQ(label.visibleCharacters(), 0);
    label.setVisibleCharacters(-1);
    EXPECT_EQ(label.visibleCharacters(), -1);
    label.setShadowColor(0xff112233u);
    EXPECT_EQ(label.mTextNode.mShadowColor, 0xff112233u);

    // setFont turns the style off.
    label.setStyleName("label-plain");
    EXPECT_EQ(label.mbStyleEnabled, 1u);
    label.setFont(Kiv::Testing::kUiLabelFont, 0xff00ff00u);
    EXPECT_EQ(label.mbStyleEnabled, 0u);
    EXPECT_EQ(label.mTextNode.mColor, 0xff00ff00u);
}

// A style entry's fit options choose the scale mode: fit width over fit
// height over fit area, a present false fit height keeps fit area, none
// present keeps the current mode.
TEST_F(UiControlTest, LabelStyleEntriesChooseTheScaleMode)
{
    struct Case {
        const char* mpName;
        OptionalBool mWidth, mHeight, mArea;
        uint32_t mExpectedMode;
    };
    const OptionalBool yes{1, 1}, no{0, 1}, absent{0, 0};
    const Case cases[] = {
        {"width and height true", yes, yes, absent, Label::kScaleFitWidth},
        {"height false, area true", absent, no, yes, Label::kScaleFitArea},
        {"height true over area", absent, yes, yes, Label::kScaleFitHeight},
        {"width false, height absent", no, absent, absent, Label::kScaleFitHeight},
        {"none present keeps the mode", absent, absent, absent, Label::kScaleFitHeight},
    };
    static const Case* sCase = nullptr;
    StyleBuilder builder{[](Control& control, uint64_t) {
                             LabelStateStyle& entry = Label::Styles::of(control.mpStyle)->mData.mStates[0];
                             entry.mFitWidth = sCase->mWidth;
                             entry.mFitHeight = sCase->mHeight;
                             entry.mFitArea = sCase->mArea;
                         },
                         0};
    Label label;
    label.setScaleMode(Label::kScaleNone, 9);
    for (const Case& c : cases) {
        sCase = &c;
        // A fresh record each time, so the builder runs again.
        Label::styles().registerStyle(mpTheme, "fitting", builder, nullptr);
        label.setStyleName("fitting");
        EXPECT_EQ(label.mScaleMode, c.mExpectedMode) << c.mpName;
        EXPECT_EQ(label.mCellAlignment, 9u) << c.mpName << ": the cell alignment is kept";
        if (c.mExpectedMode == Label::kScaleFitArea)
            label.setScaleMode(Label::kScaleFitHeight, 9); // what the next rows start from
    }
    sCase = nullptr;
}

// The measures with paddings (3, 2, 3, 2) and a minimum padding, the disabled
// state's entry, and the text kept on the label's centre or corner.
TEST_F(UiControlTest, LabelMeasuresPlacesAndTakesTheDisabledEntry)
{
    const float advance = Kiv::Composite::Testing::kGlyphAdvance;
    Label label;
    label.setStyleName("label-plain");
    label.setText(Kiv::Composite::Testing::wide("abc"), true);
    const float textHeight = std::trunc(label.mTextNode.getTextSize().y);
    EXPECT_EQ(label.sizeHint().mWidth, uint32_t(3 * advance + 6));
    EXPECT_EQ(label.sizeHint().mHeight, uint32_t(textHeight + 4));
    struct Case {
        uint32_t mMode;
        float mMinWidth, mMinHeight;
    };
    const Case cases[] = {{Label::kScaleNone, 3 * advance + 6, textHeight + 4},
                          {Label::kScaleFitWidth, 6, textHeight + 4},
                          {Label::kScaleFitHeight, 3 * advance + 6, 4},
                          {Label::kScaleFitArea, 3 * advance + 6, textHeight + 4}};
    for (const Case& c : cases) {
        label.setScaleMode(c.mMode, 36);
        EXPECT_EQ(label.minimumMeasure().x, c.mMinWidth) << "mode " << c.mMode;
        EXPECT_EQ(label.minimumMeasure().y, c.mMinHeight) << "mode " << c.mMode;
    }
    label.setScaleMode(Label::kScaleNone, 36);
    // The minimum padding lifts each smaller padding.
    LabelStyle& style = *label.labelStyle();
    style.mStates[0].mMinPadding = 5;
    EXPECT_EQ(label.preferredSize().x, 3 * advance + 10);
    EXPECT_EQ(label.preferredSize().y, textHeight + 10);
    style.mStates[0].mMinPadding = 0;
    // While the text wraps the preferred width is the paddings alone, and
    // so is the least width in every scale mode: the text takes the width
    // it is given, so its unwrapped width is no lower bound (in a column
    // it would widen the column's least width to the longest line's).
    label.setWordWrap(true);
    EXPECT_EQ(label.preferredSize().x, 6.0f);
    for (const Case& c : cases) {
        label.setScaleMode(c.mMode, 36);
        EXPECT_EQ(label.minimumMeasure().x, 6.0f) << "mode " << c.mMode;
        EXPECT_EQ(label.minimumSizeHint().mWidth, 6u) << "mode " << c.mMode;
    }
    label.setScaleMode(Label::kScaleNone, 36);
    label.setWordWrap(false);

    // Centred after a resize; top-left with alignment 9.
    label.setSize(100, 40);
    EXPECT_EQ(label.mTextNode.mPosition.x, 50.0f);
    EXPECT_EQ(label.mTextNode.mPosition.y, 20.0f);
    label.setSize(60, 30);
    EXPECT_EQ(label.mTextNode.mPosition.x, 30.0f);
    label.setCellAlignment(9);
    label.arrangeChildren();
    EXPECT_EQ(label.mTextNode.mPosition.x, 0.5f * label.mTextNode.getSize().x);
    EXPECT_EQ(label.mTextNode.mPosition.y, 0.5f * label.mTextNode.getSize().y);

    // Disabled: the second entry's colour; with the style off no entry.
    label.setEnabled(false);
    ASSERT_NE(label.currentStateStyle(), nullptr);
    EXPECT_EQ(label.currentStateStyle(), &style.mStates[1]);
    EXPECT_EQ(label.mTextNode.mColor, 0xFF898989u);
    label.setFont(Kiv::Testing::kUiLabelFont, 0xff00ff00u);
    EXPECT_EQ(label.currentStateStyle(), nullptr);
    EXPECT_EQ(label.preferredSize().x, 3 * advance) << "no paddings without an entry";
}

TEST_F(UiControlTest, LabelScalesItsTextToFit)
{
    const float advance = Kiv::Composite::Testing::kGlyphAdvance;
    struct Case {
        const char* mpName;
        uint32_t mMode;
        float mWidth, mHeight;
        float mExpectedScale;
    };
    // The text is ten glyphs wide.
    const float text = 10 * advance;
    const Case cases[] = {
        {"fit width: half as wide", 1, text / 2, 100, 0.5f},
        {"fit width: within one point", 1, text - 0.5f, 100, 1.0f},
        {"fit width never scales up", 1, text * 2, 100, 1.0f},
        {"no mode leaves the scale", 0, text / 2, 100, 1.0f},
    };
    for (const Case& c : cases) {
        Label label;
        label.setStyleName("label-plain");
        label.setText(Kiv::Composite::Testing::wide("abcdefghij"), true);
        ASSERT_EQ(label.mTextNode.getTextSize().x, text);
        label.setScaleMode(c.mMode, Label::kAlignCenter);
        label.setSize(c.mWidth, c.mHeight);
        label.arrangeChildren();
        EXPECT_FLOAT_EQ(label.mTextNode.mScale.x, c.mExpectedScale) << c.mpName;
        EXPECT_FLOAT_EQ(label.mTextNode.mScale.y, c.mExpectedScale) << c.mpName;
    }
    // Fit area: s = sqrt(w h / (tw th)), the wrap width w / s.
    Label label;
    label.setStyleName("label-plain");
    label.setText(Kiv::Composite::Testing::wide("abcdefghijabcdefghij"), true);
    const Kiv::Math::Vector4 size = label.mTextNode.getTextSize();
    ASSERT_GT(size.y, 0.0f);
    label.setScaleToFitArea(Label::kAlignCenter);
    label.setSize(size.x / 4, size.y);
    label.arrangeChildren();
    EXPECT_FLOAT_EQ(label.mTextNode.mScale.x, 0.5f);
    EXPECT_FLOAT_EQ(label.mTextNode.getWrapWidth(), size.x / 2);
}

// A wrapping label that scales lets a word longer than its line measure past
// the wrap width: the word is kept whole and the text shrinks to the label.
// Without a scale mode the word is broken at the line as before.
TEST_F(UiControlTest, AWrappingLabelThatScalesKeepsALongWordWholeAndShrinks)
{
    const float advance = Kiv::Composite::Testing::kGlyphAdvance;
    const float word = 10 * advance;
    struct Case {
        const char* mpName;
        bool mbWrapFirst;
        uint32_t mMode;
        bool mbKeepsWhole;
        float mExpectedScale;
    };
    const Case cases[] = {
        {"wrap, then fit width", true, Label::kScaleFitWidth, true, 0.5f},
        {"fit width, then wrap", false, Label::kScaleFitWidth, true, 0.5f},
        {"wrap without a scale mode", true, Label::kScaleNone, false, 1.0f},
    };
    for (const Case& c : cases) {
        Label label;
        label.setStyleName("label-plain");
        label.setText(Kiv::Composite::Testing::wide("abcdefghij"), true);
        if (c.mbWrapFirst) {
            label.setWordWrap(true);
            label.setScaleMode(c.mMode, Label::kAlignCenter);
        } else {
            label.setScaleMode(c.mMode, Label::kAlignCenter);
            label.setWordWrap(true);
        }
        EXPECT_EQ(label.mTextNode.layout().keepsWordsWhole(), c.mbKeepsWhole) << c.mpName;
        label.setSize(word / 2, 100.0f);
        label.arrangeChildren();
        EXPECT_FLOAT_EQ(label.mTextNode.mScale.x, c.mExpectedScale) << c.mpName;
    }
    // Back to no scale mode: the word is broken at the line again.
    Label label;
    label.setWordWrap(true);
    label.setScaleMode(Label::kScaleFitWidth, Label::kAlignCenter);
    label.setScaleMode(Label::kScaleNone, Label::kAlignCenter);
    EXPECT_FALSE(label.mTextNode.layout().keepsWordsWhole());
}

TEST_F(UiControlTest, ImageSelectsOneOfItsStyleImages)
{
    Image label;
    // Without a style the choice is ignored.
    label.selectStyleImage(1);
    EXPECT_EQ(label.mpAsset, nullptr);

    label.setStyleName("icon-label");
    ASSERT_NE(label.imageStyle(), nullptr);
    struct Case {
        uint32_t mIndex;
        const char* mExpected; // null: the font stays as it was
    };
    const Case cases[] = {{0, "icon0"}, {2, "icon2"}, {3, nullptr}, {1, "icon1"}, {7, nullptr}};
    std::string current;
    for (const Case& c : cases) {
        label.selectStyleImage(c.mIndex);
        if (c.mExpected)
            current = c.mExpected;
        EXPECT_EQ(label.mImageName, current) << "index " << c.mIndex;
        EXPECT_TRUE(label.mpAsset->hasContent());
    }
    // The glyph's own size is the label's size hint; it draws over the
    // label's rectangle, white at the world alpha (premultiplied).
    EXPECT_EQ(label.sizeHint().mWidth, 16u);
    label.setSize(32.0f, 20.0f);
    label.setPosition({4.0f, 6.0f});
    label.setAlpha(128);
    std::vector<CompositeVertex> quad = record([&](VertexWriter& w) { label.emitVertices(w); });
    ASSERT_EQ(quad.size(), 6u);
    EXPECT_EQ(quad[0].mX, 4.0f);
    EXPECT_EQ(quad[4].mX, 36.0f);
    EXPECT_EQ(quad[4].mY, 26.0f);
    EXPECT_EQ(quad[0].mAlpha, uint8_t(128.0f / 255.0f * 255.999f));
    EXPECT_EQ(quad[0].mRed, quad[0].mAlpha);
    EXPECT_FLOAT_EQ(quad[0].mU, 80.0f / float(kUiAtlasSize)) << "icon1 is at x 80";
    Kiv::Rasterizer::Texture* textures[Kiv::Composite::kMaxDrawableTextures] = {};
    EXPECT_EQ(label.getTextures(textures), 1u);
    EXPECT_EQ(textures[0], label.mpAsset->texture());
}

} // namespace
