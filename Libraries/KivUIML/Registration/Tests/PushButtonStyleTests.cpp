// Markup styles of push buttons: every key of a state read into its record,
// what a missing or unreadable key leaves, and the theme's table of
// push-button styles.
#include "KivUI/Controls/PushButton.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace Kiv::UI;

// Gives every test a new theme registry holding one theme with a sound alias. Tests build style
// elements from key and text pairs, then either read them straight into a PushButtonStyle record
// or register them with the theme and look at the records a button gets by style name.
class PushButtonStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        // Tests use the theme by pointer, but the registry owns it, so the pointer is good only
        // until TearDown destroys the registry.
        mpTheme = registerTheme(7);
        ASSERT_NE(mpTheme, nullptr);
        // An alias for the sound rows: the key text "Click" must come out as the path, while a
        // name without an alias such as "plain.wav" stays as written.
        mpTheme->setResource("Click", "ui/click.wav");
    }
    void TearDown() override
    {
        // The style tables are reached through PushButton itself and not through the fixture, so
        // what a test left registered is cleared here. That happens while the themes still exist.
        PushButton::styles().clear();
        destroyThemeRegistry();
    }

    static std::unique_ptr<StyleElement> style(const char* key,
                                               std::initializer_list<std::pair<const char*, const char*>> values)
    {
        return Kiv::UI::Testing::makeStyle(key, values);
    }

    Theme* mpTheme = nullptr;
};

