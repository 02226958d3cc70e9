// The menus' text-entry, dropdown, list, tab and progress-bar styles over
// the built theme, with the seven class defaults the menu registration sets
// and the final menu resources. Fonts are written for the test (every font
// the theme names is DejaVuSans).
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/MenuStyles.h"
#include "Client/UI/Kit/StyleHelpers.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Easing.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "Testing/GameThemeFonts.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

namespace S = Kiv::Solvane;
namespace U = Kiv::UI;
using Kiv::Base::hashFnv1a;
using S::StyleHelpers::rgba;
using Kiv::Base::WString;

// Builds the game theme afresh for each test, opens the menu styles by name on real controls and
// compares the records those controls end up with. The tests follow the links between styles as
// well: a text field names its input's style, a tab navigator names a tab bar, and the tab bar
// names its toggle buttons. Progress bars are also stepped through time in a harness, and one test
// removes theme resources before first use to see which fields stay unset. The style registries
// are shared statics, so each test's teardown empties them for the next.
constexpr uint32_t kWhite = 0xffffffffu;

// Image assets keep the hash of a region's name instead of the name, so expected names go through
// the same hash before comparison.
uint32_t regionHash(const char* name) { return Kiv::Rasterizer::ResourceManager::regionNameHash(name); }

// Holds the fonts, the harness and the registered theme for one test. The members are constructed
// before SetUp runs, and TearDown runs before they are destroyed.
class MenuListStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the theme pointer without checking it again.
        ASSERT_TRUE(mFonts.ok());
        mThemeId = S::registerTheme();
        ASSERT_NE(mThemeId, 0u);
        mpTheme = U::findTheme(mThemeId);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // Styles are registered against a theme, so they are dropped first and the theme registry
        // goes after them.
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
    }

    // Reads the style record behind a control. Data must be the record type that the control's
    // class registers, and the control must already hold a style, because the result is reached
    // through mpStyle. The reference points into the shared record, not into a copy.
    template <class Data> static const Data& dataOf(const U::Control& control)
    {
        return U::ClassStyles<Data>::of(control.mpStyle)->mData;
    }
    // Goes from a theme resource name to its font path and from there to the font's id, so
    // expectations follow the theme and hold no fixed ids.
    uint8_t font(const char* resource) const { return Kiv::Testing::GameThemeFonts::fontOf(mpTheme->resource(resource)); }

    Kiv::Testing::GameThemeFonts mFonts;
    Kiv::Testing::UiHarness mHarness{256, 128};
    uint32_t mThemeId = 0;
    U::Theme* mpTheme = nullptr;
};

