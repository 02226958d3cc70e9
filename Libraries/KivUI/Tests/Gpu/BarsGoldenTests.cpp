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
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::UI;
using Kiv::Testing::kUiAtlas;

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
        registerSwitchStyle(theme);
        registerBarStyles(theme);
        registerSliderStyle(theme);
    }
    void TearDown() override
    {
        // Each control leaves the root when it goes.
        for (auto& item : mSwitches) {
            if (item)
                item->mTweenTarget.stopAllActions();
            item.reset();
        }
        for (auto& bar : mBars)
            bar.reset();
        for (auto& slider : mSliders)
            slider.reset();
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

    // Off: a dark grey track; on: green; disabled: blue grey. A white
    // thumb; "ON" in black, "OFF" in white.
    static void registerSwitchStyle(Theme* theme)
    {
        StyleRecord* record = Switch::styles().registerStyle(theme, "bench-switch", StyleBuilder{}, nullptr);
        ASSERT_NE(record, nullptr);
        SwitchStyleStates& looks = Switch::Styles::of(record)->mData;
        for (uint32_t state = 0; state < SwitchStyleStates::kStateCount; ++state) {
            SwitchStyle& look = looks.mStates[state];
            const bool disabled = (state & 3) == kStateDisabled;
            look.mTrack.loadQuad(kUiAtlas, disabled ? "plaque" : state >= kStateSelectedUp ? "fill" : "background");
            look.mThumb.loadQuad(kUiAtlas, "highlight");
            look.mLabelOn.setFont(Kiv::Testing::kUiLabelFont, 0xff000000u);
            look.mLabelOff.setFont(Kiv::Testing::kUiLabelFont, 0xffffffffu);
            look.mOnText = "ON";
            look.mOffText = "OFF";
            look.mAnimationDuration = 0.1f;
        }
    }

    // Horizontal: grey background between white end caps; a green fill
    // with a black start cap and a white end cap; the gain in red; inset 2.
    // Vertical: the same without background caps, blue-grey square fill
    // caps.
    static void registerBarStyles(Theme* theme)
    {
        const char* names[] = {"bench-bar", "bench-column"};
        for (uint32_t i = 0; i < 2; ++i) {
            StyleRecord* record = ProgressBar::styles().registerStyle(theme, names[i], StyleBuilder{}, nullptr);
            ASSERT_NE(record, nullptr);
            ProgressBarStyle& look = ProgressBar::Styles::of(record)->mData;
            look.mBackground.loadQuad(kUiAtlas, "background");
            look.mFill.loadQuad(kUiAtlas, "fill");
            look.mFillAdded.loadQuad(kUiAtlas, "fill-red");
            look.mPadding = 2;
            if (i == 0) {
                look.mBackgroundStart.loadQuad(kUiAtlas, "edge");
                look.mBackgroundEnd.loadQuad(kUiAtlas, "edge");
                look.mFillStart.loadQuad(kUiAtlas, "tick");
                look.mFillEnd.loadQuad(kUiAtlas, "trail");
            } else {
                look.mFillStart.loadQuad(kUiAtlas, "plaque");
                look.mFillEnd.loadQuad(kUiAtlas, "highlight");
            }
        }
    }

    // Both orientations: a grey track, a yellow thumb 10 long (white while
    // pressed), padding 3, the plain label style for the number.
    static void registerSliderStyle(Theme* theme)
    {
        StyleRecord* record = Slider::styles().registerStyle(theme, "bench-slider", StyleBuilder{}, nullptr);
        ASSERT_NE(record, nullptr);
        for (SliderStyle& look : Slider::Styles::of(record)->mData.mStates) {
            look.mTrack.loadQuad(kUiAtlas, "background");
            look.mThumb.loadQuad(kUiAtlas, "indicator");
            look.mThumbDown.loadQuad(kUiAtlas, "flash");
            look.mThumbLength = 10;
            look.mPadding = 3;
            look.mNumberStyle = "label-plain";
        }
    }

    Switch& addSwitch(uint32_t index, bool on, bool enabled, float x)
    {
        mSwitches[index] = std::make_unique<Switch>();
        Switch& item = *mSwitches[index];
        item.setStyleName("bench-switch");
        mpHarness->add(item);
        item.setPosition({x, 6});
        item.setSize(64, 24);
        item.setToggled(on, false);
        item.setEnabled(enabled);
        return item;
    }

    ProgressBar& addBar(uint32_t index, uint32_t orientation, float x, float y, float width, float height)
    {
        mBars[index] = std::make_unique<ProgressBar>();
        ProgressBar& bar = *mBars[index];
        bar.setOrientation(orientation);
        bar.setStyleName(orientation > ProgressBar::RIGHT_TO_LEFT ? "bench-column" : "bench-bar");
        mpHarness->add(bar);
        bar.setPosition({x, y});
        bar.setSize(width, height);
        bar.setProgress(false, 0.45f);
        bar.setGain(false, 0.25f);
        return bar;
    }

    Slider& addSlider(uint32_t index, uint32_t orientation, float maximum, float value, float x, float y,
                      float width, float height)
    {
        mSliders[index] = std::make_unique<Slider>(orientation, 0.0f, maximum, 1.0f);
        Slider& slider = *mSliders[index];
        slider.setStyleName("bench-slider");
        mpHarness->add(slider);
        slider.setPosition({x, y});
        slider.setSize(width, height);
        slider.setValue(value);
        return slider;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Switch> mSwitches[3];
    std::unique_ptr<ProgressBar> mBars[4];
    std::unique_ptr<Slider> mSliders[2];
};

TEST_F(BarsGoldenTest, SwitchesBarsAndSliders)
{
    addSwitch(0, true, true, 6);
    addSwitch(1, false, true, 78);
    addSwitch(2, true, false, 150);
    addBar(0, ProgressBar::LEFT_TO_RIGHT, 6, 40, 140, 16);
    addBar(1, ProgressBar::RIGHT_TO_LEFT, 6, 62, 140, 16);
    addBar(2, ProgressBar::TOP_TO_BOTTOM, 156, 36, 16, 86);
    addBar(3, ProgressBar::BOTTOM_TO_TOP, 178, 36, 16, 86);
    addSlider(0, Slider::HORIZONTAL, 10.0f, 7.0f, 6, 88, 140, 30);
    addSlider(1, Slider::VERTICAL, 100.0f, 25.0f, 210, 36, 40, 86);
    mpHarness->step(2);
    // The sizes the layout may have touched, then the frame that lays the
    // switches out.
    for (auto& bar : mBars)
        bar->setSize(bar->mWidth, bar->mHeight);
    mpHarness->step();
    EXPECT_EQ(mSwitches[0]->getState(), kStateSelectedFocused);
    EXPECT_EQ(mSwitches[1]->getState(), kStateFocused);
    EXPECT_EQ(mSwitches[2]->getState(), kStateSelectedDisabled);
    EXPECT_EQ(mSwitches[0]->thumbPosition(), 1.0f);
    EXPECT_EQ(mSliders[0]->mNumberLabel.getText().str(), "7");
    EXPECT_EQ(mSliders[1]->mNumberLabel.getText().str(), "25");
    EXPECT_EQ(mpHarness->matchSnapshot("bars"), "");
}

} // namespace
