// Switches, progress bars and sliders drawn on a UI harness root on the Metal
// stand-in, styled on the fixture atlas: the top row three switches (on, off,
// disabled and on) with their texts; four progress bars with a gain, two
// horizontal (from the left, from the right) and two vertical (from the
// bottom, from the top); a horizontal and a vertical slider with their
// number labels; one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::UI;

class BarsGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        createThemeRegistry();
        Theme* theme = registerTheme(0x1234u);
        ASSERT_NE(theme, nullptr);
        Kiv::Testing::registerLabelStyles(theme);
        ASSERT_TRUE(Kiv::Testing::registerBarStyles(theme));
    }
    void TearDown() override
    {
        Switch::styles().clear();
        ToggleButton::styles().clear();
        PushButton::styles().clear();
        ProgressBar::styles().clear();
        Slider::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
};

TEST_F(BarsGoldenTest, SwitchesBarsAndSliders)
{
    Kiv::Testing::BarsScene scene(*mpHarness);
    EXPECT_EQ(scene.switchAt(0).getState(), kStateSelectedFocused);
    EXPECT_EQ(scene.switchAt(1).getState(), kStateFocused);
    EXPECT_EQ(scene.switchAt(2).getState(), kStateSelectedDisabled);
    EXPECT_EQ(scene.switchAt(0).thumbPosition(), 1.0f);
    EXPECT_EQ(scene.slider(0).mNumberLabel.getText().str(), "7");
    EXPECT_EQ(scene.slider(1).mNumberLabel.getText().str(), "25");
    EXPECT_EQ(mpHarness->matchSnapshot("bars"), "");
}

} // namespace
