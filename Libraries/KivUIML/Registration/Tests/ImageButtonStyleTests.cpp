// Markup styles of image buttons: the sizes, sounds and bounces of each
// state, read when a button first applies the style.
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::UI;

// Turns style elements into ImageButtonStyle records and checks which values each button state
// ends up with. Most tests register a style under a key with the fixture's theme; a button then
// takes that key with setStyleName, and applyStyle fills its records, read back through
// stateStyle. One test skips the registration and calls readStateStyle on a record of its own. The
// style tables and the theme registry are shared by the whole process, so every test sets up its
// theme afresh and TearDown clears both.
class ImageButtonStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(5);
        ASSERT_NE(mpTheme, nullptr);
        // Gives the sound values an alias to resolve: a setter saying "Click" should end up as the
        // path stored here.
        mpTheme->setResource("Click", "ui/click.wav");
    }
    void TearDown() override
    {
        ImageButton::styles().clear();
        destroyThemeRegistry();
    }

    // The caller owns the element and keeps it until after applyStyle, because the values are read
    // only when a button first applies the style.
    static std::unique_ptr<StyleElement> style(const char* key,
                                               std::initializer_list<std::pair<const char*, const char*>> values)
    {
        return Kiv::UI::Testing::makeStyle(key, values);
    }

    // Adds a named state, such as DOWN, whose values take precedence over those set directly on
    // the style.
    static void addState(StyleElement& style, const char* name,
                         std::initializer_list<std::pair<const char*, const char*>> values)
    {
        Kiv::UI::Testing::addStyleState(style, name, values);
    }

    Theme* mpTheme = nullptr;
};

TEST_F(ImageButtonStyles, SizesSoundsAndBouncesAreReadIntoEveryState)
{
    // A pair gives width then height, so "10,20" becomes a minimum width of 10 and height of 20.
    // With no state elements in the style, all four states should read the same values.
    auto shop = style("shop", {{"Min", "10,20"}, {"Max", "300,40"}, {"SoundOnDown", "Click"}, {"SoundOnUp", "plain.wav"},
                               {"SoundOnTrigger", ""}, {"TriggeredBounce", "true"}, {"ReleasedBounce", "maybe"}});
    ASSERT_TRUE(ImageButtonElement::registerStyle(mpTheme, shop.get()));
    // The refused duplicate asks for "1,1"; the minimum of 10 by 20 checked below shows that it
    // left no trace.
    auto again = style("shop", {{"Min", "1,1"}});
    EXPECT_FALSE(ImageButtonElement::registerStyle(mpTheme, again.get())) << "the first style of a key stays";

    ImageButton button;
    button.setStyleName("shop");
    button.applyStyle();
    // The indices are 0 for up, 1 for down, 2 for disabled and 3 for hover.
    for (uint8_t state = 0; state < 4; ++state) {
        const ImageButtonStyle* record = button.stateStyle(state);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mMinWidth, 10u);
        EXPECT_EQ(record->mMinHeight, 20u);
        EXPECT_EQ(record->mMaxWidth, 300u);
        EXPECT_EQ(record->mMaxHeight, 40u);
        EXPECT_EQ(record->mSoundOnDown, "ui/click.wav") << "an alias gives its value";
        EXPECT_EQ(record->mSoundOnUp, "plain.wav") << "any other text is the sound itself";
        EXPECT_EQ(record->mSoundOnTrigger, "") << "an empty value is skipped";
        EXPECT_EQ(record->mpPressed, &pressBounce);
        EXPECT_EQ(record->mpReleased, nullptr) << "no truth value leaves the bounce";
    }
}

