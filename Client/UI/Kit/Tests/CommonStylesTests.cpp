// The game theme's build and its common and root styles: resources, class
// defaults and what each style's builders leave in the records, over fonts
// written for the test (every font the theme names is DejaVuSans) and no
// atlas (pictures keep their atlas path and regions but no texture).
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/MenuStyles.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/DefaultTheme.h"
#include "KivUI/ScreenTransitions.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivVFS/FileSystem.h"
#include "KivComposite/Node/Node.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/GameThemeFonts.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace S = Kiv::Solvane;
using Kiv::Testing::GameThemeFonts;
namespace U = Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The class registries that snapshot() walks. Their order is fixed because two snapshots are
// compared position by position, and a registry not listed here is not covered by that comparison.
std::vector<U::ClassStyleRegistry*> gameRegistries()
{
    return {&U::PushButton::styles(),   &U::Button::styles(),      &U::PanelButton::styles(),
            &U::ImageButton::styles(),  &U::Label::styles(),       &U::ToggleButton::styles(),
            &U::Tooltip::styles(),      &U::CheckBox::styles(),    &U::RadioButton::styles(),
            &U::Switch::styles(),       &U::Slider::styles(),      &U::TabNavigator::styles(),
            &U::TabBar::styles(),       &U::TextInput::styles(),   &U::TextField::styles(),
            &S::HoldButton::styles()};
}

// The style registries, the theme registry and the current theme id are process-wide, so what one
// test registers would still be there for the next. TearDown empties them after each test.
class GameThemeBuildTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so trouble with writing the fonts
    // does not show up as wrong styles.
    void SetUp() override { ASSERT_TRUE(mFonts.ok()); }
    void TearDown() override
    {
        // A style record points at its theme, so the records are cleared while the themes still
        // exist.
        S::HoldButton::styles().clear();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
        // The id outlives the registry; left as it was, it would name a theme that is gone.
        S::GameTheme::themeId = 0;
    }

    // The record's data of the control's current style.
    template <class Data> static const Data& dataOf(const U::Control& control)
    {
        return U::ClassStyles<Data>::of(control.mpStyle)->mData;
    }

    // The id of the test font behind a resource name. The theme is found through themeId, so
    // GameTheme::build() has to run first.
    uint8_t font(const char* resource) const
    {
        const U::Theme* theme = U::findTheme(S::GameTheme::themeId);
        return GameThemeFonts::fontOf(theme->resource(resource));
    }

    GameThemeFonts mFonts;
};

// A record keeps the hashes of its picture regions and not their names, so a picture is checked
// against the hash of the name it should show.
uint32_t regionHash(const char* name) { return Kiv::Rasterizer::ResourceManager::regionNameHash(name); }

