// The toggle family and tooltips drawn on a UI harness root, styled by a test
// theme on the fixture atlas; one golden. Top row: toggle buttons in the
// eight visual states (a background per interaction state, the selected
// states with a mark icon). Bottom row: a check box off and on, a radio off
// and on. Between them, in a layer at a quarter of the scale (a tooltip is
// 350 points wide), one blue-grey tooltip per side of a red anchor, each
// with its side's arrow (32 x 32 points, 8 inside the bubble): right of its
// anchor with the green "ArrowLeft", left of it with the yellow
// "ArrowRight", below with the "ArrowTop" disc, above with the "ArrowBot"
// ring.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Testing::kUiAtlas;

// Per state: the background, and the mark icon on the selected ones.
void fillStates(PushButtonStyleStates& states, const char* const backgrounds[4], const char* mark)
{
    for (uint32_t state = 0; state < 8; ++state) {
        PushButtonStyle& style = states.mStates[state];
        style.mAsset.loadQuad(kUiAtlas, backgrounds[state & 3]);
        if (state >= 4)
            style.mIcon.loadQuad(kUiAtlas, mark);
        style.mIconMaxWidth = 12;
        style.mIconMaxHeight = 12;
    }
}

template <class Control>
PushButtonStyleStates& registerStyle(Theme* theme, const char* name)
{
    StyleRecord* record = Control::styles().registerStyle(theme, name, StyleBuilder{}, nullptr);
    EXPECT_NE(record, nullptr);
    return Control::Styles::of(record)->mData;
}

TEST(ToggleGoldenTest, TogglesInTheirStatesAndTooltipsOnEachSide)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(256, 128, true);
        ASSERT_TRUE(harness.ok());
        createThemeRegistry();
        Theme* theme = registerTheme(0x7061u);
        ASSERT_NE(theme, nullptr);
        const char* const toggleLooks[4] = {"plaque", "fill", "background", "fill-red"};
        fillStates(registerStyle<ToggleButton>(theme, "togglebutton"), toggleLooks, "icon1");
        const char* const boxLooks[4] = {"background", "background", "background", "background"};
        fillStates(registerStyle<CheckBox>(theme, "checkbox"), boxLooks, "icon0");
        const char* const radioLooks[4] = {"ring", "ring", "ring", "ring"};
        fillStates(registerStyle<RadioButton>(theme, "radiobutton"), radioLooks, "icon2");
        StyleRecord* tipRecord = Tooltip::styles().registerStyle(theme, "tooltip", StyleBuilder{}, nullptr);
        ASSERT_NE(tipRecord, nullptr);
        for (TooltipStateStyle& state : Tooltip::Styles::of(tipRecord)->mData.mStates) {
            state.mBackground.loadQuad(kUiAtlas, "plaque");
            state.mArrowLeft.loadQuad(kUiAtlas, "fill");
            state.mArrowRight.loadQuad(kUiAtlas, "indicator");
            state.mArrowTop.loadQuad(kUiAtlas, "glare");
            state.mArrowBot.loadQuad(kUiAtlas, "ring");
            state.mArrowInset = 8;
            state.mPadding = 40;
        }

        std::vector<std::unique_ptr<ToggleButton>> toggles;
        for (uint32_t i = 0; i < 8; ++i) {
            toggles.push_back(std::make_unique<ToggleButton>());
            harness.add(*toggles.back());
            toggles.back()->setPosition({4.0f + 31.0f * float(i), 2.0f});
            toggles.back()->setSize(28, 22);
        }
        toggles.push_back(std::make_unique<CheckBox>());
        toggles.push_back(std::make_unique<CheckBox>());
        toggles.push_back(std::make_unique<RadioButton>());
        toggles.push_back(std::make_unique<RadioButton>());
        for (uint32_t i = 8; i < 12; ++i) {
            harness.add(*toggles[i]);
            toggles[i]->setPosition({4.0f + 24.0f * float(i - 8), 104.0f});
            toggles[i]->setSize(20, 20);
        }
        toggles[9]->setToggled(true, false);
        toggles[11]->setToggled(true, false);

        // The tooltips' layer: a quarter of the design size, so the screen is
        // 1024 x 512 of its points.
        Kiv::Composite::LayoutNode layer;
        layer.setScale({0.25f, 0.25f});
        harness.add(layer);
        struct Tip {
            uint32_t mSide;
            float mX, mY;
        };
        const Tip tips[4] = {
            {Tooltip::kRight, 72, 136},
            {Tooltip::kLeft, 872, 136},
            {Tooltip::kBelow, 272, 232},
            {Tooltip::kAbove, 672, 360},
        };
        std::vector<std::unique_ptr<Image>> anchors;
        std::vector<std::unique_ptr<Tooltip>> tooltips;
        for (const Tip& tip : tips) {
            anchors.push_back(std::make_unique<Image>());
            Image& anchor = *anchors.back();
            anchor.setImage(kUiAtlas, "fill-red");
            layer.addChild(&anchor, true);
            anchor.setPosition({tip.mX, tip.mY});
            anchor.setSize(48, 48);
        }
        for (size_t i = 0; i < 4; ++i) {
            tooltips.push_back(std::make_unique<Tooltip>());
            tooltips.back()->mArrow.setFixedSize({32, 32});
            layer.addChild(tooltips.back().get(), true);
        }
        harness.step();
        for (size_t i = 0; i < 4; ++i)
            tooltips[i]->show(Kiv::Base::WString(), anchors[i].get(), tips[i].mSide);
        harness.step();

        for (uint32_t i = 0; i < 8; ++i)
            toggles[i]->setState(uint8_t(i), 0);
        harness.step(); // the buttons place their mark icons
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(toggles[i]->getState(), i);
        EXPECT_EQ(toggles[8]->getState(), kStateUp);
        EXPECT_EQ(toggles[9]->getState(), kStateSelectedUp);
        // Every tooltip stands where its anchor asks, inside the screen.
        const float expectedLeft[4] = {30.0f, 130.5f, 30.25f, 130.25f};
        for (size_t i = 0; i < 4; ++i) {
            Tooltip& tooltip = *tooltips[i];
            EXPECT_EQ(tooltip.position(), tips[i].mSide);
            EXPECT_EQ(tooltip.mHeight, 80.0f);
            EXPECT_FLOAT_EQ(tooltip.getWorldTransform().mTopLeft.x, expectedLeft[i]) << i;
            EXPECT_EQ(tooltip.slide(), 0.0f) << i;
        }
        EXPECT_EQ(harness.matchSnapshot("toggles"), "");

        for (auto& tooltip : tooltips)
            tooltip->removeFromParent(false);
        for (auto& anchor : anchors)
            anchor->removeFromParent(false);
        layer.removeFromParent(false);
        for (auto& toggle : toggles)
            toggle->removeFromParent(false);
        tooltips.clear();
        toggles.clear();
        ToggleButton::styles().clear();
        CheckBox::styles().clear();
        RadioButton::styles().clear();
        Tooltip::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
    }
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
