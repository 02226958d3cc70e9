// The progress bar: the value setters and their tweens on the fake clock,
// the rectangles of background, fill and added fill in all four
// orientations read from a recording vertex list, the measure and the
// style's size rules, and bad values that must still give finite vertices.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::CompositeVertex;
using Kiv::Composite::VertexWriter;
using Kiv::Testing::kUiAtlasSize;

// Linear over the whole change: easing(t, b, c, d) = b + c t / d.
float linear(float t, float begin, float change, float duration) { return begin + change * t / duration; }

// One drawn quad: its corners, texture rectangle and colour.
struct Quad {
    float mX0, mY0, mX1, mY1;
    float mU0, mV0, mU1, mV1;
    uint32_t mColor;
};

std::vector<Quad> drawnQuads(Kiv::Composite::Drawable& drawable)
{
    std::vector<CompositeVertex> vertices(600);
    VertexWriter writer{vertices.data(), 0, 600};
    drawable.emitVertices(writer);
    std::vector<Quad> quads;
    for (uint32_t i = 0; i + 6 <= writer.mWritten; i += 6) {
        const CompositeVertex& tl = vertices[i];
        const CompositeVertex& br = vertices[i + 4];
        quads.push_back({tl.mX, tl.mY, br.mX, br.mY, tl.mU, tl.mV, br.mU, br.mV,
                         uint32_t(tl.mRed) | uint32_t(tl.mGreen) << 8 | uint32_t(tl.mBlue) << 16 |
                             uint32_t(tl.mAlpha) << 24});
    }
    return quads;
}

bool allFinite(Kiv::Composite::Drawable& drawable)
{
    std::vector<CompositeVertex> vertices(600);
    VertexWriter writer{vertices.data(), 0, 600};
    drawable.emitVertices(writer);
    for (uint32_t i = 0; i < writer.mWritten; ++i) {
        const CompositeVertex& v = vertices[i];
        if (!std::isfinite(v.mX) || !std::isfinite(v.mY) || !std::isfinite(v.mU) || !std::isfinite(v.mV))
            return false;
    }
    return true;
}

