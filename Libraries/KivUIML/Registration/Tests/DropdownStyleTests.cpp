// Markup styles of dropdowns: registered by key in the theme's dropdown
// table, read from their style element when a control first applies them.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::UI;

// Tests of one process share the dropdown style tables, which are reached through a static call.
// Two tests here use the key "menu", and a second registration under a key is refused, so the
// fixture builds its theme anew and empties the styles after every test.
class DropdownStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(3);
        // A fatal failure in SetUp keeps the test body from running, so the tests use mpTheme
        // without checking it again.
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        Dropdown::styles().clear();
        destroyThemeRegistry();
    }

        // The caller owns the returned element. Registration gets only a raw pointer and the
        // values are read when a control applies the style, so a test keeps the element alive
        // until after applyStyle().
        static std::unique_ptr<StyleElement> style(const char* key,
                                               std::initializer_list<std::pair<const char*, const char*>> values)
    {
        return Kiv::UI::Testing::makeStyle(key, values);
    }

    static void addState(StyleElement& style, const char* name,
                         std::initializer_list<std::pair<const char*, const char*>> values)
    {
        Kiv::UI::Testing::addStyleState(style, name, values);
    }

    // Set in SetUp and never deleted by the fixture.
    Theme* mpTheme = nullptr;
};

// Of two styles under one key the first stays: the refused second one would have given a padding
// of 9, where the records show 4.
TEST_F(DropdownStyles, TheFirstStyleOfAKeyIsReadWhenAControlAppliesIt)
{
    auto first = style("menu", {{"Padding", "4"}, {"PaddingLeft", "x"}, {"PaddingTop", "7"}, {"ListStyleKey", "list"}});
    auto second = style("menu", {{"Padding", "9"}});
    EXPECT_TRUE(DropdownElement::registerStyle(mpTheme, first.get()));
    EXPECT_FALSE(DropdownElement::registerStyle(mpTheme, second.get()));

    Dropdown control;
    control.setStyleName("menu");
    control.applyStyle();
    // The style has no state elements, so the same values are expected in the record of every
    // state.
    for (uint8_t state = 0; state < DropdownStyleStates::kStateCount; ++state) {
        const DropdownStyle* record = control.stateStyle(state);
        // The cast prints the index as a number; a uint8_t would be streamed as a character.
        ASSERT_NE(record, nullptr) << int(state);
        EXPECT_EQ(record->mPadding, 4u);
        EXPECT_EQ(record->mPaddingLeft, 0u) << "a value that is no number leaves the field";
        EXPECT_EQ(record->mPaddingTop, 7u);
        EXPECT_EQ(record->mListStyle, "list");
        EXPECT_EQ(record->mListItemStyle, "");
    }
}

// The two list keys behave differently from the number fields: when the style lacks them, the
// reader writes an empty string instead of leaving the field alone.
TEST_F(DropdownStyles, AStyleWithoutListKeysClearsThem)
{
    auto plain = style("plain", {{"PaddingRight", "2"}});
    ASSERT_TRUE(DropdownElement::registerStyle(mpTheme, plain.get()));
    Dropdown control;
    control.setStyleName("plain");
    control.applyStyle();
    // What a parent's reader would have left in the record.
    DropdownStyle record;
    // Values that are not empty beforehand, so that empty strings afterwards show the reader wrote
    // them. The 5 is likewise replaced by the style's 2.
    record.mListStyle = "from-parent";
    record.mListItemStyle = "item-from-parent";
    record.mPaddingRight = 5;
    DropdownElement::readStateStyle(control, *plain, "ENABLED", record, "");
    EXPECT_EQ(record.mListStyle, "");
    EXPECT_EQ(record.mListItemStyle, "");
    EXPECT_EQ(record.mPaddingRight, 2u);
    // A prefix is put before every key.
    auto prefixed = style("prefixed", {{"HeadPadding", "6"}, {"HeadListStyleKey", "l"}});
    // With the prefix "Head" the field mPadding is read from "HeadPadding", giving 6, and
    // mListStyle from "HeadListStyleKey", giving "l".
    DropdownElement::readStateStyle(control, *prefixed, "ENABLED", record, "Head");
    EXPECT_EQ(record.mPadding, 6u);
    EXPECT_EQ(record.mListStyle, "l");
}