TEST_F(PushButtonStyles, EachKeyReachesItsFieldAndAnUnreadableTextLeavesIt)
{
    // One key with its text. mRead says whether a record holds the expected result; mbChanged says
    // whether that result differs from a new record, as it does not for refused texts and for
    // "false".
    struct Row {
        const char* mKey;
        const char* mText;
        std::function<bool(const PushButtonStyle&)> mRead;
        bool mbChanged;
    };
    using S = const PushButtonStyle&;
    // The numbers differ from key to key, so a value that lands in the wrong field shows up.
    // Refused texts are checked against the defaults: minimum 0, maximum 0xffff, scale 1, anchor
    // 0.5 and the icon on the left. A pair is refused as a whole: "-1,30" must not set the height
    // to 30.
    const Row rows[] = {
        {"UseContentHint", "true", [](S r) { return r.mUseContentHint; }, true},
        {"UseContentHint", "maybe", [](S r) { return !r.mUseContentHint; }, false},
        {"Min", "12,34", [](S r) { return r.mMinWidth == 12 && r.mMinHeight == 34; }, true},
        {"Max", "300,40", [](S r) { return r.mMaxWidth == 300 && r.mMaxHeight == 40; }, true},
        {"Max", "wide", [](S r) { return r.mMaxWidth == 0xffff && r.mMaxHeight == 0xffff; }, false},
        {"Padding", "3", [](S r) { return r.mPadding == 3; }, true},
        {"PaddingLeft", "4", [](S r) { return r.mPaddingLeft == 4; }, true},
        {"PaddingTop", "5", [](S r) { return r.mPaddingTop == 5; }, true},
        {"PaddingRight", "6", [](S r) { return r.mPaddingRight == 6; }, true},
        {"PaddingBottom", "7", [](S r) { return r.mPaddingBottom == 7; }, true},
        {"HitMarginLeft", "8", [](S r) { return r.mHitMarginLeft == 8; }, true},
        {"HitMarginTop", "9", [](S r) { return r.mHitMarginTop == 9; }, true},
        {"HitMarginRight", "10", [](S r) { return r.mHitMarginRight == 10; }, true},
        {"HitMarginBottom", "11", [](S r) { return r.mHitMarginBottom == 11; }, true},
        {"IconMin", "16,18", [](S r) { return r.mIconMinWidth == 16 && r.mIconMinHeight == 18; }, true},
        {"IconMax", "20,22", [](S r) { return r.mIconMaxWidth == 20 && r.mIconMaxHeight == 22; }, true},
        // Negative sizes are no sizes: the icon keeps no maximum rather
        // than shrinking to nothing.
        {"IconMax", "-1,30", [](S r) { return r.mIconMaxWidth == 0xffff && r.mIconMaxHeight == 0xffff; }, false},
        {"Min", "-5,10", [](S r) { return r.mMinWidth == 0 && r.mMinHeight == 0; }, false},
        {"Max", "1e30,40", [](S r) { return r.mMaxWidth >= 0xffff && r.mMaxHeight == 40; }, true},
        {"IconPos", "ICON_BOTTOM", [](S r) { return r.mIconPosition == PushButtonStyle::ICON_BOTTOM; }, true},
        {"IconPos", "ICON_NOWHERE", [](S r) { return r.mIconPosition == PushButtonStyle::ICON_LEFT; }, false},
        {"IconScale", "2,3", [](S r) { return r.mIconScale.x == 2.0f && r.mIconScale.y == 3.0f; }, true},
        {"IconAnchor", "0.25,0.75", [](S r) { return r.mIconAnchor.x == 0.25f && r.mIconAnchor.y == 0.75f; }, true},
        // Not-a-number and infinite components would reach the icon's
        // geometry: the default stays.
        {"IconAnchor", "nan,0.25", [](S r) { return r.mIconAnchor.x == 0.5f && r.mIconAnchor.y == 0.5f; }, false},
        {"IconAnchor", "0.25,-inf", [](S r) { return r.mIconAnchor.x == 0.5f && r.mIconAnchor.y == 0.5f; }, false},
        {"IconScale", "inf", [](S r) { return r.mIconScale.x == 1.0f && r.mIconScale.y == 1.0f; }, false},
        {"IconGap", "13", [](S r) { return r.mIconGap == 13; }, true},
        {"IconTint", "#FF0000FF", [](S r) { return r.mIcon.mColor != 0xffffffffu; }, true},
        {"IconMinWidth", "14", [](S r) { return r.mIcon.mMinWidth == 14; }, true},
        {"Tint", "#FF0000FF", [](S r) { return r.mAsset.mColor != 0xffffffffu && r.mIcon.mColor == 0xffffffffu; }, true},
        {"ResizeMode", "STRETCH", [](S r) { return r.mAsset.mResizeMode == 3; }, true},
        {"SoundOnDown", "Click", [](S r) { return r.mSoundOnDown == "ui/click.wav"; }, true},
        {"SoundOnUp", "plain.wav", [](S r) { return r.mSoundOnUp == "plain.wav"; }, true},
        {"SoundOnTrigger", "Click", [](S r) { return r.mSoundOnTrigger == "ui/click.wav"; }, true},
        {"TriggeredBounce", "true", [](S r) { return r.mpPressed == &pressBounce; }, true},
        {"TriggeredBounce", "false", [](S r) { return r.mpPressed == nullptr; }, false},
        {"ReleasedBounce", "TRUE", [](S r) { return r.mpReleased == &releaseBounce; }, true},
    };
    // The yardstick for the defaults, compared with each row's check below.
    const PushButtonStyle fresh;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mKey) + "=" + row.mText);
        // The button's style record carries the theme whose aliases name
        // sounds.
        auto applied = style("applied", {});
        ASSERT_TRUE(PushButtonElement::registerStyle(mpTheme, applied.get()));
        // Setting the name and applying it gives the button its mpStyle, and the sound keys reach
        // the theme's aliases through that. Without it "Click" could not become a path.
        PushButton button;
        button.setStyleName("applied");
        button.applyStyle();
        ASSERT_NE(button.mpStyle, nullptr);
        auto element = style("s", {{row.mKey, row.mText}});
        // Each row gets a new record, so no value of an earlier row can make a later one pass.
        PushButtonStyle record;
        // "UP" names the state being read, and the empty prefix means that keys are looked up
        // exactly as written.
        PushButtonElement::readPushButtonStateStyle(button, *element, "UP", record, "");
        EXPECT_TRUE(row.mRead(record));
        // A row that claims a change but also holds for an untouched record would pass even if its
        // key were ignored, so such a row fails the test.
        EXPECT_FALSE(row.mRead(fresh) && row.mbChanged) << "the row must show a change from a new record";
        // The next row registers the key "applied" again, and a key still present would be
        // refused.
        PushButtonElement::unregisterStyle(mpTheme, "applied");
    }
}

