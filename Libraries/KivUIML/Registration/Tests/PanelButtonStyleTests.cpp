// Markup styles of panel buttons: the four state parts read from a style
// element, their value maps, and the registration by exact theme id.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;

// Registers style elements under a theme id, styles a button by key, and inspects the record the
// button then points at. Values travel from the style element through `registerStyle` into the
// table of one theme; `setStyleName` and `applyStyle` then connect a button to that table, and
// `apply` wraps those two calls. The tables hang off the static `MarkupPanelButton::styles()`, so
// they are shared by the buttons of all tests and have to be emptied between them. Types and the
// theme registry must exist before `registerTheme(5)` supplies the theme.
class PanelButtonStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(5);
        ASSERT_NE(mpTheme, nullptr);
        // Gives one sound name a theme resource behind it, so a test can tell a looked-up name
        // ("Click") from one that is used literally ("plain.wav").
        mpTheme->setResource("Click", "ui/click.wav");
    }
    void TearDown() override
    {
        // The tables are static and outlive the fixture. Left filled, they would still hold "face"
        // for theme 5, and the next test registering that key would be refused as a duplicate.
        MarkupPanelButton::styles().clear();
        destroyThemeRegistry();
    }

    static std::unique_ptr<StyleElement> style(const char* key,
                                               std::initializer_list<std::pair<const char*, const char*>> values)
    {
        return Kiv::UI::Testing::makeStyle(key, values);
    }

    // A button styled by the key, its record read.
    const MarkupPanelButtonStyle* apply(MarkupPanelButton& button, const char* key)
    {
        // The name has to be set first, because `applyStyle` looks the record up by it.
        button.setStyleName(key);
        button.applyStyle();
        // Null means that no record was found for the key. Otherwise the address leads into the
        // record the button refers to, not into a copy, so it must not be kept beyond the life of
        // that record.
        return button.mpStyle ? &MarkupPanelButton::Styles::of(button.mpStyle)->mData : nullptr;
    }

    Theme* mpTheme = nullptr;
};

TEST_F(PanelButtonStyles, BouncesSoundsAndSizesReachTheFourParts)
{
    auto face = style("face", {{"TriggeredBounce", "yes"},
                               {"ReleasedBounce", "maybe"},
                               {"Min", "0,30"},
                               {"Max", "65535,100"},
                               {"SoundOnDown", "Click"},
                               {"SoundOnUp", "plain.wav"},
                               {"SoundOnTrigger", ""}});
    // Only the disabled part gets its own bounce value. The other three take the style's "yes", so
    // the loop below expects `pressBounce` for them and null for this one.
    Kiv::UI::Testing::addStyleState(*face, "DISABLED", {{"TriggeredBounce", "false"}});
    ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, face.get()));

    MarkupPanelButton button;
    const MarkupPanelButtonStyle* record = apply(button, "face");
    ASSERT_NE(record, nullptr);
    // One style without state prefixes has to fill all four parts alike, so the same expectations
    // run for each index, with the press hook as the single exception.
    for (uint32_t part = 0; part < 4; ++part) {
        SCOPED_TRACE(part);
        const ButtonStyle& state = record->mStates[part];
        EXPECT_EQ(state.mpPressed, part == kStateDisabled ? nullptr : &pressBounce);
        EXPECT_EQ(state.mpReleased, nullptr) << "a text that is no truth value leaves the hook";
        EXPECT_EQ(state.mMinWidth, 0u);
        EXPECT_EQ(state.mMinHeight, 30u);
        EXPECT_EQ(state.mMaxWidth, 65535u);
        EXPECT_EQ(state.mMaxHeight, 100u);
        EXPECT_EQ(state.mSoundOnDown, "ui/click.wav") << "a theme resource gives its value";
        EXPECT_EQ(state.mSoundOnUp, "plain.wav") << "any other name is used as written";
        EXPECT_EQ(state.mSoundOnTrigger, "");
    }
    // A 0 minimum and a 65535 maximum are no limits: the node keeps its own.
    const Kiv::Composite::LayoutSize min = button.minimumSize();
    const Kiv::Composite::LayoutSize max = button.maximumSize();
    // The expected width comes from a default node instead of a fixed number, so the check holds
    // whatever default the node has. The heights 30 and 100 are real limits and do arrive.
    EXPECT_EQ(min.mWidth, Kiv::Composite::LayoutNode().minimumSize().mWidth);
    EXPECT_EQ(min.mHeight, 30u);
    EXPECT_EQ(max.mWidth, Kiv::Composite::LayoutNode().maximumSize().mWidth);
    EXPECT_EQ(max.mHeight, 100u);
}

TEST_F(PanelButtonStyles, TheValueMapTakesTheStatesEmptyTextOverTheStyles)
{
    auto face = style("face", {{"Title", "Play"}, {"Badge/Text", "3"}, {"Max", "50,50"}});
    // The state blanks two keys the style has and adds one it lacks, which separates the three
    // outcomes: overridden by empty text, inherited ("Badge/Text") and state-only ("Glow").
    Kiv::UI::Testing::addStyleState(*face, "DOWN", {{"Title", ""}, {"Max", ""}, {"Glow", "on"}});
    ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, face.get()));

    EXPECT_EQ(findStyleValue(*face, "DOWN", "Title"), "Play") << "an empty state value does not hide the style's";
    MarkupPanelButton button;
    const MarkupPanelButtonStyle* record = apply(button, "face");
    ASSERT_NE(record, nullptr);
    const std::map<String, String> up = {{"Badge/Text", "3"}, {"Max", "50,50"}, {"Title", "Play"}};
    const std::map<String, String> down = {{"Badge/Text", "3"}, {"Glow", "on"}, {"Max", ""}, {"Title", ""}};
    EXPECT_EQ(record->mBlocks[kStateUp].mValues, up);
    EXPECT_EQ(record->mBlocks[kStateDown].mValues, down) << "the map copies the state's empty text";
    // Part 3 has no state values of its own, so its map equals the up map, and "Glow" must not
    // leak into it from DOWN.
    EXPECT_EQ(record->mBlocks[3].mValues, up);
    EXPECT_EQ(record->mStates[kStateDown].mMaxWidth, 50u) << "while the size falls back to the style's";
}