// The u of a texel column of the fixture atlas.
float u(float texel) { return texel / float(kUiAtlasSize); }
float v(float texel) { return 1.0f - texel / float(kUiAtlasSize); }

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("progress-test"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        ProgressBar::styles().clear();
        Label::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    ProgressBarStyle& addStyle(const char* name)
    {
        StyleRecord* record = ProgressBar::styles().registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return ProgressBar::Styles::of(record)->mData;
    }

    // Horizontal segments: background caps "edge" (4 x 16), middle
    // "background"; fill caps "tick" (2 x 16) and "trail" (8 x 16), middle
    // "fill"; added fill "flash".
    ProgressBarStyle& addHorizontalStyle(const char* name)
    {
        ProgressBarStyle& style = addStyle(name);
        style.mBackground.loadQuad(Kiv::Testing::kUiAtlas, "background");
        style.mBackgroundStart.loadQuad(Kiv::Testing::kUiAtlas, "edge");
        style.mBackgroundEnd.loadQuad(Kiv::Testing::kUiAtlas, "edge");
        style.mFill.loadQuad(Kiv::Testing::kUiAtlas, "fill");
        style.mFillStart.loadQuad(Kiv::Testing::kUiAtlas, "tick");
        style.mFillEnd.loadQuad(Kiv::Testing::kUiAtlas, "trail");
        style.mFillAdded.loadQuad(Kiv::Testing::kUiAtlas, "flash");
        return style;
    }

    // A bar in the harness's root with the style, at (10, 20); a bar leaves
    // the root when it goes.
    ProgressBar& add(ProgressBar& bar, const char* style, float width, float height)
    {
        bar.setStyleName(style);
        mpHarness->add(bar);
        bar.setPosition({10, 20});
        bar.setSize(width, height);
        mpHarness->step();
        // The layout may have sized it; the tests want their own size.
        bar.setSize(width, height);
        return bar;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
};

TEST_F(ProgressBarTest, ConstructionAndTheUnanimatedSetters)
{
    ProgressBar bar;
    EXPECT_EQ(bar.getLayoutFlags(), 0x1807);
    EXPECT_EQ(bar.getState(), 0);
    EXPECT_EQ(bar.progress(), 0.25f) << "a new bar shows 25 percent";
    EXPECT_EQ(bar.gain(), 0.0f);
    EXPECT_EQ(bar.defaultStyleId(), 0x2abbee1fu);

    struct Case {
        float mIn, mStored;
    };
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {std::nanf(""), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        bar.setProgress(false, c.mIn);
        EXPECT_EQ(bar.progress(), c.mStored) << c.mIn;
    }
    // An unanimated gain is stored as given.
    bar.setGain(false, 1.5f);
    EXPECT_EQ(bar.gain(), 1.5f);
    bar.setGain(false, -0.5f);
    EXPECT_EQ(bar.gain(), -0.5f);

    bar.setOrientation(ProgressBar::TOP_TO_BOTTOM);
    EXPECT_EQ(bar.getLayoutFlags(), 0x1870);
    bar.setOrientation(ProgressBar::BOTTOM_TO_TOP);
    EXPECT_EQ(bar.getLayoutFlags(), 0x1870);
    bar.setOrientation(ProgressBar::RIGHT_TO_LEFT);
    EXPECT_EQ(bar.getLayoutFlags(), 0x1807);
}

TEST_F(ProgressBarTest, TweensFollowTheStyleAndStopEachOther)
{
    ProgressBarStyle& style = addHorizontalStyle("timed");
    style.mAnimationDuration = 0.1f;
    style.mpEasing = &linear;
    ProgressBar bar;
    add(bar, "timed", 100, 16);

    // Within the threshold: at once, no tween.
    bar.setProgress(true, 0.25005f);
    EXPECT_EQ(bar.progress(), 0.25005f);
    EXPECT_FALSE(bar.mTweenHost.hasActions());

    bar.setProgress(true, 0.8f);
    ASSERT_TRUE(bar.mTweenHost.hasActions());
    EXPECT_EQ(bar.progress(), 0.25005f) << "a tween starts where the value is";
    mpHarness->step(3); // half of 0.1 s
    const float halfway = bar.progress();
    EXPECT_NEAR(halfway, 0.25005f + (0.8f - 0.25005f) * 0.5f, 1e-3f);

    // An animated gain stops the progress tween where it is and tweens from
    // 0 to the room left, here 1 - progress.
    bar.setGain(true, 0.9f);
    EXPECT_EQ(bar.gain(), 0.0f);
    mpHarness->step(6);
    EXPECT_EQ(bar.progress(), halfway);
    EXPECT_NEAR(bar.gain(), 1.0f - halfway, 1e-5f);
    EXPECT_FALSE(bar.mTweenHost.hasActions());

    // An animated progress stops a running gain tween.
    bar.setProgress(false, 0.8f);
    bar.setGain(true, 0.5f);
    mpHarness->step(3);
    const float gainHalfway = bar.gain();
    EXPECT_NEAR(gainHalfway, 0.1f, 1e-3f);
    bar.setProgress(true, 0.1f);
    mpHarness->step(6);
    EXPECT_EQ(bar.gain(), gainHalfway);
    EXPECT_NEAR(bar.progress(), 0.1f, 1e-5f);

    // An unanimated progress stops the tweens as well.
    bar.setProgress(true, 0.9f);
    mpHarness->step(2);
    bar.setProgress(false, 0.3f);
    mpHarness->step(6);
    EXPECT_EQ(bar.progress(), 0.3f);
}

TEST_F(ProgressBarTest, AnimatedGainAtProgressPointEightEndsAtPointTwo)
{
    ProgressBarStyle& style = addHorizontalStyle("timed");
    style.mAnimationDuration = 0.1f;
    style.mpEasing = &linear;
    ProgressBar bar;
    add(bar, "timed", 100, 16);
    bar.setProgress(false, 0.8f);
    bar.setGain(true, 0.5f);
    EXPECT_EQ(bar.gain(), 0.0f);
    mpHarness->step(3);
    EXPECT_NEAR(bar.gain(), 0.1f, 1e-3f);
    mpHarness->step(3);
    EXPECT_NEAR(bar.gain(), 0.2f, 1e-5f);
}

TEST_F(ProgressBarTest, WithoutEasingProgressIsSetAtOnceAndGainTweensLinearly)
{
    ProgressBarStyle& style = addHorizontalStyle("plain");
    style.mAnimationDuration = 0.1f;
    ProgressBar bar;
    add(bar, "plain", 100, 16);
    bar.setProgress(true, 0.6f);
    EXPECT_EQ(bar.progress(), 0.6f);
    EXPECT_FALSE(bar.mTweenHost.hasActions());
    bar.setGain(true, 0.2f);
    mpHarness->step(3);
    EXPECT_NEAR(bar.gain(), 0.1f, 1e-3f);

    // Without a style record the gain takes a second.
    ProgressBar bare;
    mpHarness->add(bare);
    bare.setProgress(false, 0.5f);
    bare.setGain(true, 0.4f);
    mpHarness->step(30);
    EXPECT_NEAR(bare.gain(), 0.2f, 1e-3f);
    mpHarness->step(30);
    EXPECT_NEAR(bare.gain(), 0.4f, 1e-5f);
}

// The segments of a 100 x 16 bar at (10, 20) and of a 16 x 100 one.
TEST_F(ProgressBarTest, SegmentRectanglesInTheFourOrientations)
{
    addHorizontalStyle("horizontal");
    // Vertical segments: square caps "icon0" (start) and "icon1" (end), 16
    // long at a thickness of 16; no background caps.
    ProgressBarStyle& vertical = addStyle("vertical");
    vertical.mBackground.loadQuad(Kiv::Testing::kUiAtlas, "background");
    vertical.mFill.loadQuad(Kiv::Testing::kUiAtlas, "fill");
    vertical.mFillStart.loadQuad(Kiv::Testing::kUiAtlas, "icon0");
    vertical.mFillEnd.loadQuad(Kiv::Testing::kUiAtlas, "icon1");

    struct Expected {
        float mX0, mY0, mX1, mY1;
        float mU0, mV0, mU1, mV1;
    };
    struct Case {
        uint32_t mOrientation;
        float mProgress;
        std::vector<Expected> mQuads;
    };
    // Horizontal: background caps 4 wide, middle 92. Fill caps q = 0.02
    // (tick) and w = 0.08 (trail), swapped in orientation 1.
    const Expected bgStart{10, 20, 14, 36, u(32), v(0), u(36), v(16)};
    const Expected bgMiddle{14, 20, 106, 36, u(56), v(0), u(72), v(16)};
    const Expected bgEnd{106, 20, 110, 36, u(32), v(0), u(36), v(16)};
    // Vertical background: the middle only.
    const Expected bgColumn{10, 20, 26, 120, u(56), v(0), u(72), v(16)};
    const Case cases[] = {
        // 0.95: tick 2, middle 90, trail 3 of 8 (its left end).
        {ProgressBar::LEFT_TO_RIGHT,
         0.95f,
         {bgStart,
          bgMiddle,
          bgEnd,
          {10, 20, 12, 36, u(36), v(0), u(38), v(16)},
          {12, 20, 102, 36, u(0), v(0), u(16), v(16)},
          {102, 20, 105, 36, u(40), v(0), u(43), v(16)}}},
        // 0.95 from the right: trail 8, middle 87, the tick not reached.
        {ProgressBar::RIGHT_TO_LEFT,
         0.95f,
         {bgStart,
          bgMiddle,
          bgEnd,
          {102, 20, 110, 36, u(40), v(0), u(48), v(16)},
          {15, 20, 102, 36, u(0), v(0), u(16), v(16)}}},
        // 0.9 from the bottom: icon0 16, middle 68, icon1 6 of 16 (its
        // lower end).
        {ProgressBar::TOP_TO_BOTTOM,
         0.9f,
         {bgColumn,
          {10, 104, 26, 120, u(64), v(16), u(80), v(32)},
          {10, 36, 26, 104, u(0), v(0), u(16), v(16)},
          {10, 30, 26, 36, u(80), v(26), u(96), v(32)}}},
        // 0.9 from the top: icon1 16, middle 68, icon0 6 of 16 (its upper
        // end).
        {ProgressBar::BOTTOM_TO_TOP,
         0.9f,
         {bgColumn,
          {10, 20, 26, 36, u(80), v(16), u(96), v(32)},
          {10, 36, 26, 104, u(0), v(0), u(16), v(16)},
          {10, 104, 26, 110, u(64), v(16), u(80), v(22)}}},
    };
    for (const Case& c : cases) {
        const bool isVertical = c.mOrientation > ProgressBar::RIGHT_TO_LEFT;
        ProgressBar bar;
        bar.setOrientation(c.mOrientation);
        add(bar, isVertical ? "vertical" : "horizontal", isVertical ? 16 : 100, isVertical ? 100 : 16);
        bar.setProgress(false, c.mProgress);
        const std::vector<Quad> quads = drawnQuads(bar);
        ASSERT_EQ(quads.size(), c.mQuads.size()) << "orientation " << c.mOrientation;
        for (size_t i = 0; i < quads.size(); ++i) {
            const Quad& q = quads[i];
            const Expected& e = c.mQuads[i];
            SCOPED_TRACE(testing::Message() << "orientation " << c.mOrientation << " quad " << i);
            EXPECT_NEAR(q.mX0, e.mX0, 1e-3f);
            EXPECT_NEAR(q.mY0, e.mY0, 1e-3f);
            EXPECT_NEAR(q.mX1, e.mX1, 1e-3f);
            EXPECT_NEAR(q.mY1, e.mY1, 1e-3f);
            EXPECT_NEAR(q.mU0, e.mU0, 1e-5f);
            EXPECT_NEAR(q.mV0, e.mV0, 1e-5f);
            EXPECT_NEAR(q.mU1, e.mU1, 1e-5f);
            EXPECT_NEAR(q.mV1, e.mV1, 1e-5f);
        }
    }
}

TEST_F(ProgressBarTest, AddedFillCoversTheEndOfTheFillInOpaqueWhite)
{
    ProgressBarStyle& style = addStyle("gain");
    style.mBackground.loadQuad(Kiv::Testing::kUiAtlas, "background");
    style.mFill.loadQuad(Kiv::Testing::kUiAtlas, "fill");
    style.mFillAdded.loadQuad(Kiv::Testing::kUiAtlas, "flash");
    ProgressBar bar;
    add(bar, "gain", 100, 16);
    bar.setAlpha(128);
    bar.invalidateWorldTransform();

    bar.setProgress(false, 0.5f);
    bar.setGain(false, 0.25f);
    std::vector<Quad> quads = drawnQuads(bar);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[1].mX1, 85.0f, 1e-3f) << "the fill reaches progress + gain";
    EXPECT_NEAR(quads[2].mX0, 60.0f, 1e-3f);
    EXPECT_NEAR(quads[2].mX1, 85.0f, 1e-3f);
    EXPECT_EQ(quads[2].mColor, 0xffffffffu);
    EXPECT_EQ(quads[1].mColor >> 24, 64u) << "the bar's segments carry its alpha (twice: world and own)";
    EXPECT_EQ(quads[1].mColor, 0x40404040u) << "white premultiplied, so a faded bar darkens";
    EXPECT_EQ(quads[0].mColor, 0x40404040u);

    // Gain 0 (start buffer 0): no added fill.
    bar.setGain(false, 0.0f);
    EXPECT_EQ(drawnQuads(bar).size(), 2u);

    // A gain past 1 fills the bar and the added fill stays inside it.
    bar.setGain(false, 1.5f);
    quads = drawnQuads(bar);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[1].mX1, 110.0f, 1e-3f);
    EXPECT_NEAR(quads[2].mX0, 10.0f, 1e-3f);
    EXPECT_NEAR(quads[2].mX1, 110.0f, 1e-3f);
}

