// What a style record holds before any builder runs: the game's builders
// set only what differs from these. A markup style and a C++ builder that
// store the same values fill the same record.
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace U = Kiv::UI;

// Two tests cover the style records. The first default-constructs each block and pins its starting
// values. The second fills one push button record from a markup style and another through the
// fillInCode callback, gives each style to a button, and compares the two records state by state
// with expectSameBlock. The markup text and fillInCode have to hold the same values, so a change
// to one needs the same change in the other. The second test also creates the global theme
// registry and takes it down again at its end.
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
    // The number is pinned as well as the name: kNone is not zero, so a record filled with zero
    // bytes would not have this mode.
    EXPECT_EQ(uint32_t(look.mMode), 8u);
    EXPECT_EQ(look.mColor, 0xffffffffu);
    EXPECT_EQ(look.mResizeMode, U::ImageStyle::FIXED);
    EXPECT_EQ(look.mMinWidth, 0u);
    EXPECT_EQ(look.mMinHeight, 0u);

    const U::ButtonStyle button;
    EXPECT_EQ(button.mMinWidth, 0u);
    EXPECT_EQ(button.mMinHeight, 0u);
    // The minima start at 0 and the maxima at 65535. fillInCode sets only a minimum, 180 by 40,
    // and leaves the maxima alone.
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
    // The nested text style starts with the same white as the standalone TextStyle above, while
    // the cursor starts black.
    EXPECT_EQ(editable.mText.mTextColour, 0xffffffffu);
}

// The values both fillers store: every state takes the minimum, padding,
// hit margin, icon layout, text colour and trigger sound; DISABLED its own
// padding and tint.
void fillInCode(U::Control& control, uint64_t)
{
    // Writes go into the style record that the control points to, not into the control itself, so
    // mpStyle must already be set when this runs.
    auto& states = U::PushButton::Styles::of(control.mpStyle)->mData.mStates;
    // Covers indexes 0 to 3, while the comparison in the test runs up to kStateCount. The two
    // bounds have to agree, or a state would be compared that was never filled here.
    for (uint32_t state = 0; state < 4; ++state) {
        U::PushButtonStyle& look = states[state];
        look.mMinWidth = 180;
        look.mMinHeight = 40;
        // Only DISABLED differs, as in the markup's State block. The left padding of 30 below
        // stays the same in every state, because that block overrides Padding and not PaddingLeft.
        look.mPadding = state == U::kStateDisabled ? 4u : 12u;
        look.mPaddingLeft = 30;
        look.mHitMarginTop = 5;
        look.mIconGap = 7;
        look.mIconScale = {2.0f, 3.0f};
        look.mUseContentHint = true;
        // The same colour as "#A04030" in the markup. The stored value runs alpha, blue, green,
        // red from the high byte down, so red A0, green 40 and blue 30 become 0xff3040a0.
        look.mLabel.mTextColour = 0xff3040a0u;
        // The markup names this event through the theme resource Sound_Button_Trigger, whereas
        // here the event is written out.
        look.mSoundOnTrigger = "event:/UI/UI_Pause_Minor";
        // The grey has equal channels, so it reads the same as "#808080" in either byte order. The
        // other states get white, which is also the default of ImageAsset.
        look.mAsset.mColor = state == U::kStateDisabled ? 0xff808080u : 0xffffffffu;
    }
}

// Compares field by field, so a field added to the style is checked only once it is listed here.
// EXPECT is used throughout, so one run reports every difference in a state.
void expectSameBlock(const U::PushButtonStyle& a, const U::PushButtonStyle& b)
{
    EXPECT_EQ(a.mAsset.mMode, b.mAsset.mMode);
    EXPECT_EQ(a.mAsset.mColor, b.mAsset.mColor);
    EXPECT_EQ(a.mAsset.mResizeMode, b.mAsset.mResizeMode);
    EXPECT_EQ(a.mAsset.mMinWidth, b.mAsset.mMinWidth);
    EXPECT_EQ(a.mAsset.mMinHeight, b.mAsset.mMinHeight);
    EXPECT_EQ(a.mAsset.mRegionCount, b.mAsset.mRegionCount);
    EXPECT_EQ(a.mMinWidth, b.mMinWidth);
    EXPECT_EQ(a.mMinHeight, b.mMinHeight);
    EXPECT_EQ(a.mMaxWidth, b.mMaxWidth);
    EXPECT_EQ(a.mMaxHeight, b.mMaxHeight);
    EXPECT_EQ(a.mSoundOnDown, b.mSoundOnDown);
    EXPECT_EQ(a.mSoundOnUp, b.mSoundOnUp);
    EXPECT_EQ(a.mSoundOnTrigger, b.mSoundOnTrigger);
    EXPECT_EQ(a.mpPressed, b.mpPressed);
    EXPECT_EQ(a.mpReleased, b.mpReleased);
    EXPECT_EQ(a.mUseContentHint, b.mUseContentHint);
    EXPECT_EQ(a.mLabel.mFont, b.mLabel.mFont);
    EXPECT_EQ(a.mLabel.mTextColour, b.mLabel.mTextColour);
    EXPECT_EQ(a.mLabel.mShadowColour, b.mLabel.mShadowColour);
    EXPECT_EQ(a.mLabel.mShadowOption, b.mLabel.mShadowOption);
    EXPECT_EQ(a.mLabel.mShadowOffsetX, b.mLabel.mShadowOffsetX);
    EXPECT_EQ(a.mLabel.mShadowOffsetY, b.mLabel.mShadowOffsetY);
    // Pointers to members let one loop compare all the plain counts. Only uint32_t fields fit this
    // table; fields of other types need their own line. A failure shows the two values but not
    // which field they came from.
    const uint32_t U::PushButtonStyle::*counts[] = {
        &U::PushButtonStyle::mPadding,        &U::PushButtonStyle::mPaddingLeft,
        &U::PushButtonStyle::mPaddingTop,     &U::PushButtonStyle::mPaddingRight,
        &U::PushButtonStyle::mPaddingBottom,  &U::PushButtonStyle::mHitMarginLeft,
        &U::PushButtonStyle::mHitMarginTop,   &U::PushButtonStyle::mHitMarginRight,
        &U::PushButtonStyle::mHitMarginBottom, &U::PushButtonStyle::mIconTint,
        &U::PushButtonStyle::mIconMinWidth,   &U::PushButtonStyle::mIconMinHeight,
        &U::PushButtonStyle::mIconMaxWidth,   &U::PushButtonStyle::mIconMaxHeight,
        &U::PushButtonStyle::mIconPosition,   &U::PushButtonStyle::mIconGap};
    for (const auto count : counts)
        EXPECT_EQ(a.*count, b.*count);
    EXPECT_EQ(a.mIcon.mMode, b.mIcon.mMode);
    // Exact comparison is fine for these floats, since 2 and 3 have exact representations.
    EXPECT_EQ(a.mIconScale.x, b.mIconScale.x);
    EXPECT_EQ(a.mIconScale.y, b.mIconScale.y);
    EXPECT_EQ(a.mIconAnchor.x, b.mIconAnchor.x);
    EXPECT_EQ(a.mIconAnchor.y, b.mIconAnchor.y);
}