// A child style's reader runs after its parent's: the child's values win,
// the parent's others stay.
TEST_F(PanelButtonStyles, AChainWritesParentFirstIntoTheAppliedRecord)
{
    auto parent = style("base", {{"Title", "Base"}, {"Icon", "base.png"}, {"TriggeredBounce", "true"}});
    auto child = style("child", {{"Title", "Child"}, {"TriggeredBounce", "false"}});
    // The parent is linked by its key, not by a pointer to the element.
    child->mParent = "base";
    ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, parent.get()));
    ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, child.get()));
    MarkupPanelButton button;
    const MarkupPanelButtonStyle* record = apply(button, "child");
    ASSERT_NE(record, nullptr);
    // "Icon" is only in the parent and survives. "Title" goes from "Base" to "Child", and
    // "TriggeredBounce" from "true" to "false".
    const std::map<String, String> values = {{"Icon", "base.png"}, {"Title", "Child"}, {"TriggeredBounce", "false"}};
    EXPECT_EQ(record->mBlocks[kStateUp].mValues, values);
    // The parent's "true" has already set the hook when the child is read, so the child's "false"
    // must clear it. This differs from a text such as "maybe", which leaves the hook as it is.
    EXPECT_EQ(record->mStates[kStateUp].mpPressed, nullptr);
}

TEST_F(PanelButtonStyles, RegistrationKeepsTheFirstAndForgetsOnUnregister)
{
    auto first = style("face", {{"Title", "First"}});
    auto second = style("face", {{"Title", "Second"}});
    ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, first.get()));
    EXPECT_FALSE(PanelButtonElement::registerStyle(mpTheme, second.get())) << "the first style of a key stays";
    StyleTable* table = MarkupPanelButton::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 1u);

    PanelButtonElement::unregisterStyle(mpTheme, "unknown");
    // A null theme is accepted and ignored here, although the name itself is registered.
    PanelButtonElement::unregisterStyle(nullptr, "face");
    EXPECT_EQ(table->count(), 1u) << "an unknown name changes nothing";
    PanelButtonElement::unregisterStyle(mpTheme, "face");
    EXPECT_EQ(table->count(), 0u);
    ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, second.get())) << "the name registers again";
    MarkupPanelButton button;
    const MarkupPanelButtonStyle* record = apply(button, "face");
    ASSERT_NE(record, nullptr);
    // "Second" shows that the record was read from the new element and that nothing of the removed
    // one was kept.
    EXPECT_EQ(record->mBlocks[kStateUp].mValues.at("Title"), "Second");

    BaseElement plain;
    // An element that is not a style is refused, and so is a null theme, even with a valid style.
    EXPECT_FALSE(PanelButtonElement::registerStyle(mpTheme, &plain));
    EXPECT_FALSE(PanelButtonElement::registerStyle(nullptr, first.get()));
}

TEST_F(PanelButtonStyles, OnlyTheExactThemeIdsTableCounts)
{
    auto face = style("face", {{"Title", "Play"}});
    // This theme is built directly and never passed to `registerTheme`. Registration only needs
    // its id, so the style lands in the table for id 6.
    Theme other(6);
    ASSERT_TRUE(PanelButtonElement::registerStyle(&other, face.get()));
    MarkupPanelButton button;
    EXPECT_EQ(apply(button, "face"), nullptr) << "theme 5 has no panel-button table entry";
    EXPECT_EQ(button.currentStateBlock(), nullptr);
    MarkupPanelButton::styles().clear();
}

TEST_F(PanelButtonStyles, TheTagHashKeysTheCallbacksAndTheClassHashTheDefaultStyle)
{
    // The hash depends on letter case, so the tag and its lower-case form are two different keys.
    // Pinning both at compile time keeps the literals used below tied to their names.
    static_assert(Kiv::Base::hashFnv1a("PanelButton") == 0x68843e71u);
    static_assert(Kiv::Base::hashFnv1a("panelbutton") == 0xc212aef1u);
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    EXPECT_NE(registry.styleReaderForTag(0x68843e71u), nullptr);
    EXPECT_NE(registry.styleRemoverForTag(0x68843e71u), nullptr);
    // The lower-case hash names the default style only and must not find a tag callback.
    EXPECT_EQ(registry.styleReaderForTag(0xc212aef1u), nullptr);
    EXPECT_EQ(MarkupPanelButton().defaultStyleId(), 0xc212aef1u);
    // The tag's reader is the element's: it enters the style in the table.
    auto face = style("face", {});
    ASSERT_TRUE(registry.styleReaderForTag(0x68843e71u)(mpTheme, face.get()));
    // A fresh button is built for each check, so the answer comes from the shared tables and not
    // from a record an earlier button still holds.
    EXPECT_TRUE(MarkupPanelButton().hasStyle("face"));
    registry.styleRemoverForTag(0x68843e71u)(mpTheme, "face");
    EXPECT_FALSE(MarkupPanelButton().hasStyle("face"));
}

} // namespace
