// The buff-counter control on a UI harness root with the fixture theme: what
// it measures and draws (rectangles, texture corner, colour) for single and
// repeated pictures across the threshold, where its label goes, and what the
// count setter and the theme lookups do.
#include "Client/Helpers/BuffCounterAttachment.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "Testing/BuffCounterStyleFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Kiv::Client::setBuffCounterCount;
using Kiv::Gameplay::BuffCounterControl;

// One line per quad: its rectangle, its top-left texture corner and its
// colour bytes r, g, b, a.
std::vector<std::string> quads(BuffCounterControl& control)
{
    std::vector<Kiv::Composite::CompositeVertex> vertices(600);
    Kiv::Composite::VertexWriter writer{vertices.data(), 0, 600};
    control.emitVertices(writer);
    std::vector<std::string> lines;
    for (uint32_t q = 0; q + 6 <= writer.mWritten; q += 6) {
        const Kiv::Composite::CompositeVertex* v = &vertices[q];
        char text[160];
        std::snprintf(text, sizeof text, "%g,%g-%g,%g uv %g,%g rgba %u,%u,%u,%u", v[0].mX, v[0].mY, v[2].mX,
                      v[1].mY, v[0].mU, v[0].mV, v[0].mRed, v[0].mGreen, v[0].mBlue, v[0].mAlpha);
        lines.emplace_back(text);
    }
    return lines;
}

class BuffCounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::UI::createThemeRegistry();
        mpTheme = Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("buff-theme"));
        Kiv::Testing::registerLabelStyles(mpTheme);
        Kiv::Testing::registerBuffCounterStyles(mpTheme);
        mHolder.setPosition({20.5f, 10.25f});
        mHarness.add(mHolder);
    }
    void TearDown() override
    {
        mHolder.detachChildren(false, false);
        BuffCounterControl::styles().clear();
        Kiv::UI::Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
    }
    BuffCounterControl& attach(const char* style, float width = 16.5f, float height = 16.0f)
    {
        mControl.setStyleName(style);
        mControl.setSize(width, height);
        mHolder.addChild(&mControl, true);
        mHarness.step();
        return mControl;
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    Kiv::UI::Theme* mpTheme = nullptr;
    Kiv::Composite::Node mHolder;
    BuffCounterControl mControl;
};

// The atlas corner of "icon0" (64, 16) and of "plaque" (0, 16) in a
// 128-texel atlas, v from the bottom.
constexpr const char* kIconUv = "uv 0.5,0.875";
constexpr const char* kPlaqueUv = "uv 0,0.875";

TEST_F(BuffCounterTest, CountsMeasureAndDrawByModeAndThreshold)
{
    struct Case {
        const char* mStyle;
        int32_t mCount;
        float mMeasureWidth, mMeasureHeight;
        std::vector<std::string> mQuads;
    };
    const std::string white = "rgba 255,255,255,255";
    const std::string blue = "rgba 48,48,255,255";
    const Case cases[] = {
        // Repeat: nothing at 0, one picture per unit below the threshold,
        // then the threshold colour and scale (step 1.5 x 16 = 24), capped.
        {"pips", 0, 0, 16, {}},
        {"pips", 2, 32, 16,
         {"21,10-37,26 " + std::string(kIconUv) + " " + white, "37,10-53,26 " + std::string(kIconUv) + " " + white}},
        {"pips", 3, 72, 24,
         {"21,10-45,26 " + std::string(kIconUv) + " " + blue, "45,10-69,26 " + std::string(kIconUv) + " " + blue,
          "69,10-93,26 " + std::string(kIconUv) + " " + blue}},
        {"pips", 7, 120, 24, {}},
        // Without a threshold the variant never switches.
        {"pips-plain", 7, 80, 16, {}},
        {"pips", -4, 0, 16, {}},
        // One picture over the control's rounded rectangle (16.5 -> 17);
        // from the threshold at half alpha: floor(255.999 x 0.5) = 127,
        // the colour premultiplied by it.
        {"counter", 1, 32, 32, {"21,10-38,26 " + std::string(kPlaqueUv) + " " + white}},
        {"counter", 2, 32, 32, {"21,10-38,26 " + std::string(kPlaqueUv) + " " + white}},
        {"counter", 9, 64, 64, {"21,10-38,26 " + std::string(kPlaqueUv) + " rgba 127,24,24,127"}},
        // A record without the picture's size measures by its region.
        {"counter-sized-by-region", 2, 32, 32, {"21,10-38,26 " + std::string(kPlaqueUv) + " " + white}},
        {"counter-sized-by-region", 9, 64, 64, {"21,10-38,26 " + std::string(kPlaqueUv) + " rgba 127,24,24,127"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mStyle) + " count " + std::to_string(c.mCount));
        BuffCounterControl& control = attach(c.mStyle);
        setBuffCounterCount(control, c.mCount);
        EXPECT_EQ(control.count, c.mCount);
        const Kiv::Math::Vector2 size = control.measure();
        EXPECT_EQ(size.x, c.mMeasureWidth);
        EXPECT_EQ(size.y, c.mMeasureHeight);
        const std::vector<std::string> drawn = quads(control);
        if (c.mCount >= 5 && std::string(c.mStyle).rfind("pips", 0) == 0) {
            ASSERT_EQ(drawn.size(), 5u); // capped at five
            EXPECT_EQ(drawn[4].substr(0, drawn[4].find(' ')),
                      c.mStyle == std::string("pips") ? "117,10-141,26" : "85,10-101,26");
        } else {
            EXPECT_EQ(drawn, c.mQuads);
        }
        mControl.removeFromParent(false);
    }
}

