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
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::UI;

TEST(ToggleGoldenTest, TogglesInTheirStatesAndTooltipsOnEachSide)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(256, 128, true);
        ASSERT_TRUE(harness.ok());
        createThemeRegistry();
        Theme* theme = registerTheme(0x7061u);
        ASSERT_NE(theme, nullptr);
        ASSERT_TRUE(Kiv::Testing::registerToggleStyles(theme));
        {
            Kiv::Testing::TogglesScene scene(harness);
            for (uint32_t i = 0; i < 8; ++i)
                EXPECT_EQ(scene.toggle(i).getState(), i);
            EXPECT_EQ(scene.toggle(8).getState(), kStateUp);
            EXPECT_EQ(scene.toggle(9).getState(), kStateSelectedUp);
            // Every tooltip stands where its anchor asks, inside the screen.
            const uint32_t sides[4] = {Tooltip::kRight, Tooltip::kLeft, Tooltip::kBelow, Tooltip::kAbove};
            const float expectedLeft[4] = {30.0f, 130.5f, 30.25f, 130.25f};
            for (uint32_t i = 0; i < 4; ++i) {
                Tooltip& tooltip = scene.tooltip(i);
                EXPECT_EQ(tooltip.position(), sides[i]);
                EXPECT_EQ(tooltip.mHeight, 80.0f);
                EXPECT_FLOAT_EQ(tooltip.getWorldTransform().mTopLeft.x, expectedLeft[i]) << i;
                EXPECT_EQ(tooltip.slide(), 0.0f) << i;
            }
            EXPECT_EQ(harness.matchSnapshot("toggles"), "");
        }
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