// A refused pair keeps what the record held before (a parent style's value)
// and says which key it refused.
TEST_F(PushButtonStyles, ARefusedPairKeepsTheEarlierValueAndNamesItsKey)
{
    auto applied = style("applied", {});
    ASSERT_TRUE(PushButtonElement::registerStyle(mpTheme, applied.get()));
    PushButton button;
    button.setStyleName("applied");
    button.applyStyle();
    PushButtonStyle record;
    // 40 and 42 are not the defaults, so the checks can tell a kept value from one that was reset
    // to 0xffff.
    record.mIconMaxWidth = 40;
    record.mIconMaxHeight = 42;
    // The anchor is likewise set away from its default of 0.5 in both components.
    record.mIconAnchor = {0.0f, 1.0f};
    // Both components are bad in each pair, so there is nothing usable to take from either. "NaN"
    // is spelled with capitals here and in small letters below.
    auto element = style("s", {{"IconMax", "-1,-1"}, {"IconAnchor", "NaN,NaN"}});
    // The capture has to exist before the read, which is when the warnings are written.
    Kiv::Testing::LogCapture log;
    PushButtonElement::readPushButtonStateStyle(button, *element, "UP", record, "");
    EXPECT_EQ(record.mIconMaxWidth, 40u);
    EXPECT_EQ(record.mIconMaxHeight, 42u);
    EXPECT_EQ(record.mIconAnchor.x, 0.0f);
    EXPECT_EQ(record.mIconAnchor.y, 1.0f);
    EXPECT_TRUE(log.contains("\"IconMax\"")) << "the warning names the key";
    EXPECT_TRUE(log.contains("\"IconAnchor\""));

    PushButtonElement::unregisterStyle(mpTheme, "applied");

    // Applied, the icon keeps its own maximum and a finite anchor.
    auto odd = style("odd", {{"IconMax", "-1,-1"}, {"IconAnchor", "nan,nan"}, {"IconScale", "inf,inf"}});
    ASSERT_TRUE(PushButtonElement::registerStyle(mpTheme, odd.get()));
    PushButton styled;
    // The icon's own maximum is noted before the style is applied, so the check compares against
    // that and not against a fixed number.
    const uint32_t maxWidth = styled.mIcon.mMaxWidth;
    styled.setStyleName("odd");
    styled.applyStyle();
    ASSERT_NE(styled.stateStyle(0), nullptr);
    EXPECT_EQ(styled.mIcon.mMaxWidth, maxWidth);
    // Rules out an icon shrunk to nothing, which an unchanged value of zero would also be.
    EXPECT_GT(styled.mIcon.mMaxWidth, 0u);
    EXPECT_EQ(styled.mIcon.mAnchor.x, 0.5f);
    EXPECT_EQ(styled.mIcon.mScale.x, 1.0f);
    PushButtonElement::unregisterStyle(mpTheme, "odd");
}