TEST_F(MenuListStylesTest, TheFinalResourcesAndTheSevenClassDefaults)
{
    // The menu table overwrites the root registration's header fonts.
    EXPECT_STREQ(mpTheme->resource("Font_MenuH2"), "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font");
    EXPECT_STREQ(mpTheme->resource("Font_MenuH3"), "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font");
    EXPECT_STREQ(mpTheme->resource("Font_MenuH4"), "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font");
    EXPECT_STREQ(mpTheme->resource("Atlas_ProgressBar"), "build://MenuImages.atlas");
    EXPECT_STREQ(mpTheme->resource("Sound_RootTabBar_Trigger"), "build://Sounds/MenuSounds/UI_FrontEnd_Switch.mp3");
    EXPECT_STREQ(mpTheme->resource("Sound_StandardTabBar_Trigger"),
                 "build://Sounds/MenuSounds/UI_Select_LoadOut_Category.mp3");
    EXPECT_STREQ(mpTheme->resource("Sound_Default_Equip"), "build://Sounds/MenuSounds/UI_Equip_Item.mp3");
    // Runs over the whole menu table after registration has finished, so an entry overwritten by
    // some other registration step would show up here under its own name.
    for (const auto& resource : S::GameTheme::kMenuResources)
        EXPECT_STREQ(mpTheme->resource(resource.mpName), resource.mpValue) << resource.mpName;

    // Each class's table default, and a control of the class that asks for
    // no style gets it.
    struct Case {
        const char* mpStyle;
        // The registry shared by every control of the class; the loop asks it for this theme's
        // table.
        U::ClassStyleRegistry& mRegistry;
        U::Control* mpControl;
    };
    U::PanelButton panel;
    U::TextField field;
    U::TextInput input;
    U::ProgressBar bar;
    U::Dropdown dropdown;
    U::List list;
    U::ListItem item;
    // Kept in the order of kMenuClassDefaults, because the loop below compares the two lists index
    // by index.
    const Case cases[] = {
        {"panelbutton_solvane", U::PanelButton::styles(), &panel},
        {"textfield_solvane", U::TextField::styles(), &field},
        {"editabletext_solvane", U::TextInput::styles(), &input},
        {"progressbar_solvane", U::ProgressBar::styles(), &bar},
        {"dropdown_solvane", U::Dropdown::styles(), &dropdown},
        {"list_solvane", U::List::styles(), &list},
        {"listitem_solvane", U::ListItem::styles(), &item},
    };
    // A class default added to the theme without a case here stops the build. It also keeps the
    // shared index inside both arrays.
    static_assert(std::size(S::GameTheme::kMenuClassDefaults) == std::size(cases));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.mpStyle);
        EXPECT_STREQ(S::GameTheme::kMenuClassDefaults[i].mpStyle, c.mpStyle);
        const U::StyleTable* table = c.mRegistry.findTable(mThemeId);
        ASSERT_NE(table, nullptr);
        // Checks the id the table would hand out; the controls below then show that the lookup
        // really uses it.
        EXPECT_EQ(table->mDefaultStyleId, hashFnv1a(c.mpStyle));
        c.mpControl->setStyleName(nullptr);
        ASSERT_NE(c.mpControl->mpStyle, nullptr);
        EXPECT_EQ(c.mpControl->mpStyle->mId, hashFnv1a(c.mpStyle));
        // An unknown name falls back the same way.
        c.mpControl->setStyleName("no_such_menu_style");
        ASSERT_NE(c.mpControl->mpStyle, nullptr);
        EXPECT_EQ(c.mpControl->mpStyle->mId, hashFnv1a(c.mpStyle));
    }
    // A markup panel button with no style name draws the same look.
    U::MarkupPanelButton markup;
    // The markup button is asked through lookStyle() and not mpStyle, yet it has to arrive at the
    // plain panel button's default.
    markup.setStyleName(nullptr);
    ASSERT_NE(markup.lookStyle(), nullptr);
    EXPECT_EQ(markup.lookStyle()->mId, hashFnv1a("panelbutton_solvane"));
    EXPECT_EQ(markup.stateStyle(0)->mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
}

// Opens the field's style and then the input style it names. The tint table drives both loops, but
// the second one uses only its state numbers.
TEST_F(MenuListStylesTest, TheTextFieldTintsItsFillByStateAroundTheMenuText)
{
    U::TextField field;
    field.setStyleName("textfield_solvane");
    ASSERT_NE(field.mpStyle, nullptr);
    // One row per state. The hover rows are white, which leaves the picture's own colours alone,
    // while the other rows darken or grey it.
    const struct {
        uint8_t mState;
        uint32_t mTint;
    } tints[] = {
        {U::TextField::kStateFocused, rgba(0, 0, 0, 224)},
        {U::TextField::kStateUnfocused, rgba(0, 0, 0, 192)},
        {U::TextField::kStateDisabled, rgba(120, 120, 120, 128)},
        {U::TextField::kStateHover, kWhite},
        {U::TextField::kStateFocusedError, rgba(64, 0, 0, 224)},
        {U::TextField::kStateUnfocusedError, rgba(64, 0, 0, 192)},
        {U::TextField::kStateHoverError, kWhite},
    };
    for (const auto& row : tints) {
        SCOPED_TRACE(int(row.mState));
        const U::TextFieldStateStyle* look = field.stateStyle(row.mState);
        ASSERT_NE(look, nullptr);
        // Every state shares this one picture, the disabled and unfocused ones included; only the
        // tint tells them apart.
        EXPECT_EQ(look->mAsset.mEntryHash, regionHash("textfield-fill-focused"));
        EXPECT_EQ(look->mAsset.mAtlasPath, "build://MenuImages.atlas");
        EXPECT_EQ(look->mAsset.mMode, U::ImageAsset::kQuad);
        EXPECT_EQ(look->mAsset.mColor, row.mTint);
        EXPECT_EQ(look->mPadding, 30u);
        // The field passes this name on to the input inside it, so it must match the style opened
        // below.
        EXPECT_EQ(look->mInputStyle, "editabletext_solvane");
    }

    U::TextInput input;
    input.setStyleName("editabletext_solvane");
    // Text input and text field are asked with the same state numbers here. The input's text and
    // cursor stay white in each of them, errors included.
    for (const auto& row : tints) {
        const U::TextInputStateStyle* look = input.stateStyle(row.mState);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->mText.mFont, font("Font_MenuP2"));
        EXPECT_EQ(look->mText.mTextColour, kWhite);
        EXPECT_EQ(look->mCursorColor, kWhite);
    }
}