TEST_F(DropdownStyles, KeysAreRemovedAndBadInputRefused)
{
    auto menu = style("menu", {});
    auto unnamed = style("", {});
    ASSERT_TRUE(DropdownElement::registerStyle(mpTheme, menu.get()));
    ASSERT_TRUE(DropdownElement::registerStyle(mpTheme, unnamed.get()));
    // Looked up once by the theme's id and used for the checks after each removal, also when the
    // table has become empty.
    StyleTable* table = Dropdown::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->contains(0u)) << "an empty key is the key 0";
    EXPECT_TRUE(table->contains(Kiv::Base::hashFnv1a("menu")));

    // This key was never registered, and the count of 2 shows that removing it changes nothing.
    DropdownElement::unregisterStyle(mpTheme, "other");
    EXPECT_EQ(table->count(), 2u);
    DropdownElement::unregisterStyle(mpTheme, "menu");
    EXPECT_FALSE(table->contains(Kiv::Base::hashFnv1a("menu")));
    EXPECT_TRUE(table->contains(0u));
    DropdownElement::unregisterStyle(mpTheme, "");
    EXPECT_EQ(table->count(), 0u);
    // There is no result to compare; the test only has to get past a null theme.
    DropdownElement::unregisterStyle(nullptr, "menu");

    BaseElement notAStyle;
    EXPECT_FALSE(DropdownElement::registerStyle(mpTheme, &notAStyle));
    EXPECT_FALSE(DropdownElement::registerStyle(nullptr, menu.get()));
    // Registered again after its removal.
    EXPECT_TRUE(DropdownElement::registerStyle(mpTheme, menu.get()));
}

// A state's own value comes before the style's, and a prefix picks the part:
// "BtnBackgroundMinWidth" goes to mHeaderBackground, "BtnIconMinHeight" to mArrow.
TEST_F(DropdownStyles, EachStateTakesItsOwnValuesAndThePartsTheirPrefixes)
{
    auto menu = style("parts", {{"Padding", "3"}, {"Tint", "#00FF00"}, {"BtnBackgroundMinWidth", "11"},
                                {"BtnIconMinHeight", "6"}, {"LabelShadow", "true"}, {"ListStyleKey", "list"}});
    // Padding becomes 8 for HOVER while ENABLED keeps 3. The empty BtnIconMinHeight does not count
    // as a value, so HOVER still gets 6.
    addState(*menu, "HOVER", {{"Padding", "8"}, {"ListStyleKey", "hovered"}, {"BtnIconMinHeight", ""}});
    addState(*menu, "DISABLED", {{"Tint", "#FF0000"}});
    ASSERT_TRUE(DropdownElement::registerStyle(mpTheme, menu.get()));

    Dropdown control;
    control.setStyleName("parts");
    control.applyStyle();
    const DropdownStyle* enabled = control.stateStyle(Dropdown::kEnabled);
    const DropdownStyle* disabled = control.stateStyle(Dropdown::kDisabled);
    const DropdownStyle* hover = control.stateStyle(Dropdown::kHover);
    ASSERT_TRUE(enabled && disabled && hover);
    EXPECT_EQ(enabled->mPadding, 3u);
    EXPECT_EQ(hover->mPadding, 8u);
    EXPECT_EQ(enabled->mListStyle, "list");
    EXPECT_EQ(hover->mListStyle, "hovered");
    EXPECT_NE(disabled->mAsset.mColor, enabled->mAsset.mColor) << "the face takes the unprefixed keys per state";
    // Shows that the tint was read at all; the check before it would also pass if only the
    // DISABLED colour had been set.
    EXPECT_NE(enabled->mAsset.mColor, ImageAsset().mColor);
    EXPECT_EQ(enabled->mHeaderBackground.mMinWidth, 11u);
    EXPECT_EQ(enabled->mAsset.mMinWidth, 0u) << "the background's keys are not the face's";
    EXPECT_EQ(hover->mArrow.mMinHeight, 6u) << "an empty state value gives the style's own";
    EXPECT_NE(enabled->mText.mShadowOption, TextStyle().mShadowOption) << "the label takes the Label keys";
}

// The parent's values are the starting point for the child's. The child names no tint, so the
// parent's stays, but its missing list keys are written as empty.
TEST_F(DropdownStyles, AChildStyleClearsItsParentsListKeyButKeepsItsTint)
{
    auto parent = style("base", {{"ListStyleKey", "list"}, {"ListItemStyleKey", "item"}, {"Tint", "#FF0000"}});
    auto child = style("child", {{"Padding", "2"}});
    child->mParent = "base";
    ASSERT_TRUE(DropdownElement::registerStyle(mpTheme, parent.get()));
    ASSERT_TRUE(DropdownElement::registerStyle(mpTheme, child.get()));

    // A control on the parent style supplies the colour to compare with, and shows that reading
    // the child leaves the parent's own records unchanged.
    Dropdown plain;
    plain.setStyleName("base");
    plain.applyStyle();
    Dropdown control;
    control.setStyleName("child");
    control.applyStyle();
    for (uint8_t state = 0; state < DropdownStyleStates::kStateCount; ++state) {
        const DropdownStyle* record = control.stateStyle(state);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mListStyle, "") << int(state);
        EXPECT_EQ(record->mListItemStyle, "") << int(state);
        EXPECT_EQ(record->mPadding, 2u);
        EXPECT_EQ(record->mAsset.mColor, plain.stateStyle(state)->mAsset.mColor) << "the parent's tint stays";
        // Without this, the equality above would also hold if neither style had read its tint.
        EXPECT_NE(record->mAsset.mColor, ImageAsset().mColor);
        EXPECT_EQ(plain.stateStyle(state)->mListStyle, "list");
    }
}

} // namespace