TEST(StyleRecordDefaults, AMarkupStyleAndACallbackStoringTheSameValuesFillTheSameRecord)
{
    // The element types have to be registered before the reader meets the Style tag, and the theme
    // registry has to exist before a theme is registered.
    U::registerUIMLCoreTypes();
    U::createThemeRegistry();
    U::Theme* theme = U::registerTheme(Kiv::Base::hashFnv1a("two-fillers"));
    ASSERT_NE(theme, nullptr);
    // Gives the alias in the SoundOnTrigger setter its meaning, and has to carry the same event
    // text that fillInCode stores.
    theme->setResource("Sound_Button_Trigger", "event:/UI/UI_Pause_Minor");
    // One Min setter fills two fields: "180, 40" becomes mMinWidth 180 and mMinHeight 40.
    const std::string xml =
        "<Style Key=\"filled_markup\" TargetType=\"PushButton\"><Setter Property=\"Min\" Value=\"180, 40\"/>"
        "<Setter Property=\"Padding\" Value=\"12\"/><Setter Property=\"PaddingLeft\" Value=\"30\"/>"
        "<Setter Property=\"HitMarginTop\" Value=\"5\"/><Setter Property=\"IconGap\" Value=\"7\"/>"
        "<Setter Property=\"IconScale\" Value=\"2, 3\"/><Setter Property=\"UseContentHint\" Value=\"true\"/>"
        "<Setter Property=\"LabelColor\" Value=\"#A04030\"/>"
        "<Setter Property=\"SoundOnTrigger\" Value=\"Sound_Button_Trigger\"/>"
        "<State Name=\"DISABLED\"><Setter Property=\"Padding\" Value=\"4\"/>"
        "<Setter Property=\"Tint\" Value=\"#808080\"/></State></Style>";
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
    U::UIMLBinaryDataLoader reader;
    std::unique_ptr<U::BaseElement> style(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(U::PushButtonElement::registerStyle(theme, style.get()));
    ASSERT_TRUE(U::PushButton::styles().registerStyle(theme, "filled_code", {&fillInCode, 0}, nullptr));
    {
        // The buttons live in their own scope because they point at style records. They must be
        // gone before the styles are cleared and the registry is destroyed.
        U::PushButton markup;
        markup.setStyleName("filled_markup");
        U::PushButton code;
        code.setStyleName("filled_code");
        ASSERT_NE(markup.mpStyle, nullptr);
        ASSERT_NE(code.mpStyle, nullptr);
        // Makes sure that two records are compared. If both names led to the same one, every check
        // below would pass without proving anything.
        ASSERT_NE(markup.mpStyle, code.mpStyle);
        const auto& read = U::PushButton::Styles::of(markup.mpStyle)->mData.mStates;
        const auto& filled = U::PushButton::Styles::of(code.mpStyle)->mData.mStates;
        for (uint32_t state = 0; state < U::PushButtonStyleStates::kStateCount; ++state) {
            SCOPED_TRACE(state);
            expectSameBlock(read[state], filled[state]);
        }
        // The loop only shows that the records agree. These literals also pin what they agree on:
        // DISABLED has 4 where the other states have 12.
        EXPECT_EQ(read[U::kStateDisabled].mPadding, 4u) << "the state's own setter";
        EXPECT_EQ(read[U::kStateUp].mSoundOnTrigger, "event:/UI/UI_Pause_Minor") << "the alias resolved";
    }
    // Styles registered for the theme are dropped before the registry that holds the theme, so
    // nothing is left behind for a later test.
    U::PushButton::styles().clear();
    U::destroyThemeRegistry();
}

} // namespace