TEST_F(MenuListStylesTest, TheDropdownListAndListItemGiveTheirLooks)
{
    U::Dropdown dropdown;
    dropdown.setStyleName("dropdown_solvane");
    ASSERT_NE(dropdown.mpStyle, nullptr);
    // One look serves all dropdown states, so the loop expects the same values from each block.
    for (const U::DropdownStyle& look : dataOf<U::DropdownStyleStates>(dropdown).mStates) {
        EXPECT_EQ(look.mAsset.mAtlasPath, "build://Buttons.atlas");
        EXPECT_EQ(look.mAsset.mMode, U::ImageAsset::kSlice3H);
        EXPECT_EQ(look.mAsset.mResizeMode, U::ImageStyle::STRETCH);
        EXPECT_TRUE(look.mHeaderBackground.mAtlasPath.empty());
        EXPECT_EQ(look.mText.mFont, font("Font_MenuP1"));
        EXPECT_EQ(look.mPadding, 10u);
        EXPECT_EQ(look.mListStyle, "list_solvane");
        // The dropdown names a style for its list but none for the items, which leaves that field
        // empty.
        EXPECT_TRUE(look.mListItemStyle.empty());
    }

    U::List list;
    list.setStyleName("list_solvane");
    ASSERT_NE(list.mpStyle, nullptr);
    // Only the first two state blocks are compared.
    for (uint32_t state = 0; state < 2; ++state) {
        const U::ListStyleState& look = dataOf<U::ListStyleStates>(list).mStates[state];
        EXPECT_EQ(look.mAsset.mEntryHash, regionHash("whiteSquare"));
        EXPECT_EQ(look.mPadding.mPadding, 10u);
    }

    // A list item's text turns from light grey to black when selected.
    U::ListItem item;
    item.setStyleName("listitem_solvane");
    ASSERT_NE(item.mpStyle, nullptr);
    // Indexed by the item state itself: entries 0 and 1 are the unselected states, 2 and 3 the
    // selected ones. A new state placed between them would shift the colours.
    const uint32_t colours[] = {rgba(228, 228, 228, 255), rgba(228, 228, 228, 255), rgba(0, 0, 0, 255),
                                rgba(0, 0, 0, 255)};
    // The upper bound is included, so the disabled selected state is checked too.
    for (uint8_t state = U::ListItem::kItemNormal; state <= U::ListItem::kItemSelectedDisabled; ++state) {
        SCOPED_TRACE(int(state));
        const U::ListItemStyleState* look = item.stateStyle(state);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->mAsset.mAtlasPath, "build://Buttons.atlas");
        EXPECT_EQ(look->mAsset.mEntryHash, regionHash("Button_MediumBlue"));
        EXPECT_EQ(look->mAsset.mMode, U::ImageAsset::kQuad);
        EXPECT_EQ(look->mText.mFont, font("Font_MenuP2"));
        EXPECT_EQ(look->mText.mTextColour, colours[state]);
        EXPECT_EQ(look->mPadding.mPadding, 10u);
    }
    // Goes through the control's own state this time: selecting must move getState() to a block
    // with black text, and deselecting must bring it back to light grey.
    item.setSelected(true);
    EXPECT_EQ(item.stateStyle(item.getState())->mText.mTextColour, rgba(0, 0, 0, 255));
    item.setSelected(false);
    EXPECT_EQ(item.stateStyle(item.getState())->mText.mTextColour, rgba(228, 228, 228, 255));
}

