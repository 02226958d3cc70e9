// What a style record holds before any builder runs: the game's builders
// set only what differs from these.
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"

#include <gtest/gtest.h>

namespace {

namespace U = Kiv::UI;

TEST(StyleRecordDefaults, EveryBlockTheGameFillsStartsFromTheStatedValues)
{
    const U::TextStyle text;
    EXPECT_FALSE(text.hasFont());
    EXPECT_EQ(text.mTextColour, 0xffffffffu);
    EXPECT_EQ(text.mShadowColour, 0xff000000u);
    EXPECT_EQ(text.mShadowOption, 0);
    EXPECT_EQ(text.mShadowOffsetX, 2);
    EXPECT_EQ(text.mShadowOffsetY, 2);

    const U::ImageAsset look;
    EXPECT_EQ(look.mMode, U::ImageAsset::kNone);
    EXPECT_EQ(uint32_t(look.mMode), 8u);
    EXPECT_EQ(look.mColor, 0xffffffffu);
    EXPECT_EQ(look.mResizeMode, U::ImageStyle::FIXED);
    EXPECT_EQ(look.mMinWidth, 0u);
    EXPECT_EQ(look.mMinHeight, 0u);

    const U::ButtonStyle button;
    EXPECT_EQ(button.mMinWidth, 0u);
    EXPECT_EQ(button.mMinHeight, 0u);
    EXPECT_EQ(button.mMaxWidth, 65535u);
    EXPECT_EQ(button.mMaxHeight, 65535u);
    EXPECT_TRUE(button.mSoundOnDown.empty());
    EXPECT_TRUE(button.mSoundOnUp.empty());
    EXPECT_TRUE(button.mSoundOnTrigger.empty());
    EXPECT_EQ(button.mpPressed, nullptr);
    EXPECT_EQ(button.mpReleased, nullptr);

    const U::PushButtonStyle push;
    EXPECT_FLOAT_EQ(push.mIconScale.x, 1.0f);
    EXPECT_FLOAT_EQ(push.mIconScale.y, 1.0f);
    EXPECT_FLOAT_EQ(push.mIconAnchor.x, 0.5f);
    EXPECT_FLOAT_EQ(push.mIconAnchor.y, 0.5f);
    EXPECT_EQ(push.mIconGap, 0u);
    EXPECT_FALSE(push.mUseContentHint);

    const U::SwitchStyle toggle;
    EXPECT_FLOAT_EQ(toggle.mAnimationDuration, 1.0f);
    EXPECT_EQ(toggle.mpEasing, nullptr);

    const U::TextInputStateStyle editable;
    EXPECT_EQ(editable.mCursorColor, 0xff000000u);
    EXPECT_EQ(editable.mText.mTextColour, 0xffffffffu);
}

} // namespace