TEST_F(PushButtonStyles, AStyleWithoutKeysLeavesTheValuesOfANewEntryInEveryState)
{
    // Names a group of fields for the failure message and checks that it holds the values of a new
    // entry.
    struct Row {
        const char* mField;
        std::function<bool(const PushButtonStyle&)> mHolds;
    };
    using S = const PushButtonStyle&;
    const Row rows[] = {
        {"picture tint", [](S r) { return r.mAsset.mColor == 0xffffffffu && !r.mAsset.hasContent(); }},
        {"minimum", [](S r) { return r.mMinWidth == 0 && r.mMinHeight == 0; }},
        {"maximum", [](S r) { return r.mMaxWidth == 65535 && r.mMaxHeight == 65535; }},
        {"sounds", [](S r) { return r.mSoundOnDown.empty() && r.mSoundOnUp.empty() && r.mSoundOnTrigger.empty(); }},
        {"bounces", [](S r) { return r.mpPressed == nullptr && r.mpReleased == nullptr; }},
        {"content hint", [](S r) { return !r.mUseContentHint; }},
        {"paddings", [](S r) { return r.mPadding + r.mPaddingLeft + r.mPaddingTop + r.mPaddingRight + r.mPaddingBottom == 0; }},
        {"hit margins",
         [](S r) { return r.mHitMarginLeft + r.mHitMarginTop + r.mHitMarginRight + r.mHitMarginBottom == 0; }},
        {"icon picture", [](S r) { return r.mIcon.mColor == 0xffffffffu && !r.mIcon.hasContent(); }},
        {"icon minimum", [](S r) { return r.mIconMinWidth == 0 && r.mIconMinHeight == 0; }},
        {"icon maximum", [](S r) { return r.mIconMaxWidth == 65535 && r.mIconMaxHeight == 65535; }},
        {"icon position", [](S r) { return r.mIconPosition == PushButtonStyle::ICON_LEFT; }},
        {"icon scale", [](S r) { return r.mIconScale.x == 1.0f && r.mIconScale.y == 1.0f; }},
        {"icon anchor", [](S r) { return r.mIconAnchor.x == 0.5f && r.mIconAnchor.y == 0.5f; }},
        {"icon gap", [](S r) { return r.mIconGap == 0; }},
    };
    // A style without a single setter is still registered and still gives a record for every
    // state.
    auto empty = style("empty", {});
    ASSERT_TRUE(PushButtonElement::registerStyle(mpTheme, empty.get()));
    PushButton button;
    button.setStyleName("empty");
    button.applyStyle();
    // A push button has four states, numbered 0 to 3. Each has a record of its own, so the
    // defaults are checked in all of them.
    for (uint8_t state = 0; state < 4; ++state) {
        const PushButtonStyle* record = button.stateStyle(state);
        ASSERT_NE(record, nullptr);
        for (const Row& row : rows)
            EXPECT_TRUE(row.mHolds(*record)) << row.mField << " in state " << int(state);
    }
    // Goes past the record: applying the style must also bring the hint to the button's flags,
    // here as cleared.
    EXPECT_FALSE(button.mPushFlags & PushButton::kFlagUseContentHint) << "the record's hint reaches the button";
    EXPECT_EQ(button.mIcon.mAnchor.x, 0.5f);
    EXPECT_EQ(button.mIcon.mAnchor.y, 0.5f);
    PushButtonElement::unregisterStyle(mpTheme, "empty");
}

TEST_F(PushButtonStyles, ImageSourceReplacesSourceAndIconSourceFillsTheIcon)
{
    // Two regions of one atlas are loaded directly to get reference hashes. The markup names them
    // in its short form, with the atlas and the region joined by a colon, and must arrive at the
    // same hashes.
    ImageAsset first;
    first.loadQuad("build://UI/Buttons.atlas", "first");
    ImageAsset second;
    second.loadQuad("build://UI/Buttons.atlas", "second");
    // With equal hashes the checks below could not tell which source had won.
    ASSERT_NE(first.mRegionHashes[0], second.mRegionHashes[0]);

    auto both = style("both", {{"Source", "build://UI/Buttons:first"}, {"ImageSource", "build://UI/Buttons:second"},
                               {"IconSource", "build://UI/Buttons:first"}});
    // No style is applied to this button: the picture keys are read without one, unlike the sound
    // aliases.
    PushButton button;
    PushButtonStyle record;
    PushButtonElement::readPushButtonStateStyle(button, *both, "UP", record, "");
    // Both keys fill the same picture. Source is given first and then replaced, so the second
    // region is the one that stays.
    EXPECT_EQ(record.mAsset.mRegionHashes[0], second.mRegionHashes[0]) << "ImageSource comes last";
    EXPECT_EQ(record.mIcon.mRegionHashes[0], first.mRegionHashes[0]);

    // Here the later key can't be resolved, so the picture from Source must remain and not be
    // emptied.
    auto plain = style("plain", {{"Source", "build://UI/Buttons:first"}, {"ImageSource", "no atlas part"}});
    PushButtonStyle kept;
    PushButtonElement::readPushButtonStateStyle(button, *plain, "UP", kept, "");
    EXPECT_EQ(kept.mAsset.mRegionHashes[0], first.mRegionHashes[0]) << "an unresolvable source leaves the picture";
    // Without an IconSource the icon has no regions: the button's picture doesn't spill over into
    // it.
    EXPECT_EQ(kept.mIcon.mRegionCount, 0u);
}