TEST_F(GameThemeBuildTest, TheBuildMakesTheGameThemeCurrentWithItsResourcesAndClassDefaults)
{
    // The document manager has to exist before the build, which hands it the theme;
    // documents->theme() is checked for that below.
    U::UIMLDocumentManager* documents = U::UIMLDocumentManager::create();
    ASSERT_NE(documents, nullptr);
    S::GameTheme::build();
    // FNV-1a of the name, worked here.
    uint32_t expected = 0x811c9dc5u;
    // The byte is xored in first and the product taken after it, modulo 2^32. For the first
    // letter, 't' (0x74), that is 0x811c9dc5 ^ 0x74 = 0x811c9db1, then the multiplication.
    // Swapping the two steps would give another hash, FNV-1, and no match.
    for (const char* c = "theme-01"; *c; ++c)
        expected = (expected ^ uint8_t(*c)) * 0x01000193u;
    EXPECT_EQ(S::GameTheme::themeId, expected);
    EXPECT_EQ(U::currentThemeId(), expected);
    EXPECT_EQ(documents->theme(), expected);

    const U::Theme* theme = U::findTheme(expected);
    ASSERT_NE(theme, nullptr);
    // Generic because the resource tables need not share one type, as arrays of different lengths
    // do not.
    auto expectAll = [&](const auto& table) {
        for (const auto& resource : table)
            EXPECT_STREQ(theme->resource(resource.mpName), resource.mpValue) << resource.mpName;
    };
    expectAll(S::GameTheme::kBaseResources);
    expectAll(S::GameTheme::kCommonResources);
    // The menus' values replace the root registration's of the same names.
    for (const auto& resource : S::GameTheme::kRootResources) {
        // A root name that the menu table also holds is passed over here; its final value is
        // checked with the menu table below. The names are compared as text, since equal names may
        // be different pointers.
        bool replaced = false;
        for (const auto& menu : S::GameTheme::kMenuResources)
            replaced = replaced || std::string(menu.mpName) == resource.mpName;
        if (!replaced) {
            EXPECT_STREQ(theme->resource(resource.mpName), resource.mpValue) << resource.mpName;
        }
    }
    expectAll(S::GameTheme::kMenuResources);
    expectAll(S::GameTheme::kHudResources);
    // The loops compare the theme with the tables and would follow a change in a table without a
    // word; these two literal values would not.
    EXPECT_STREQ(theme->resource("Font_CommonH4"), "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font");
    EXPECT_STREQ(theme->resource("Sound_Button_Trigger_Major"), "event:/UI/UI_Pause_Major");

    struct DefaultCase {
        U::ClassStyleRegistry* mpRegistry;
        const char* mpStyle;
    };
    const DefaultCase defaults[] = {
        {&U::Label::styles(), "label_solvane"},
        {&U::PushButton::styles(), "pushbutton_minimal"},
        {&U::Tooltip::styles(), "tooltip_solvane"},
        {&U::ToggleButton::styles(), "togglebutton_solvane"},
        {&U::Button::styles(), "abstractpushbutton_solvane"},
        {&U::CheckBox::styles(), "checkbox_solvane"},
        {&U::RadioButton::styles(), "radiobutton_solvane"},
        {&U::Slider::styles(), "slider_solvane"},
        {&U::Switch::styles(), "switch_solvane"},
        {&U::ImageButton::styles(), "imagebutton_default"},
    };
    for (const DefaultCase& c : defaults) {
        const U::StyleTable* table = c.mpRegistry->findTable(expected);
        ASSERT_NE(table, nullptr) << c.mpStyle;
        // A table stores its default as the hash of the style's name, so a misspelt name is still
        // a valid number here; the lookup that follows is what catches it.
        EXPECT_EQ(table->mDefaultStyleId, hashFnv1a(c.mpStyle)) << c.mpStyle;
        // Each default names a style the theme holds.
        EXPECT_NE(table->find(hashFnv1a(c.mpStyle)), nullptr) << c.mpStyle;
    }
    // The manager was given the theme, so it goes before TearDown clears the styles and the
    // themes.
    U::UIMLDocumentManager::destroy();
}