TEST_F(ProgressBarTest, FillInsetAndBuffersShapeTheFill)
{
    ProgressBarStyle& style = addHorizontalStyle("inset");
    style.mPadding = 1;
    style.mPaddingLeft = 3; // left 3, top 1, right 1, bottom 1
    style.mStartBuffer = 0.5f;
    style.mEndBuffer = 0.5f;
    ProgressBar bar;
    add(bar, "inset", 100, 16);
    // Fill area (13, 21)-(109, 35): 96 x 14. Caps at thickness 14: tick
    // 1.75 (q = 1.75 / 96), trail 7 (w = 7 / 96).
    bar.setProgress(false, 0.0f);
    std::vector<Quad> quads = drawnQuads(bar);
    // Progress 0 still shows half the start cap (the start buffer).
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads[3].mX0, 13.0f, 1e-3f);
    EXPECT_NEAR(quads[3].mX1, 13.0f + 0.875f, 1e-3f);
    EXPECT_NEAR(quads[3].mY0, 21.0f, 1e-3f);
    EXPECT_NEAR(quads[3].mY1, 35.0f, 1e-3f);
    // Progress 1 stops half-way into the end cap.
    bar.setProgress(false, 1.0f);
    quads = drawnQuads(bar);
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_NEAR(quads[5].mX1, 109.0f - 3.5f, 1e-3f);
}