TEST_F(PushButtonStyles, AFalseBounceLeavesWhatWasThereAndPrefixesNameTheKeys)
{
    // Mixes keys with and without the prefix "Head" in one element, so that each of the two reads
    // below must pick out its own.
    auto element = style("s", {{"TriggeredBounce", "false"}, {"ReleasedBounce", "no"}, {"HeadMin", "5,6"},
                               {"Min", "1,2"}, {"HeadLabelShadow", "true"}});
    PushButton button;
    PushButtonStyle record;
    // The bounces are set beforehand, because a new record holds null and could not show whether
    // "false" clears them.
    record.mpPressed = &pressBounce;
    record.mpReleased = &releaseBounce;
    PushButtonElement::readPushButtonStateStyle(button, *element, "UP", record, "");
    // "false" and "no" switch nothing off: a bounce that is already in the record, from a parent
    // style for instance, stays.
    EXPECT_EQ(record.mpPressed, &pressBounce);
    EXPECT_EQ(record.mpReleased, &releaseBounce);
    // Without a prefix "Min" gives 1; the 5 of "HeadMin" belongs to the other read.
    EXPECT_EQ(record.mMinWidth, 1u);

    PushButtonStyle prefixed;
    // With a prefix the reader looks for "HeadMin" instead of "Min", so the same element now gives
    // 5 and 6.
    PushButtonElement::readPushButtonStateStyle(button, *element, "UP", prefixed, "Head");
    EXPECT_EQ(prefixed.mMinWidth, 5u);
    EXPECT_EQ(prefixed.mMinHeight, 6u);
    EXPECT_EQ(prefixed.mpPressed, nullptr) << "the unprefixed bounce is another key";
    EXPECT_EQ(prefixed.mMaxWidth, 0xffffu) << "no Max keeps no maximum";
    EXPECT_EQ(prefixed.mIconMaxWidth, 0xffffu) << "no IconMax keeps no maximum";
}

TEST_F(PushButtonStyles, ARegisteredStyleFillsTheFourStatesAndADuplicateKeyIsRefused)
{
    // A single set of keys, none of them tied to a state, has to appear in all four states.
    auto shop = style("shop", {{"Min", "10,20"}, {"SoundOnTrigger", "Click"}, {"TriggeredBounce", "true"}});
    ASSERT_TRUE(PushButtonElement::registerStyle(mpTheme, shop.get()));
    // Same key but another minimum, so a replaced style would show as 1 instead of 10 in the
    // records below.
    auto again = style("shop", {{"Min", "1,1"}});
    EXPECT_FALSE(PushButtonElement::registerStyle(mpTheme, again.get())) << "the first style of a key stays";

    PushButton button;
    button.setStyleName("shop");
    // Applied only after the refused second registration, so the records show which of the two
    // styles is in force.
    button.applyStyle();
    for (uint8_t state = 0; state < 4; ++state) {
        const PushButtonStyle* record = button.stateStyle(state);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mMinWidth, 10u);
        EXPECT_EQ(record->mSoundOnTrigger, "ui/click.wav");
        EXPECT_EQ(record->mpPressed, &pressBounce);
    }

    // Each theme has its own table of push-button styles, found by the theme's id.
    StyleTable* table = PushButton::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    // One entry: the refused duplicate must not have left a second one behind.
    EXPECT_EQ(table->count(), 1u);
    PushButtonElement::unregisterStyle(mpTheme, "shop");
    EXPECT_EQ(table->count(), 0u);
    // Removing a key that is already gone has to be tolerated.
    PushButtonElement::unregisterStyle(mpTheme, "shop");
    // A plain element that is no style element is refused with false, and so is a null theme, here
    // with a style that was accepted before.
    BaseElement plain;
    EXPECT_FALSE(PushButtonElement::registerStyle(mpTheme, &plain));
    EXPECT_FALSE(PushButtonElement::registerStyle(nullptr, shop.get()));
}

