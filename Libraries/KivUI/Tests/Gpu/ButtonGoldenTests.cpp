// Push buttons drawn on a UI harness root on the Metal stand-in, styled by a
// test theme on the fixture atlas: the top row in the four visual states
// (up, pressed with the press bounce run, disabled, focused) with the icon
// on the left, the bottom row up with the icon left, right, above and
// below the caption; one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kiv::Composite::Testing::wide;
using Kiv::UI::PushButton;
using Kiv::UI::PushButtonStyle;

class ButtonGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        registerButtonStyles(Kiv::UI::registerTheme(0x1234u));
    }
    void TearDown() override
    {
        for (auto& button : mButtons)
            button->removeFromParent(false);
        mButtons.clear();
        PushButton::styles().clear();
        Kiv::UI::Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // "bench-left" .. "bench-bottom": per state a background, the icon and
    // a caption colour; gap 3, padding 2.
    static void registerButtonStyles(Kiv::UI::Theme* theme)
    {
        ASSERT_NE(theme, nullptr);
        const char* names[] = {"bench-left", "bench-right", "bench-top", "bench-bottom"};
        struct Look {
            const char* mBackground;
            const char* mIcon;
            uint32_t mText;
        };
        const Look looks[4] = {
            {"plaque", "icon0", 0xffffffffu},     // up
            {"fill", "icon1", 0xff000000u},       // down
            {"background", "icon2", 0xff808080u}, // disabled
            {"fill-red", "icon0", 0xff00ffffu},   // focused
        };
        for (uint32_t position = 0; position < 4; ++position) {
            Kiv::UI::StyleRecord* record =
                PushButton::styles().registerStyle(theme, names[position], Kiv::UI::StyleBuilder{}, nullptr);
            ASSERT_NE(record, nullptr);
            auto& states = PushButton::Styles::of(record)->mData.mStates;
            for (uint32_t state = 0; state < 8; ++state) {
                PushButtonStyle& style = states[state];
                const Look& look = looks[state & 3];
                style.mAsset.loadQuad(Kiv::Testing::kUiAtlas, look.mBackground);
                style.mIcon.loadQuad(Kiv::Testing::kUiAtlas, look.mIcon);
                style.mLabel.setFont(Kiv::Testing::kUiLabelFont, look.mText);
                style.mIconPosition = position;
                style.mIconGap = 3;
                style.mPadding = 2;
                style.mpPressed = &Kiv::UI::pressBounce;
            }
        }
    }

    PushButton& add(const char* style, const char* text, float x, float y, float width, float height)
    {
        mButtons.push_back(std::make_unique<PushButton>());
        PushButton& button = *mButtons.back();
        button.setStyleName(style);
        button.setText(wide(text));
        mpHarness->add(button);
        button.setPosition({x, y});
        button.setSize(width, height);
        return button;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<PushButton>> mButtons;
};

TEST_F(ButtonGoldenTest, StatesAndIconPositions)
{
    add("bench-left", "Up", 4, 4, 58, 30);
    add("bench-left", "Down", 68, 4, 58, 30);
    PushButton& disabled = add("bench-left", "Off", 132, 4, 58, 30);
    PushButton& focused = add("bench-left", "Focus", 196, 4, 58, 30);
    add("bench-left", "Left", 4, 44, 58, 80);
    add("bench-right", "Right", 68, 44, 58, 80);
    add("bench-top", "Top", 132, 44, 58, 80);
    add("bench-bottom", "Bottom", 196, 44, 58, 80);
    disabled.setEnabled(false);
    mpHarness->step();
    mpHarness->press(97, 19); // held on the second button
    mpHarness->step(3);
    mpHarness->focus(&focused);
    mpHarness->step();
    EXPECT_EQ(mButtons[0]->getState(), Kiv::UI::kStateUp);
    EXPECT_EQ(mButtons[1]->getState(), Kiv::UI::kStateDown);
    EXPECT_EQ(disabled.getState(), Kiv::UI::kStateDisabled);
    EXPECT_EQ(focused.getState(), Kiv::UI::kStateFocused);
    EXPECT_EQ(mpHarness->matchSnapshot("buttons"), "");
}

} // namespace