TEST_F(ProgressBarTest, NothingIsDrawnWithoutRoomOrWithoutTheMiddles)
{
    addHorizontalStyle("full");
    ProgressBarStyle& noFill = addHorizontalStyle("no-fill");
    noFill.mFill.loadQuad(Kiv::Testing::kUiAtlas, "missing-region");
    ProgressBarStyle& noBackground = addHorizontalStyle("no-background");
    noBackground.mBackground.reset();

    ProgressBar bar;
    add(bar, "full", 100, 16);
    EXPECT_EQ(drawnQuads(bar).size(), 5u);
    bar.setSize(0, 16);
    EXPECT_TRUE(drawnQuads(bar).empty());
    bar.setSize(100, 0);
    EXPECT_TRUE(drawnQuads(bar).empty());
    bar.setSize(100, 16);
    bar.setStyleName("no-fill");
    EXPECT_TRUE(drawnQuads(bar).empty()) << "not even the background";
    bar.setStyleName("no-background");
    EXPECT_TRUE(drawnQuads(bar).empty());

    ProgressBar unstyled;
    unstyled.setSize(100, 16);
    EXPECT_TRUE(drawnQuads(unstyled).empty());
    Kiv::Rasterizer::Texture* textures[8] = {};
    EXPECT_EQ(unstyled.getTextures(textures), 0u);
    bar.setStyleName("full");
    EXPECT_EQ(bar.getTextures(textures), 7u);
}