// The same values given by a markup style and by a style callback give equal
// records in every state: the reader and the game's callbacks fill one
// layout.
void expectSameRecord(const PushButtonStyle& a, const PushButtonStyle& b)
{
    // Used for both the button's picture and the icon's, so a field added to the check counts for
    // the two of them.
    auto sameAsset = [](const ImageAsset& x, const ImageAsset& y) {
        EXPECT_EQ(x.mMode, y.mMode);
        EXPECT_EQ(x.mColor, y.mColor);
        EXPECT_EQ(x.mResizeMode, y.mResizeMode);
        EXPECT_EQ(x.mMinWidth, y.mMinWidth);
        EXPECT_EQ(x.mMinHeight, y.mMinHeight);
        EXPECT_EQ(x.mRegionCount, y.mRegionCount);
        // Runs over the full array and not only over the regions in use, so leftover hashes past
        // the count would also differ.
        for (uint32_t i = 0; i < SkinRegions::kMaxRegions; ++i)
            EXPECT_EQ(x.mRegionHashes[i], y.mRegionHashes[i]) << i;
    };
    sameAsset(a.mAsset, b.mAsset);
    EXPECT_EQ(a.mMinWidth, b.mMinWidth);
    EXPECT_EQ(a.mMinHeight, b.mMinHeight);
    EXPECT_EQ(a.mMaxWidth, b.mMaxWidth);
    EXPECT_EQ(a.mMaxHeight, b.mMaxHeight);
    EXPECT_EQ(a.mSoundOnDown, b.mSoundOnDown);
    EXPECT_EQ(a.mSoundOnUp, b.mSoundOnUp);
    EXPECT_EQ(a.mSoundOnTrigger, b.mSoundOnTrigger);
    // Bounces are compared by address: two records agree only when they name the same function.
    EXPECT_EQ(a.mpPressed, b.mpPressed);
    EXPECT_EQ(a.mpReleased, b.mpReleased);
    EXPECT_EQ(a.mUseContentHint, b.mUseContentHint);
    EXPECT_EQ(a.mLabel.mFont, b.mLabel.mFont);
    EXPECT_EQ(a.mLabel.mTextColour, b.mLabel.mTextColour);
    EXPECT_EQ(a.mLabel.mShadowColour, b.mLabel.mShadowColour);
    EXPECT_EQ(a.mLabel.mShadowOption, b.mLabel.mShadowOption);
    EXPECT_EQ(a.mLabel.mShadowOffsetX, b.mLabel.mShadowOffsetX);
    EXPECT_EQ(a.mLabel.mShadowOffsetY, b.mLabel.mShadowOffsetY);
    // Pointers to members let one loop compare the plain numeric fields. A new uint32_t field of
    // the record needs its line here, or a difference in it goes unseen.
    const uint32_t PushButtonStyle::*const sizes[] = {
        &PushButtonStyle::mPadding,        &PushButtonStyle::mPaddingLeft,     &PushButtonStyle::mPaddingTop,
        &PushButtonStyle::mPaddingRight,   &PushButtonStyle::mPaddingBottom,   &PushButtonStyle::mHitMarginLeft,
        &PushButtonStyle::mHitMarginTop,   &PushButtonStyle::mHitMarginRight,  &PushButtonStyle::mHitMarginBottom,
        &PushButtonStyle::mIconTint,       &PushButtonStyle::mIconMinWidth,    &PushButtonStyle::mIconMinHeight,
        &PushButtonStyle::mIconMaxWidth,   &PushButtonStyle::mIconMaxHeight,   &PushButtonStyle::mIconPosition,
        &PushButtonStyle::mIconGap,
    };
    // Applies each member pointer to both records in turn.
    for (const auto field : sizes)
        EXPECT_EQ(a.*field, b.*field);
    sameAsset(a.mIcon, b.mIcon);
    EXPECT_EQ(a.mIconScale.x, b.mIconScale.x);
    EXPECT_EQ(a.mIconScale.y, b.mIconScale.y);
    EXPECT_EQ(a.mIconAnchor.x, b.mIconAnchor.x);
    EXPECT_EQ(a.mIconAnchor.y, b.mIconAnchor.y);
}