// Follows the names from navigator to tab bar to toggle button, opening each style by the exact
// string the previous record holds. A renamed style would break the chain at that link.
TEST_F(MenuListStylesTest, TheRootTabBarNamesItsGoldWhenSelectedButtons)
{
    U::TabNavigator navigator;
    navigator.setStyleName("tabNavigator_mainMenu");
    ASSERT_NE(navigator.mpStyle, nullptr);
    EXPECT_EQ(dataOf<U::TabNavigatorStyleStates>(navigator).mStates[0].mTabBarStyle, "tabbar_mainMenu_rootTabBar");
    EXPECT_EQ(dataOf<U::TabNavigatorStyleStates>(navigator).mStates[0].mPadding, 0u);

    U::TabBar bar;
    bar.setStyleName("tabbar_mainMenu_rootTabBar");
    ASSERT_NE(bar.mpStyle, nullptr);
    const U::TabBarStyle& up = dataOf<U::TabBarStyleStates>(bar).mStates[U::kStateUp];
    EXPECT_EQ(up.mSpacing, 70);
    EXPECT_EQ(up.mPaddingLeft + up.mPaddingTop + up.mPaddingRight + up.mPaddingBottom, 0u);
    EXPECT_EQ(up.mButtonStyle, "togglebutton_mainMenu_rootTabBarItem");

    // The two tab buttons, state by state.
    struct Case {
        const char* mpName;
        const char* mpFont;
        // The shadow differs between the two buttons in its opacity alone: 128 for the root tab,
        // 255 for the loadout tab. Its offsets are the same for both.
        uint32_t mShadowColour;
        uint32_t mMinWidth;
        uint32_t mUnselected;
        uint32_t mSelected;
        const char* mpSound;
    } cases[] = {
        {"togglebutton_mainMenu_rootTabBarItem", "Font_MenuH2", rgba(0, 0, 0, 128), 0, rgba(190, 201, 232, 255),
         rgba(255, 183, 0, 255), "build://Sounds/MenuSounds/UI_FrontEnd_Switch.mp3"},
        {"togglebutton_loadout_tab", "Font_MenuH3", rgba(0, 0, 0, 255), 250, kWhite, rgba(255, 203, 97, 255),
         "event:/UI/UI_Pause_Minor"},
    };
    for (const Case& c : cases) {
        U::ToggleButton toggle;
        toggle.setStyleName(c.mpName);
        ASSERT_NE(toggle.mpStyle, nullptr);
        // A name the table does not know still yields the class default, so a non-null style
        // proves little. Comparing the id shows that this very style was found.
        ASSERT_EQ(toggle.mpStyle->mId, hashFnv1a(c.mpName));
        const auto& states = dataOf<U::PushButtonStyleStates>(toggle).mStates;
        for (uint32_t state = 0; state < U::PushButtonStyleStates::kStateCount; ++state) {
            SCOPED_TRACE(std::string(c.mpName) + " state " + std::to_string(state));
            const U::PushButtonStyle& look = states[state];
            EXPECT_EQ(look.mLabel.mFont, font(c.mpFont));
            // Relies on the order of the state values: all the selected states sit at or after
            // kStateSelectedUp. For the root tab, states before it are pale blue and those from it
            // on are gold.
            EXPECT_EQ(look.mLabel.mTextColour, state >= U::kStateSelectedUp ? c.mSelected : c.mUnselected);
            EXPECT_EQ(look.mLabel.mShadowOption, 1);
            EXPECT_EQ(look.mLabel.mShadowColour, c.mShadowColour);
            EXPECT_EQ(look.mLabel.mShadowOffsetX, 2);
            EXPECT_EQ(look.mLabel.mShadowOffsetY, 2);
            EXPECT_EQ(look.mMinWidth, c.mMinWidth);
            EXPECT_EQ(look.mMinHeight, 160u);
            EXPECT_EQ(look.mHitMarginLeft, 35u);
            EXPECT_EQ(look.mHitMarginRight, 35u);
            EXPECT_EQ(look.mSoundOnTrigger, c.mpSound);
            // Neither runs a base: no picture any toggle style would draw.
            EXPECT_TRUE(look.mAsset.mAtlasPath.empty());
        }
    }
    // The loadout tab names a progress-bar style as its base, which the
    // toggle table does not hold.
    const U::StyleTable* toggles = U::ToggleButton::styles().findTable(mThemeId);
    ASSERT_NE(toggles, nullptr);
    // The parent is recorded as a plain id, so a name from another class's table can be stored.
    // Nothing in the toggle table answers to it, which is why the loop above found no inherited
    // picture.
    EXPECT_EQ(toggles->find(hashFnv1a("togglebutton_loadout_tab"))->mParentId, hashFnv1a("progressbar_solvane"));
    EXPECT_FALSE(toggles->contains(hashFnv1a("progressbar_solvane")));
}