// A negative gain once made the origin cap's fraction negative; bad values
// of every kind must leave the segments inside the bar and the vertices finite.
TEST_F(ProgressBarTest, BadValuesGiveFiniteVerticesInsideTheBar)
{
    ProgressBarStyle& style = addHorizontalStyle("odd");
    style.mStartBuffer = std::nanf("");
    ProgressBar bar;
    add(bar, "odd", 100, 16);
    const float nan = std::nanf("");
    const float huge = std::numeric_limits<float>::max();
    struct Case {
        float mProgress, mGain;
    };
    const Case cases[] = {{0.5f, -2.0f}, {0.0f, -0.01f}, {0.5f, nan}, {1.0f, huge}, {0.3f, -huge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mProgress << " + " << c.mGain);
        bar.setProgress(false, c.mProgress);
        bar.setGain(false, c.mGain);
        EXPECT_TRUE(allFinite(bar));
        for (const Quad& q : drawnQuads(bar)) {
            EXPECT_GE(q.mX1, q.mX0);
            EXPECT_GE(q.mX0, 10.0f - 1e-3f);
            EXPECT_LE(q.mX1, 110.0f + 1e-3f);
        }
    }
    bar.setGain(false, -2.0f);
    EXPECT_EQ(drawnQuads(bar).size(), 3u) << "only the background";

    bar.setSize(huge, 16);
    EXPECT_TRUE(allFinite(bar));
    bar.setSize(nan, 16);
    EXPECT_TRUE(drawnQuads(bar).empty());
}

TEST_F(ProgressBarTest, MeasureAndStyleSizes)
{
    ProgressBarStyle& style = addHorizontalStyle("sized");
    style.mHintWidth = 20;
    style.mHintHeight = 10;
    style.mMinWidth = 30;
    style.mMaxHeight = 40;
    style.mLabelPadding = 6;
    style.mLabelStyleKey = "bar-label";
    ProgressBar bar;
    bar.setMinSize({5, 6});
    bar.setMaxSize({500, 600});
    add(bar, "sized", 100, 16);
    // Background 4 + 16 + 4 by 3 x 16; fill 2 + 16 + 8 by 3 x 16.
    const Kiv::Composite::LayoutSize hint = bar.sizeHint();
    EXPECT_EQ(hint.mWidth, 26u);
    EXPECT_EQ(hint.mHeight, 48u);
    EXPECT_EQ(bar.minimumSizeHint().mWidth, 26u);
    style.mHintWidth = 300;
    EXPECT_EQ(bar.sizeHint().mWidth, 300u);

    // A label text gives the layout's measure.
    bar.mLabel.setText(Kiv::Base::WString("12"), true);
    const Kiv::Composite::LayoutSize labelled = bar.sizeHint();
    EXPECT_NE(labelled.mWidth, 300u);

    EXPECT_EQ(bar.mMinWidth, 30u);
    EXPECT_EQ(bar.mMinHeight, 6u) << "0 keeps the node's minimum";
    EXPECT_EQ(bar.mMaxWidth, 500u) << "0xffff keeps the node's maximum";
    EXPECT_EQ(bar.mMaxHeight, 40u);
    EXPECT_EQ(bar.mLabel.mStyleId, Kiv::Base::hashFnv1a("bar-label"));
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    bar.mpLabelLayout->getPadding(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 6u);
    EXPECT_EQ(bottom, 6u);
}

} // namespace