// The style callback that mirrors the markup of the test below; a value changed in one place must
// be changed in the other. It writes straight into the style's records, so the control must
// already have its style entry when this is called.
void fillLikeTheMarkup(Control& control, uint64_t)
{
    // A callback fills the states itself, so the same values are written four times, while the
    // markup gives them once for all states.
    for (uint32_t state = 0; state < 4; ++state) {
        PushButtonStyle& r = PushButton::Styles::of(control.mpStyle)->mData.mStates[state];
        // Written with the same digits as the markup's "#FF0000FF".
        r.mAsset.mColor = 0xff0000ffu;
        // The number that the markup's "STRETCH" is read as.
        r.mAsset.mResizeMode = 3;
        r.mMinWidth = 12;
        r.mMinHeight = 34;
        r.mMaxWidth = 300;
        r.mMaxHeight = 40;
        // The callback gives the finished path, since no alias is resolved here. The markup says
        // "Click" and must arrive at the same text.
        r.mSoundOnDown = "ui/click.wav";
        r.mSoundOnUp = "plain.wav";
        r.mSoundOnTrigger = "ui/click.wav";
        r.mpPressed = &pressBounce;
        r.mpReleased = &releaseBounce;
        r.mUseContentHint = true;
        // From here to the hit margins the values run from 3 to 11 without repeating, so two
        // swapped fields would break the comparison.
        r.mPadding = 3;
        r.mPaddingLeft = 4;
        r.mPaddingTop = 5;
        r.mPaddingRight = 6;
        r.mPaddingBottom = 7;
        r.mHitMarginLeft = 8;
        r.mHitMarginTop = 9;
        r.mHitMarginRight = 10;
        r.mHitMarginBottom = 11;
        r.mIconMinWidth = 16;
        r.mIconMinHeight = 18;
        r.mIconMaxWidth = 20;
        r.mIconMaxHeight = 22;
        r.mIconPosition = PushButtonStyle::ICON_BOTTOM;
        r.mIconScale = {2.0f, 3.0f};
        r.mIconAnchor = {0.25f, 0.75f};
        r.mIconGap = 13;
    }
}

TEST_F(PushButtonStyles, AMarkupStyleAndACallbackWithTheSameValuesGiveEqualRecords)
{
    // Uses the keys from the table of single rows above, now together in one style, so keys that
    // disturb each other would show.
    auto markup = style("markup", {{"Tint", "#FF0000FF"},
                                   {"ResizeMode", "STRETCH"},
                                   {"Min", "12,34"},
                                   {"Max", "300,40"},
                                   {"SoundOnDown", "Click"},
                                   {"SoundOnUp", "plain.wav"},
                                   {"SoundOnTrigger", "Click"},
                                   {"TriggeredBounce", "true"},
                                   {"ReleasedBounce", "true"},
                                   {"UseContentHint", "true"},
                                   {"Padding", "3"},
                                   {"PaddingLeft", "4"},
                                   {"PaddingTop", "5"},
                                   {"PaddingRight", "6"},
                                   {"PaddingBottom", "7"},
                                   {"HitMarginLeft", "8"},
                                   {"HitMarginTop", "9"},
                                   {"HitMarginRight", "10"},
                                   {"HitMarginBottom", "11"},
                                   {"IconMin", "16,18"},
                                   {"IconMax", "20,22"},
                                   {"IconPos", "ICON_BOTTOM"},
                                   {"IconScale", "2,3"},
                                   {"IconAnchor", "0.25,0.75"},
                                   {"IconGap", "13"}});
    ASSERT_TRUE(PushButtonElement::registerStyle(mpTheme, markup.get()));
    // Goes into the same push-button styles as the markup one, but with a callback as its builder.
    // The key differs because a second style with the same key would be refused.
    PushButton::styles().registerStyle(mpTheme, "code", StyleBuilder{&fillLikeTheMarkup, 0}, nullptr);

    // Neither button calls applyStyle here: setting the name is enough for stateStyle to be asked
    // for the records.
    PushButton fromMarkup;
    fromMarkup.setStyleName("markup");
    PushButton fromCode;
    fromCode.setStyleName("code");
    for (uint8_t state = 0; state < 4; ++state) {
        SCOPED_TRACE(int(state));
        // The records are dereferenced two steps further on, so a missing one must end the test
        // here.
        ASSERT_NE(fromMarkup.stateStyle(state), nullptr);
        ASSERT_NE(fromCode.stateStyle(state), nullptr);
        expectSameRecord(*fromMarkup.stateStyle(state), *fromCode.stateStyle(state));
    }
    // Only the markup style is taken out by name; the callback's style goes when TearDown clears
    // the tables.
    PushButtonElement::unregisterStyle(mpTheme, "markup");
}

} // namespace