TEST_F(BuffCounterTest, TheLabelFollowsTheModeAndTheCount)
{
    BuffCounterControl& control = attach("counter");
    EXPECT_EQ(control.countLabel.mStyleId, Kiv::Base::hashFnv1a("label-plain"));
    EXPECT_TRUE(control.countLabel.hasFlag(Kiv::Composite::kNodeVisible));
    setBuffCounterCount(control, 1);
    mHarness.step();
    EXPECT_EQ(control.countLabel.mPosition.x, -2.0f);
    EXPECT_EQ(Kiv::Base::WString("1"), control.countLabel.getText());
    (void)control.countLabel.getWorldTransform(); // clean
    setBuffCounterCount(control, 2);
    mHarness.step();
    EXPECT_EQ(control.countLabel.mPosition.x, 0.0f);
    EXPECT_EQ(Kiv::Base::WString("2"), control.countLabel.getText());
    // The same place again does not touch the world transform.
    (void)control.countLabel.getWorldTransform();
    control.refreshLabelPosition();
    EXPECT_FALSE(control.countLabel.isWorldDirty());
    mControl.removeFromParent(false);

    // Repeated pictures hide the label; a single picture after them shows
    // it again.
    attach("pips");
    EXPECT_FALSE(mControl.countLabel.hasFlag(Kiv::Composite::kNodeVisible));
    mControl.removeFromParent(false);
    attach("counter");
    EXPECT_TRUE(mControl.countLabel.hasFlag(Kiv::Composite::kNodeVisible));
}

TEST_F(BuffCounterTest, OpacityAndRoundingOfTheDrawing)
{
    mHolder.setAlpha(128); // about 0.5
    mHolder.setScale({1.5f, 1.5f});
    BuffCounterControl& control = attach("counter", 11.0f, 11.0f); // 16.5 -> 17 both ways
    setBuffCounterCount(control, 1);
    const std::vector<std::string> drawn = quads(control);
    ASSERT_EQ(drawn.size(), 1u);
    const float alpha = control.getWorldTransform().mAlpha;
    char expected[96];
    const uint32_t byte = uint32_t(255.999f * alpha);
    std::snprintf(expected, sizeof expected, "21,10-38,27 %s rgba %u,%u,%u,%u", kPlaqueUv, byte, byte, byte, byte);
    EXPECT_EQ(drawn[0], expected);
}

TEST_F(BuffCounterTest, WithoutAStyleNothingIsMeasuredDrawnOrCounted)
{
    // Neither the asked-for style nor the class default is in the table.
    BuffCounterControl& control = attach("missing");
    EXPECT_EQ(control.mpStyle, nullptr);
    EXPECT_EQ(control.currentStyle(), nullptr);
    setBuffCounterCount(control, 4);
    EXPECT_EQ(control.count, 0);
    EXPECT_EQ(Kiv::Base::WString(""), control.countLabel.getText());
    EXPECT_EQ(control.measure().x, 0.0f);
    EXPECT_EQ(control.measure().y, 0.0f);
    EXPECT_TRUE(quads(control).empty());
    Kiv::Rasterizer::Texture* texture = nullptr;
    EXPECT_FALSE(control.getImage(texture));
    Kiv::Rasterizer::Texture* textures[8] = {};
    EXPECT_EQ(control.getTextures(textures), 0u);
    EXPECT_TRUE(control.hasThemeStyle("pips"));
    EXPECT_FALSE(control.hasThemeStyle("missing"));
    EXPECT_FALSE(control.hasThemeStyle(nullptr));
}

// The class keeps tables for many themes; the control finds the current
// (first registered) theme's among them wherever its id sorts.
TEST(BuffCounterThemes, TheCurrentThemesTableIsFoundAmongManySorted)
{
    Kiv::Testing::UiHarness harness;
    for (uint32_t themes : {1u, 2u, 64u}) {
        SCOPED_TRACE(themes);
        Kiv::UI::createThemeRegistry();
        std::vector<Kiv::UI::Theme*> registered;
        for (uint32_t i = 0; i < themes; ++i) {
            const std::string name = "theme-" + std::to_string(i * 7919u + themes);
            registered.push_back(Kiv::UI::registerTheme(Kiv::Base::hashFnv1a(name.c_str())));
            // Each theme has a style of its own name and the shared "pips".
            BuffCounterControl::styles().registerStyle(registered.back(), name.c_str(), {}, nullptr);
            BuffCounterControl::styles().registerStyle(registered.back(), "pips", {}, nullptr);
        }
        EXPECT_EQ(BuffCounterControl::styles().mThemeIds.count(), themes);
        {
            BuffCounterControl control;
            control.setStyleName("pips");
            ASSERT_NE(control.mpStyle, nullptr);
            EXPECT_EQ(control.mpStyle->mpTheme, registered.front());
            const std::string own = "theme-" + std::to_string(themes);
            EXPECT_TRUE(control.hasThemeStyle(own.c_str()));
            if (themes > 1) {
                const std::string other = "theme-" + std::to_string(7919u + themes);
                EXPECT_FALSE(control.hasThemeStyle(other.c_str()));
            }
        }
        BuffCounterControl::styles().clear();
        Kiv::UI::destroyThemeRegistry();
    }
}

} // namespace