TEST_F(ImageButtonStyles, ALaterFalseBounceAndUnreadableSizesLeaveOrClear)
{
    auto base = style("b", {{"TriggeredBounce", "false"}, {"ReleasedBounce", "TRUE"}, {"Min", "wide"}});
    ImageButton button;
    ImageButtonStyle record;
    // The record starts with values that differ from the defaults, so a cleared field can be told
    // from an untouched one: "false" must reset the press bounce to null, while the unreadable
    // "wide" must leave the 7.
    record.mpPressed = &pressBounce;
    record.mMinWidth = 7;
    ImageButtonElement::readStateStyle(button, *base, "UP", record, "");
    EXPECT_EQ(record.mpPressed, nullptr);
    EXPECT_EQ(record.mpReleased, &releaseBounce);
    EXPECT_EQ(record.mMinWidth, 7u) << "a size that does not convert leaves the field";
    // No setter names a maximum, so the field keeps its default.
    EXPECT_EQ(record.mMaxWidth, 0xffffu);
}

TEST_F(ImageButtonStyles, KeysAreRemovedAndBadInputRefused)
{
    auto shop = style("shop", {});
    ASSERT_TRUE(ImageButtonElement::registerStyle(mpTheme, shop.get()));
    // Tables are found by theme id. This one is fetched before the removal and read after it, so
    // unregistering empties the table but does not discard it.
    StyleTable* table = ImageButton::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    ImageButtonElement::unregisterStyle(mpTheme, "shop");
    EXPECT_EQ(table->count(), 0u);
    BaseElement plain;
    // An element that is not a style is refused, and so is a null theme. The key "shop" was
    // removed just before, so the second refusal cannot be put down to a duplicate.
    EXPECT_FALSE(ImageButtonElement::registerStyle(mpTheme, &plain));
    EXPECT_FALSE(ImageButtonElement::registerStyle(nullptr, shop.get()));
}

TEST_F(ImageButtonStyles, EachStateTakesItsOwnValuesOverTheStyles)
{
    auto shop = style("states", {{"Max", "200,50"}, {"MainTint", "#00FF00"}, {"LabelShadow", "true"}});
    addState(*shop, "DOWN", {{"TriggeredBounce", "true"}, {"MainTint", "#FF0000"}, {"OverlayMinWidth", "7"}});
    // HOVER names Max with an empty value, which counts as not set: the hover record falls back to
    // the style's "200,50".
    addState(*shop, "HOVER", {{"Max", ""}, {"SoundOnDown", "Click"}});
    ASSERT_TRUE(ImageButtonElement::registerStyle(mpTheme, shop.get()));

    ImageButton button;
    button.setStyleName("states");
    button.applyStyle();
    const ImageButtonStyle* up = button.stateStyle(0);
    const ImageButtonStyle* down = button.stateStyle(1);
    const ImageButtonStyle* disabled = button.stateStyle(2);
    const ImageButtonStyle* hover = button.stateStyle(3);
    // Stops the test before any of the four records is dereferenced.
    ASSERT_TRUE(up && down && disabled && hover);
    EXPECT_EQ(down->mpPressed, &pressBounce) << "the bounce of the state that sets it";
    for (const ImageButtonStyle* other : {up, disabled, hover})
        EXPECT_EQ(other->mpPressed, nullptr);
    EXPECT_EQ(hover->mMaxWidth, 200u) << "an empty state value gives the style's own";
    EXPECT_EQ(hover->mMaxHeight, 50u);
    EXPECT_EQ(hover->mSoundOnDown, "ui/click.wav");
    EXPECT_EQ(up->mSoundOnDown, "");
    EXPECT_NE(down->mMainAsset.mColor, up->mMainAsset.mColor) << "the state's own main tint";
    EXPECT_EQ(hover->mMainAsset.mColor, up->mMainAsset.mColor);
    // Guards the comparison above: hover and up would also be equal if the style's tint had never
    // been read and both still held the default colour.
    EXPECT_NE(up->mMainAsset.mColor, ImageAsset().mColor) << "the style's main tint";
    EXPECT_EQ(down->mOverlayAsset.mMinWidth, 7u);
    // Only DOWN sets OverlayMinWidth, so up keeps 0 and the value does not leak between states.
    EXPECT_EQ(up->mOverlayAsset.mMinWidth, 0u);
    EXPECT_EQ(up->mAsset.mColor, ImageAsset().mColor) << "the leading image is not read";
    EXPECT_NE(up->mCaption.mShadowOption, TextStyle().mShadowOption) << "the caption takes the Label keys";
}

} // namespace