// Compares each bar style with one table row. A null name stands for a bar that asks for no style,
// and a null frame for a picture that must be absent.
TEST_F(MenuListStylesTest, EachProgressBarGivesItsPicturesSizesAndAnimation)
{
    // Fetched here so that the styles' easing can be compared by function identity rather than by
    // sampled values.
    const auto quint = Kiv::Math::Easing::get(Kiv::Math::Easing::kQuintOut);
    struct Case {
        const char* mpName;
        // Frames of Atlas_ProgressBar: background start, middle, end, fill
        // start, middle, end, added; null for none.
        const char* mpFrames[7];
        uint32_t mMinWidth, mMinHeight, mHintWidth, mHintHeight;
        const char* mpLabelStyle;
        uint32_t mLabelPadding;
        // One value for both ends: the checks compare the start and the end buffer with it.
        float mBuffer;
        float mDuration;
    } cases[] = {
        // The class default after the engine's "progressbar": its pictures
        // and its animation, the sizes back to none.
        {nullptr,
         {nullptr, "progress-bar-background", nullptr, nullptr, "progress-bar-fill", nullptr, nullptr},
         0, 0, 0, 0, "label_solvane", 12, 0.0f, 0.5f},
        {"progressbar_star_levels",
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         100, 0, 200, 0, "label_modreward_geartitle", 0, 0.2f, 3.5f},
        {"progressbar_gearInventory_itemxp",
         {"ProgressBar_BaseL", "ProgressBar_BaseM", "ProgressBar_BaseR", "ProgressBar_FillL", "ProgressBar_FillM",
          "ProgressBar_FillR", nullptr},
         100, 0, 200, 0, "progressbar_label_rewards_itemxp", 0, 0.2f, 3.5f},
        {"progressbar_rewards_itemxp",
         {nullptr, "ProgressBar_Base", nullptr, nullptr, "ProgressBar_Fill", nullptr, "ProgressBar_Gain"},
         100, 50, 200, 50, "progressbar_label_rewards_itemxp", 0, 0.0f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName ? c.mpName : "(no style)");
        U::ProgressBar bar;
        bar.setStyleName(c.mpName);
        ASSERT_NE(bar.mpStyle, nullptr);
        // The row without a name must land on the class default. The named rows prove by their id
        // that they did not fall back to it.
        EXPECT_EQ(bar.mpStyle->mId, hashFnv1a(c.mpName ? c.mpName : "progressbar_solvane"));
        const U::ProgressBarStyle& style = dataOf<U::ProgressBarStyle>(bar);
        // Listed in the same order as mpFrames, since one index walks both arrays.
        const U::ImageAsset* assets[] = {&style.mBackgroundStart, &style.mBackground, &style.mBackgroundEnd,
                                         &style.mFillStart,       &style.mFill,       &style.mFillEnd,
                                         &style.mFillAdded};
        for (uint32_t i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            // An absent picture is recognised by its empty atlas path. The remaining checks would
            // have no frame to compare with, so the loop moves on.
            if (!c.mpFrames[i]) {
                EXPECT_TRUE(assets[i]->mAtlasPath.empty());
                continue;
            }
            EXPECT_EQ(assets[i]->mAtlasPath, "build://MenuImages.atlas");
            // For the row without a name, the frame strings only mark which pictures exist; their
            // hashes are not compared, just the drawing mode.
            if (c.mpName) {
                EXPECT_EQ(assets[i]->mEntryHash, regionHash(c.mpFrames[i]));
                EXPECT_EQ(assets[i]->mMode, U::ImageAsset::kQuad);
            } else {
                // The engine's nine-slices of the controls atlas.
                EXPECT_EQ(assets[i]->mMode, U::ImageAsset::kSlice9);
            }
        }
        EXPECT_EQ(style.mMinWidth, c.mMinWidth);
        EXPECT_EQ(style.mMinHeight, c.mMinHeight);
        EXPECT_EQ(style.mHintWidth, c.mHintWidth);
        EXPECT_EQ(style.mHintHeight, c.mHintHeight);
        EXPECT_EQ(style.mPadding, 0u);
        EXPECT_EQ(style.mLabelStyleKey, c.mpLabelStyle);
        EXPECT_EQ(style.mLabelPadding, c.mLabelPadding);
        EXPECT_EQ(style.mStartBuffer, c.mBuffer);
        EXPECT_EQ(style.mEndBuffer, c.mBuffer);
        EXPECT_EQ(style.mAnimationDuration, c.mDuration);
        ASSERT_NE(style.mpEasing, nullptr);
        // The class default only has to have some easing; the game's own bars must use this
        // particular one.
        if (c.mpName) {
            EXPECT_EQ(style.mpEasing, quint);
        }
    }
}