TEST_F(GameThemeBuildTest, UnstyledPushButtonsAndLabelsTakeTheGamesDefaults)
{
    S::GameTheme::build();
    U::PushButton button;
    // A null name is how a control asks for the default of its class.
    button.setStyleName(nullptr);
    ASSERT_NE(button.mpStyle, nullptr);
    EXPECT_EQ(button.mpStyle->mId, hashFnv1a("pushbutton_minimal"));
    const auto& states = dataOf<U::PushButtonStyleStates>(button).mStates;
    for (uint32_t state = 0; state < 4; ++state) {
        SCOPED_TRACE(state);
        // In this style only the disabled state has a font and the grey picture colour, so the
        // flag is itself the expected value of hasFont().
        const bool disabled = state == U::kStateDisabled;
        EXPECT_EQ(states[state].mLabel.hasFont(), disabled);
        // Alpha is the top byte: 0xff808080 is an opaque middle grey, 0xffffffff an opaque white.
        EXPECT_EQ(states[state].mAsset.mColor, disabled ? 0xff808080u : 0xffffffffu);
        EXPECT_TRUE(states[state].mUseContentHint);
        EXPECT_EQ(states[state].mMinWidth, 180u);
        EXPECT_EQ(states[state].mpPressed, &U::pressBounce);
        EXPECT_EQ(states[state].mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
    }
    EXPECT_EQ(states[U::kStateDisabled].mLabel.mFont, font("Font_CommonH4"));
    EXPECT_EQ(states[U::kStateDisabled].mLabel.mTextColour, 0xffa0a0a0u);

    U::Label label;
    label.setStyleName(nullptr);
    ASSERT_NE(label.mpStyle, nullptr);
    EXPECT_EQ(label.mpStyle->mId, hashFnv1a("label_solvane"));
    for (const U::LabelStateStyle& look : dataOf<U::LabelStyle>(label).mStates) {
        // Of the three ways to fit, the default label has the area alone switched on, and this in
        // each of its states.
        EXPECT_TRUE(look.mFitArea.isTrue());
        EXPECT_FALSE(look.mFitWidth.isTrue());
        EXPECT_FALSE(look.mFitHeight.isTrue());
        EXPECT_EQ(look.mText.mFont, font("Font_CommonP2"));
    }
}

TEST_F(GameThemeBuildTest, TheGamesPanelButtonReplacesTheBuiltInOne)
{
    S::GameTheme::build();
    U::PanelButton button;
    button.setStyleName("panelbutton");
    ASSERT_NE(button.mpStyle, nullptr);
    // Parent 0 means the record has no base: the game's style takes the built-in one's place and
    // does not build on it, so no built-in value can show through.
    EXPECT_EQ(button.mpStyle->mParentId, 0u);
    for (uint32_t block = 0; block < 4; ++block) {
        const U::ButtonStyle& state = dataOf<U::ButtonStyleStates>(button).mStates[block];
        EXPECT_EQ(state.mpPressed, &U::pressBounce);
        EXPECT_EQ(state.mpReleased, &U::releaseBounce);
        // The built-in style's minimum is gone.
        EXPECT_EQ(state.mMinWidth, 0u);
    }
    for (uint32_t state = 0; state < 4; ++state)
        EXPECT_EQ(dataOf<U::ButtonStyleStates>(button).mStates[state].mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
}

// Layouts make markup panel buttons; the markup layer's own "panelbutton"
// (registered when it gets the theme) gives them their state blocks only.
TEST_F(GameThemeBuildTest, AMarkupPanelButtonTakesTheGamesPanelButtonLook)
{
    // Created before the build, because the markup layer registers its own "panelbutton" at the
    // moment it is given the theme.
    U::UIMLDocumentManager* documents = U::UIMLDocumentManager::create();
    ASSERT_NE(documents, nullptr);
    S::GameTheme::build();
    ASSERT_NE(U::MarkupPanelButton::styles().findTable(S::GameTheme::themeId), nullptr);
    {
        U::MarkupPanelButton button;
        button.setStyleName("panelbutton");
        // Two records serve this one button: lookStyle() is the game's panel-button record, while
        // mpStyle stays with the markup class. The bounces and the sound that stateStyle() gives
        // below are the game's.
        ASSERT_NE(button.lookStyle(), nullptr);
        EXPECT_EQ(button.lookStyle()->mId, hashFnv1a("panelbutton"));
        for (uint8_t state = 0; state < 4; ++state) {
            const U::ButtonStyle* look = button.stateStyle(state);
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->mpPressed, &U::pressBounce);
            EXPECT_EQ(look->mpReleased, &U::releaseBounce);
            EXPECT_EQ(look->mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
        }
        // Its state blocks are still the markup record's.
        ASSERT_NE(button.mpStyle, nullptr);
        EXPECT_NE(button.mpStyle, button.lookStyle());
    }
    {
        // The menus set the panel-button default: an unknown name takes the
        // game's "panelbutton_solvane" look over the markup record.
        U::MarkupPanelButton button;
        button.setStyleName("no-such-style");
        ASSERT_NE(button.lookStyle(), nullptr);
        EXPECT_EQ(button.lookStyle()->mId, hashFnv1a("panelbutton_solvane"));
        ASSERT_NE(button.mpStyle, nullptr);
        // The two lookups fall back separately: the look goes to the panel-button class's default,
        // and the markup record to the markup class's own "panelbutton".
        EXPECT_EQ(button.mpStyle->mId, hashFnv1a("panelbutton"));
    }
    // A game panel style of its own name.
    U::MarkupPanelButton reward;
    reward.setStyleName("rewardpanel");
    ASSERT_NE(reward.lookStyle(), nullptr);
    EXPECT_EQ(reward.lookStyle()->mId, hashFnv1a("rewardpanel"));
    // 250 is a value of the named look, which shows that stateStyle() follows the look for a game
    // style with a name of its own too.
    EXPECT_EQ(reward.stateStyle(0)->mMaxWidth, 250u);
    U::MarkupPanelButton::styles().clear();
    U::UIMLDocumentManager::destroy();
}

// What the common registration leaves: per registry and theme table, each
// record's head, and the theme's resources.
struct ThemeSnapshot {
    // The head of a record: its builder is kept as function and state, so what a style would do
    // can be compared without building it. The defaulted comparison includes mbBuilt, so a run
    // that built a record would count as a difference.
    struct Record {
        uint32_t mId, mParentId;
        bool mbBuilt;
        U::StyleBuilder::Function mpFunction;
        uint64_t mState;
        bool operator==(const Record&) const = default;
    };
    std::vector<std::vector<Record>> mRecords;
    std::vector<uint32_t> mDefaults;
    std::vector<std::string> mResources;
    bool operator==(const ThemeSnapshot&) const = default;
};

ThemeSnapshot snapshot(U::Theme* theme)
{
    ThemeSnapshot shot;
    for (U::ClassStyleRegistry* registry : gameRegistries()) {
        std::vector<ThemeSnapshot::Record> records;
        // A registry with no table for the theme still adds an empty list and a default of 0,
        // which keeps the positions of the later registries the same in every snapshot.
        const U::StyleTable* table = registry->findTable(theme->getId());
        if (table)
            for (const U::StyleRecord* record : table->mStyles)
                records.push_back({record->mId, record->mParentId, record->mbBuilt, record->mBuilder.mpFunction,
                                   record->mBuilder.mState});
        shot.mRecords.push_back(records);
        shot.mDefaults.push_back(table ? table->mDefaultStyleId : 0u);
    }
    for (const auto& resource : S::GameTheme::kCommonResources) {
        const char* value = theme->resource(resource.mpName);
        // A std::string cannot be made from null, so a missing resource is written down as a mark
        // that can be compared.
        shot.mResources.push_back(value ? value : "(none)");
    }
    return shot;
}

TEST_F(GameThemeBuildTest, RunningTheCommonRegistrationTwiceLeavesWhatOneRunLeaves)
{
    U::createThemeRegistry();
    // The built-in theme goes in first because its "panelbutton" is the record the common
    // registration has to replace. The rest of build() is left out, so the snapshots show the
    // common registration alone.
    const uint32_t id = U::registerDefaultTheme("theme-01", "a", "b", "c", "d", "e", "f");
    U::Theme* theme = U::findTheme(id);
    ASSERT_NE(theme, nullptr);
    S::GameTheme::registerCommonStyles(theme);
    const ThemeSnapshot once = snapshot(theme);
    S::GameTheme::registerCommonStyles(theme);
    // The lists are compared in order, so a second run that added a record, moved one or changed a
    // builder or a default would fail here.
    EXPECT_TRUE(snapshot(theme) == once);
    // The built-in "panelbutton" was replaced in place, without a base.
    const U::StyleRecord* panel = U::PanelButton::styles().findTable(id)->find(hashFnv1a("panelbutton"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mParentId, 0u);
    // Registering only stores the builder; the record is filled when a control first takes the
    // style.
    EXPECT_FALSE(panel->mbBuilt);
}

TEST_F(GameThemeBuildTest, DerivedPushButtonsRunTheirBasesFirst)
{
    S::GameTheme::build();
    U::PushButton smaller;
    smaller.setStyleName("pushbutton_solvane_smaller");
    ASSERT_NE(smaller.mpStyle, nullptr);
    for (uint32_t state = 0; state < 4; ++state) {
        const U::PushButtonStyle& look = dataOf<U::PushButtonStyleStates>(smaller).mStates[state];
        // From "pushbutton_solvane".
        EXPECT_EQ(look.mAsset.mMode, U::ImageAsset::kSlice9);
        EXPECT_STREQ(look.mAsset.mAtlasPath.c_str(), "build://CommonWidgets.atlas");
        // The nine regions are named by the base with 0 to 8 after it, so the first one is
        // "StandardButton0".
        EXPECT_EQ(look.mAsset.mRegionHashes[0], regionHash("StandardButton0"));
        EXPECT_EQ(look.mMinWidth, 180u);
        EXPECT_EQ(look.mMinHeight, 0u);
        // Its own.
        EXPECT_EQ(look.mLabel.mFont, font("Font_CommonH4"));
        EXPECT_EQ(look.mPaddingLeft, 30u);
        EXPECT_EQ(look.mPaddingTop, 18u);
        EXPECT_EQ(look.mPaddingRight, 30u);
        EXPECT_EQ(look.mPaddingBottom, 18u);
    }
    // The base's own record was not built by this.
    const U::StyleTable* pushButtons = U::PushButton::styles().findTable(S::GameTheme::themeId);
    // The base's builder wrote into the derived style's record. Its own record stays unbuilt until
    // a control takes "pushbutton_solvane" itself.
    EXPECT_FALSE(pushButtons->find(hashFnv1a("pushbutton_solvane"))->mbBuilt);

    // 0xb023b31e over 0x1b466463 over "pushbutton_minimal": no minimum left,
    // the minimal style's bounces and padding kept.
    U::PushButton chained;
    // setStyleId takes the key as it is, where setStyleName first hashes a text to get it.
    chained.setStyleId(0xb023b31eu);
    ASSERT_NE(chained.mpStyle, nullptr);
    EXPECT_EQ(chained.mpStyle->mId, 0xb023b31eu);
    for (uint32_t state = 0; state < 4; ++state) {
        const U::PushButtonStyle& look = dataOf<U::PushButtonStyleStates>(chained).mStates[state];
        // "pushbutton_minimal" by itself asks for a width of at least 180. The 0 shows that a
        // builder further up the chain ran after it and cleared that, while the padding of 24 was
        // left alone.
        EXPECT_EQ(look.mMinWidth, 0u);
        EXPECT_EQ(look.mMinHeight, 0u);
        EXPECT_EQ(look.mPaddingLeft, 24u);
        EXPECT_EQ(look.mpPressed, &U::pressBounce);
    }
}

TEST_F(GameThemeBuildTest, TheTabBarTogglesDifferOnlyInTheirMinimumHeight)
{
    S::GameTheme::build();
    U::ToggleButton standard;
    standard.setStyleName("togglebutton_standardTabBar");
    U::ToggleButton small;
    small.setStyleName("togglebutton_smallTabBar");
    ASSERT_NE(standard.mpStyle, nullptr);
    ASSERT_NE(small.mpStyle, nullptr);
    // Unknown names would give both buttons the same default record, and the comparisons below
    // would then compare it with itself.
    ASSERT_NE(standard.mpStyle, small.mpStyle);
    for (uint32_t state = 0; state < 8; ++state) {
        SCOPED_TRACE(state);
        const U::PushButtonStyle& a = dataOf<U::PushButtonStyleStates>(standard).mStates[state];
        const U::PushButtonStyle& b = dataOf<U::PushButtonStyleStates>(small).mStates[state];
        // The style named small has the larger minimum, 153 against 115, so the names do not tell
        // which tab is taller.
        EXPECT_EQ(a.mMinHeight, 115u);
        EXPECT_EQ(b.mMinHeight, 153u);
        EXPECT_EQ(a.mLabel.mFont, b.mLabel.mFont);
        EXPECT_EQ(a.mLabel.mTextColour, b.mLabel.mTextColour);
        // States 0 to 3 are the toggle's states while off and 4 to 7 the same while on. Red is the
        // lowest byte, so 0xffe8c9be is red 0xbe, green 0xc9, blue 0xe8, a pale blue, and
        // 0xff00b7ff is red 0xff, green 0xb7, blue 0, an orange.
        EXPECT_EQ(a.mLabel.mTextColour, state < 4 ? 0xffe8c9beu : 0xff00b7ffu);
        EXPECT_EQ(a.mMinWidth, b.mMinWidth);
        EXPECT_EQ(a.mPaddingBottom, 15u);
        EXPECT_EQ(b.mPaddingBottom, 15u);
        EXPECT_EQ(a.mHitMarginLeft, b.mHitMarginLeft);
        EXPECT_EQ(a.mHitMarginRight, 24u);
        EXPECT_EQ(a.mSoundOnTrigger, b.mSoundOnTrigger);
    }
}

TEST_F(GameThemeBuildTest, TheWaitingLabelReadsItsFontWhenFirstApplied)
{
    // Only the built-in theme and the common registration: "Font_MenuH3" is
    // a root resource and does not exist yet. The root registration writes
    // it, then the menus' registration replaces it with the P3 font, which
    // the style reads when first applied.
    U::createThemeRegistry();
    const uint32_t id = U::registerDefaultTheme("theme-01", "a", "b", "c", "d", "e", "f");
    U::Theme* theme = U::findTheme(id);
    S::GameTheme::registerCommonStyles(theme);
    ASSERT_EQ(theme->resource("Font_MenuH3"), nullptr);
    // The label exists before its font resource does, but takes "label_waiting" only after the
    // root registration, so nothing is read too early.
    U::Label label;
    S::GameTheme::registerRootStyles(theme);
    label.setStyleName("label_waiting");
    ASSERT_NE(label.mpStyle, nullptr);
    for (const U::LabelStateStyle& look : dataOf<U::LabelStyle>(label).mStates)
        EXPECT_EQ(look.mText.mFont, GameThemeFonts::fontOf("build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"));
}

TEST_F(GameThemeBuildTest, TheRootButtonsAndTheMainScreenTabsDrawOpaqueBlackText)
{
    S::GameTheme::build();
    for (uint32_t id : {0x86cc86bcu, 0x5983f97bu}) {
        U::PushButton button;
        button.setStyleId(id);
        ASSERT_NE(button.mpStyle, nullptr);
        // An id the theme lacks would fall back to the class default without an error, so the
        // record is identified before its look is checked.
        ASSERT_EQ(button.mpStyle->mId, id);
        for (uint32_t state = 0; state < 4; ++state) {
            const U::PushButtonStyle& look = dataOf<U::PushButtonStyleStates>(button).mStates[state];
            EXPECT_EQ(look.mLabel.mTextColour, 0xff000000u);
            EXPECT_EQ(look.mLabel.mFont, font("font_heading"));
            EXPECT_EQ(look.mMinHeight, id == 0x86cc86bcu ? 100u : 140u);
        }
    }
    U::ToggleButton tab;
    tab.setStyleName("mainscreennavigation");
    ASSERT_NE(tab.mpStyle, nullptr);
    ASSERT_EQ(tab.mpStyle->mId, hashFnv1a("mainscreennavigation"));
    // States 3 and 7 are not in the list, so this test says nothing about their text.
    for (uint32_t state : {0u, 1u, 2u, 4u, 5u, 6u}) {
        const U::PushButtonStyle& look = dataOf<U::PushButtonStyleStates>(tab).mStates[state];
        EXPECT_EQ(look.mLabel.mTextColour, 0xff000000u) << state;
        EXPECT_TRUE(look.mLabel.hasFont()) << state;
    }
}

TEST_F(GameThemeBuildTest, MainScreenNavigationIsThreeRecordsInThreeTables)
{
    S::GameTheme::build();
    // One name gives one hash, yet the three records do not clash, because each control class
    // looks it up in a table of its own.
    const uint32_t id = hashFnv1a("mainscreennavigation");
    U::TabBar bar;
    bar.setStyleName("mainscreennavigation");
    U::TabNavigator navigator;
    navigator.setStyleName("mainscreennavigation");
    U::ToggleButton toggle;
    toggle.setStyleName("mainscreennavigation");
    ASSERT_NE(bar.mpStyle, nullptr);
    ASSERT_NE(navigator.mpStyle, nullptr);
    ASSERT_NE(toggle.mpStyle, nullptr);
    for (const U::StyleRecord* record : {bar.mpStyle, navigator.mpStyle, toggle.mpStyle})
        EXPECT_EQ(record->mId, id);
    EXPECT_NE(bar.mpStyle, navigator.mpStyle);
    EXPECT_NE(navigator.mpStyle, toggle.mpStyle);
    EXPECT_NE(bar.mpStyle, toggle.mpStyle);
    const U::TabBarStyle& up = dataOf<U::TabBarStyleStates>(bar).mStates[0];
    EXPECT_EQ(up.mSpacing, 10);
    EXPECT_EQ(up.mPadding, 20u);
    // The styles are tied together by name: the navigator's record names the tab bar's style, and
    // the bar's record names the style of its toggle buttons. Renaming one of them means changing
    // the record that refers to it.
    EXPECT_EQ(up.mButtonStyle, "mainscreennavigation");
    const U::TabNavigatorStyle& enabled = dataOf<U::TabNavigatorStyleStates>(navigator).mStates[0];
    EXPECT_EQ(enabled.mTabBarStyle, "mainscreennavigation");
    EXPECT_NE(enabled.mTransition.mpInvoke, nullptr);
    EXPECT_EQ(dataOf<U::PushButtonStyleStates>(toggle).mStates[0].mMinWidth, 200u);
}

TEST_F(GameThemeBuildTest, TheMainScreenNavigatorCrossFadesItsPages)
{
    // Declared before the nodes and so destroyed after them: the fade runs as actions on the
    // nodes, which need the pool for as long as they run.
    Kiv::Testing::ScopedActionPool pool;
    S::GameTheme::build();
    U::TabNavigator navigator;
    navigator.setStyleName("mainscreennavigation");
    ASSERT_NE(navigator.mpStyle, nullptr);
    const U::ScreenTransition& fade = dataOf<U::TabNavigatorStyleStates>(navigator).mStates[0].mTransition;
    ASSERT_NE(fade.mpInvoke, nullptr);
    C::Node outgoing, incoming;
    // The transition is passed to its own function as the first argument, since a function called
    // through a pointer has no object to read its settings from.
    fade.mpInvoke(fade, &outgoing, &incoming);
    struct Step {
        float mDt;
        uint8_t mOutAlpha, mInAlpha;
        bool mbOutActive;
    };
    // At 0, 0.125 and 0.25 s, then the outgoing page is hidden.
    const Step steps[] = {
        {0.0f, 255, 0, true}, {0.125f, 127, 127, true}, {0.125f, 0, 255, true}, {0.0f, 0, 255, false}};
    // mDt is the time since the row before, so the two steps of 0.125 s add up to the whole fade
    // of 0.25 s. Half-way, 255 * 0.5 = 127.5 is cut to 127 on both pages. The last update adds no
    // time: hiding the outgoing page follows the fade as a step of its own, so the page is still
    // active when its alpha reaches 0.
    for (const Step& step : steps) {
        outgoing.update(step.mDt);
        incoming.update(step.mDt);
        EXPECT_EQ(outgoing.getAlpha(), step.mOutAlpha);
        EXPECT_EQ(incoming.getAlpha(), step.mInAlpha);
        EXPECT_EQ(outgoing.isActive(), step.mbOutActive);
    }
    EXPECT_TRUE(incoming.isActive());
    // The actions are stopped while both nodes and the pool still exist.
    outgoing.stopAllActions();
    incoming.stopAllActions();
}

TEST_F(GameThemeBuildTest, TheHoldButtonHasItsOwnTableAndNoPressBounce)
{
    S::GameTheme::build();
    const uint32_t id = S::GameTheme::themeId;
    // The plain button's table must not know "holdbutton": the hold button derives its look from a
    // registry of its own, and a record put in the wrong table would not be found by it.
    EXPECT_EQ(U::Button::styles().findTable(id)->find(hashFnv1a("holdbutton")), nullptr);
    S::HoldButton button;
    button.setStyleName(nullptr);
    ASSERT_NE(button.mpStyle, nullptr);
    EXPECT_EQ(button.mpStyle->mId, hashFnv1a("holdbutton"));
    EXPECT_EQ(button.mpStyle, S::HoldButton::styles().findTable(id)->find(hashFnv1a("holdbutton")));
    for (uint8_t state = 0; state < 4; ++state) {
        ASSERT_NE(button.stateStyle(state), nullptr);
        // Null means no bounce, where the push buttons' default has pressBounce in the same field.
        EXPECT_EQ(button.stateStyle(state)->mpPressed, nullptr);
    }
    EXPECT_TRUE(button.hasStyle("holdbutton"));
    // This name is the plain button's default and exists in the theme, but hasStyle() asks only
    // the hold button's own table.
    EXPECT_FALSE(button.hasStyle("abstractpushbutton_solvane"));
}


// The switch draws only its track and thumb, so its style must name both:
// the state picture is the track, off or on, and the thumb the slider handle.
TEST_F(GameThemeBuildTest, TheSwitchHasATrackAndAThumbInEveryState)
{
    S::GameTheme::build();
    U::Switch toggle;
    toggle.setStyleName("switch_solvane");
    ASSERT_NE(toggle.mpStyle, nullptr);
    const auto& states = dataOf<U::SwitchStyleStates>(toggle).mStates;
    for (uint32_t state = 0; state < U::SwitchStyleStates::kStateCount; ++state) {
        SCOPED_TRACE(state);
        // The first four states are the switch while off, the later ones while on: state 3 expects
        // "settingsRadioOff" and state 4 "settingsSwitchOn".
        const char* picture = state < 4 ? "settingsRadioOff" : "settingsSwitchOn";
        EXPECT_EQ(states[state].mAsset.mEntryHash, regionHash(picture));
        EXPECT_EQ(states[state].mTrack.mEntryHash, regionHash(picture));
        EXPECT_EQ(states[state].mThumb.mEntryHash, regionHash("SliderHandle"));
        EXPECT_EQ(states[state].mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
    }
}
TEST_F(GameThemeBuildTest, UnknownNullEmptyAndZeroStylesFallBackToTheClassDefault)
{
    S::GameTheme::build();
    // mbById chooses between the two setters; mId is used only when it is true, and mpName only
    // when it is false.
    struct Case {
        const char* mpName;
        bool mbById;
        uint32_t mId;
    };
    const Case cases[] = {{"no-such-style", false, 0}, {nullptr, false, 0}, {"", false, 0}, {nullptr, true, 0},
                          {nullptr, true, 0x12345678u}};
    for (const Case& c : cases) {
        // A null name cannot be printed as text, so the trace gets a word in its place that tells
        // the null name from the lookups by id.
        SCOPED_TRACE(c.mpName ? c.mpName : (c.mbById ? "by id" : "(null)"));
        // New controls for each case: one kept from the case before would already hold the default
        // record, and a setter that did nothing would pass.
        U::PushButton button;
        U::Label label;
        U::ToggleButton toggle;
        U::Slider slider;
        if (c.mbById) {
            button.setStyleId(c.mId);
            label.setStyleId(c.mId);
            toggle.setStyleId(c.mId);
            slider.setStyleId(c.mId);
        } else {
            button.setStyleName(c.mpName);
            label.setStyleName(c.mpName);
            toggle.setStyleName(c.mpName);
            slider.setStyleName(c.mpName);
        }
        ASSERT_NE(button.mpStyle, nullptr);
        ASSERT_NE(label.mpStyle, nullptr);
        ASSERT_NE(toggle.mpStyle, nullptr);
        ASSERT_NE(slider.mpStyle, nullptr);
        EXPECT_EQ(button.mpStyle->mId, hashFnv1a("pushbutton_minimal"));
        EXPECT_EQ(label.mpStyle->mId, hashFnv1a("label_solvane"));
        EXPECT_EQ(toggle.mpStyle->mId, hashFnv1a("togglebutton_solvane"));
        EXPECT_EQ(slider.mpStyle->mId, hashFnv1a("slider_solvane"));
    }
    // A style name of another class's table is unknown to this one.
    U::PushButton button;
    button.setStyleName("label_solvane");
    ASSERT_NE(button.mpStyle, nullptr);
    EXPECT_EQ(button.mpStyle->mId, hashFnv1a("pushbutton_minimal"));
    // setStyleName() accepts a missing name and falls back, so hasStyle() is the way to tell a
    // missing style from the default.
    EXPECT_FALSE(button.hasStyle("label_solvane"));
    EXPECT_TRUE(button.hasStyle("pushbutton_solvane"));
}

TEST_F(GameThemeBuildTest, MissingResourcesLeaveTheRecordDefaultsAndLogNothing)
{
    // A theme that holds none of the game's resources.
    U::createThemeRegistry();
    U::Theme* theme = U::registerTheme(hashFnv1a("theme-01"));
    ASSERT_NE(theme, nullptr);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    S::GameTheme::registerCommonStyles(theme);
    // Drop the resources the common registration wrote.
    for (const auto& resource : S::GameTheme::kCommonResources)
        theme->removeResource(resource.mpName);
    // Counted after the registration, so the comparison at the end covers only what applying the
    // styles logs.
    const size_t before = log.count();
    U::PushButton button;
    // The builders run here, on first use, when the resources are already gone. Had the
    // registration read them earlier, the record would hold their values.
    button.setStyleName("pushbutton_solvane");
    ASSERT_NE(button.mpStyle, nullptr);
    for (uint32_t state = 0; state < 4; ++state) {
        const U::PushButtonStyle& look = dataOf<U::PushButtonStyleStates>(button).mStates[state];
        // Without a path the helpers for fonts and sliced pictures return before they write, so
        // the label keeps its default white and the picture its empty mode. The sound is the
        // exception: it is written, as empty text.
        EXPECT_FALSE(look.mLabel.hasFont());
        EXPECT_EQ(look.mLabel.mTextColour, 0xffffffffu);
        EXPECT_EQ(look.mAsset.mMode, U::ImageAsset::kNone);
        EXPECT_TRUE(look.mSoundOnTrigger.empty());
        // What does not come from a resource is still set.
        EXPECT_EQ(look.mPaddingLeft, 36u);
    }
    U::ToggleButton toggle;
    toggle.setStyleName("togglebutton_solvane");
    ASSERT_NE(toggle.mpStyle, nullptr);
    EXPECT_TRUE(dataOf<U::PushButtonStyleStates>(toggle).mStates[0].mSoundOnTrigger.empty());
    // A missing resource is an accepted state and not an error, so building both styles must leave
    // the log as it was, at every level.
    EXPECT_EQ(log.count(), before);
}

} // namespace