// Checks the curve on its own first and then the bars that use it, so a failure shows whether the
// formula or the stepping is wrong.
TEST_F(MenuListStylesTest, TheMenuBarsFillOverThreeAndAHalfSecondsEasingOut)
{
    const auto quint = Kiv::Math::Easing::get(Kiv::Math::Easing::kQuintOut);
    // The easing itself: c × ((t / d − 1)^5 + 1) + b, reaching b + c at d.
    EXPECT_FLOAT_EQ(quint(3.5f, 0.2f, 0.6f, 3.5f), 0.8f);
    // At time zero the bracket is (0 − 1)^5 + 1 = 0, so the result is the start value, 0.2.
    EXPECT_FLOAT_EQ(quint(0.0f, 0.2f, 0.6f, 3.5f), 0.2f);
    // Halfway, t / d − 1 is −0.5 and its fifth power −0.03125. The result is 0.6 × 0.96875 + 0.2 =
    // 0.78125, so nearly all of the change happens in the first half.
    EXPECT_NEAR(quint(1.75f, 0.2f, 0.6f, 3.5f), 0.6f * (1.0f - std::pow(0.5f, 5.0f)) + 0.2f, 1e-6f);

    for (const char* name : {"progressbar_star_levels", "progressbar_gearInventory_itemxp",
                             "progressbar_rewards_itemxp"}) {
        SCOPED_TRACE(name);
        U::ProgressBar bar;
        bar.setStyleName(name);
        mHarness.add(bar);
        // The first call puts the bar at 0.2 without animation, which fixes the start value. The
        // second one then eases from there to 0.8, a change of 0.6.
        bar.setProgress(false, 0.2f);
        bar.setProgress(true, 0.8f);
        // 105 frames at 60 a second: half the time, then the rest.
        mHarness.step(105);
        // 105 frames make 1.75 seconds, half of 3.5, so the bar should stand near 0.78125. The
        // tolerance is wider than for the bare formula because time has gone by in frame steps.
        EXPECT_NEAR(bar.progress(), 0.2f + 0.6f * (1.0f - std::pow(0.5f, 5.0f)), 2e-3f);
        mHarness.step(105);
        // After 210 frames the full 3.5 seconds have passed and the bar rests on its target, hence
        // the much tighter tolerance.
        EXPECT_NEAR(bar.progress(), 0.8f, 1e-5f);
        // The bar is local to this iteration while the harness lives on, so it has to leave the
        // tree before it is destroyed.
        bar.removeFromParent(false);
    }
}

} // namespace

namespace {

// Resources the theme lacks at first use leave their fields unset; a style
// name inside a record that names no style leaves the inner control on its
// class default.
TEST_F(MenuListStylesTest, MissingResourcesAndInnerStylesFallBack)
{
    // Must come before any control asks for a style. Records are filled at first use, so removing
    // a resource later would not empty a record already built.
    for (const char* name : {"Atlas_ProgressBar", "Font_MenuP1", "Font_MenuH2", "Sound_RootTabBar_Trigger",
                             "Atlas_MenuImages"})
        mpTheme->removeResource(name);

    U::ProgressBar bar;
    bar.setStyleName("progressbar_gearInventory_itemxp");
    ASSERT_NE(bar.mpStyle, nullptr);
    const U::ProgressBarStyle& style = dataOf<U::ProgressBarStyle>(bar);
    // Both pictures are present in this style when the atlas resource exists, so an empty path
    // here comes from the removed resource alone.
    EXPECT_TRUE(style.mFill.mAtlasPath.empty());
    EXPECT_TRUE(style.mBackgroundStart.mAtlasPath.empty());
    EXPECT_EQ(style.mAnimationDuration, 3.5f) << "the rest of the record is still filled";

    U::Dropdown dropdown;
    dropdown.setStyleName("dropdown_solvane");
    const U::DropdownStyle& look = dataOf<U::DropdownStyleStates>(dropdown).mStates[0];
    // The font came from Font_MenuP1, now gone. The label reports that it has no font instead of
    // taking another one.
    EXPECT_FALSE(look.mText.hasFont());
    EXPECT_EQ(look.mAsset.mAtlasPath, "build://Buttons.atlas") << "a path, not a resource";

    U::ToggleButton toggle;
    toggle.setStyleName("togglebutton_mainMenu_rootTabBarItem");
    const U::PushButtonStyle& up = dataOf<U::PushButtonStyleStates>(toggle).mStates[0];
    EXPECT_FALSE(up.mLabel.hasFont());
    EXPECT_TRUE(up.mSoundOnTrigger.empty());
    // A plain number in the record does not depend on resources, so it is still set although the
    // font and the sound are missing.
    EXPECT_EQ(up.mMinHeight, 160u);

    U::TextField field;
    field.setStyleName("textfield_solvane");
    // The field's fill takes its atlas from Atlas_MenuImages, which is a separate resource from
    // the progress bars' atlas.
    EXPECT_TRUE(field.stateStyle(U::TextField::kStateUnfocused)->mAsset.mAtlasPath.empty());

    // A tab bar whose button style names nothing: its tabs keep the toggle
    // default.
    U::TabBar tabs;
    tabs.setStyleName("tabbar_mainMenu_rootTabBar");
    mHarness.add(tabs);
    auto& bars = U::TabBar::styles();
    // Adds a style to the tab bar's shared registry for this test; the teardown clears it. The
    // unary plus turns the lambda into a plain function pointer, which works only while it
    // captures nothing.
    bars.registerStyle(mpTheme, "tabbar_nameless_buttons",
                       {+[](U::Control& control, uint64_t) {
                            // The builder reaches its record through the control, so mpStyle must
                            // already point at the new style when the builder is called.
                            auto& up = U::ClassStyles<U::TabBarStyleStates>::of(control.mpStyle)->mData.mStates[0];
                            up.mButtonStyle = "no_such_toggle_style";
                        },
                        0},
                       nullptr);
    U::TabBar nameless;
    nameless.setStyleName("tabbar_nameless_buttons");
    mHarness.add(nameless);
    // The same call on both bars, so the button style each bar names is the only thing that can
    // make their tabs differ.
    auto* known = dynamic_cast<U::ToggleButton*>(tabs.addTab(WString("Play"), "", "", ""));
    auto* unknown = dynamic_cast<U::ToggleButton*>(nameless.addTab(WString("Play"), "", "", ""));
    mHarness.step();
    ASSERT_NE(known, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(known->mpStyle, nullptr);
    ASSERT_NE(unknown->mpStyle, nullptr);
    // Missing font and sound resources do not make a style unknown: the tab still finds it by
    // name, only with those fields unset.
    EXPECT_EQ(known->mpStyle->mId, hashFnv1a("togglebutton_mainMenu_rootTabBarItem"));
    // The unknown name ends at the toggle class's own default, not at the root tab bar's button
    // style.
    EXPECT_EQ(unknown->mpStyle->mId, hashFnv1a("togglebutton_solvane"));
    // Both bars are locals and the harness outlives them, so they are taken out of its tree first.
    tabs.removeFromParent(false);
    nameless.removeFromParent(false);
}

} // namespace
