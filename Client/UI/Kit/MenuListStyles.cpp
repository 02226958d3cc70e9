/*
 * Builds and registers the menus' text fields, dropdowns, lists, progress bars and tabs. Each
 * builder reaches the control's style data as one fixed type through dataOf, so it must be
 * registered with the control class that uses that type. Styles refer to each other by name: the
 * text field to its editable text, the dropdown to its list, the navigator to its tab bar and that
 * bar to its buttons. Such a name has to match the registration at the end of the file.
 * Registration comes in two groups, with a separate function for the class defaults.
 */
#include "Client/UI/Kit/MenuStyles.h"

#include "Client/UI/Kit/StyleHelpers.h"
#include "KivBase/Math/Easing.h"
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

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace Kiv::UI;
using namespace StyleHelpers;

constexpr const char* kMenuAtlas = "Atlas_MenuImages";
constexpr const char* kProgressAtlas = "Atlas_ProgressBar";
// The dropdown's and list items' frame: the file itself, not a resource.
constexpr const char* kButtonsAtlasPath = "build://Buttons.atlas";

// The seven states a text field and its editable text draw; the record's
// eighth block stays unused.
constexpr uint8_t kTextStates[] = {TextField::kStateFocused,      TextField::kStateUnfocused,
                                   TextField::kStateDisabled,     TextField::kStateHover,
                                   TextField::kStateFocusedError, TextField::kStateUnfocusedError,
                                   TextField::kStateHoverError};

// Every listed state starts from the same picture, padding and inner text style; the tints after
// the loop are what tells the states apart.
void buildTextField(Control& control, uint64_t)
{
    TextFieldStyle& style = dataOf<TextFieldStyle>(control);
    for (uint8_t state : kTextStates) {
        TextFieldStateStyle& look = style.mStates[state];
        setQuad(look.mAsset, control, kMenuAtlas, "textfield-fill-focused");
        look.mPadding = 30;
        // Must equal the name that registerMenuFirstListStyles gives to buildEditableText's style.
        look.mInputStyle = "editabletext_solvane";
    }
    // The hover states keep the picture untinted.
    style.mStates[TextField::kStateFocused].mAsset.mColor = rgba(0, 0, 0, 224);
    // Focus shows in the alpha alone, 224 focused against 192 unfocused. The error pair repeats
    // these alphas with red raised from 0 to 64.
    style.mStates[TextField::kStateUnfocused].mAsset.mColor = rgba(0, 0, 0, 192);
    style.mStates[TextField::kStateDisabled].mAsset.mColor = rgba(120, 120, 120, 128);
    style.mStates[TextField::kStateFocusedError].mAsset.mColor = rgba(64, 0, 0, 224);
    style.mStates[TextField::kStateUnfocusedError].mAsset.mColor = rgba(64, 0, 0, 192);
}

void buildEditableText(Control& control, uint64_t)
{
    TextInputStyle& style = dataOf<TextInputStyle>(control);
    // The state numbers are TextField's but index a TextInputStyle, so both classes must number
    // their states alike.
    for (uint8_t state : kTextStates) {
        setFont(style.mStates[state].mText, control, "Font_MenuP2");
        style.mStates[state].mCursorColor = kWhite;
    }
}

void buildDropdown(Control& control, uint64_t)
{
    // All states get the same frame, font and padding, so nothing set here tells a disabled or
    // pressed dropdown from an idle one.
    for (DropdownStyle& look : dataOf<DropdownStyleStates>(control).mStates) {
        look.mHeaderBackground.reset();
        look.mAsset.loadSliced(kButtonsAtlasPath, "Button_MediumBlue", ImageAsset::kSlice3H);
        look.mAsset.mResizeMode = ImageStyle::STRETCH;
        setFont(look.mText, control, "Font_MenuP1");
        look.mPadding = 10;
        // Links to the style that buildList fills; renaming one means renaming the other.
        look.mListStyle = "list_solvane";
    }
}

// The list's two blocks, ENABLED and DISABLED.
void buildList(Control& control, uint64_t)
{
    ListStyleStates& style = dataOf<ListStyleStates>(control);
    for (uint32_t state = 0; state < 2; ++state) {
        setQuad(style.mStates[state].mAsset, control, kMenuAtlas, "whiteSquare");
        style.mStates[state].mPadding.mPadding = 10;
    }
}

// The list item's four blocks: unselected, unselected disabled, selected,
// selected disabled.
void buildListItem(Control& control, uint64_t)
{
    ListItemStyleStates& style = dataOf<ListItemStyleStates>(control);
    // Counts on the four item states being numbered without gaps from kItemNormal to
    // kItemSelectedDisabled.
    for (uint32_t state = ListItem::kItemNormal; state <= ListItem::kItemSelectedDisabled; ++state) {
        ListItemStyleState& look = style.mStates[state];
        look.mAsset.loadQuad(kButtonsAtlasPath, "Button_MediumBlue");
        // Holds because the two selected states are numbered last. Selected text is black, other
        // text light grey; a disabled item gets the same colour as its enabled counterpart.
        const bool selected = state >= ListItem::kItemSelected;
        setFont(look.mText, control, "Font_MenuP2", selected ? rgba(0, 0, 0, 255) : rgba(228, 228, 228, 255));
        look.mPadding.mPadding = 10;
    }
}

// After the engine's "progressbar": its pictures and animation stay, the
// sizes go back to none.
void buildProgressBarSolvane(Control& control, uint64_t)
{
    ProgressBarStyle& style = dataOf<ProgressBarStyle>(control);
    style.mLabelStyleKey = "label_solvane";
    style.mLabelPadding = 12;
    style.mMinWidth = style.mMinHeight = 0;
    style.mHintWidth = style.mHintHeight = 0;
}

// The three menu bars that fill over 3.5 s, easing out: 0 the star levels
// (no pictures), 1 the gear inventory's capped bar, 2 the rewards' bar with
// its gain.
void buildAnimatedProgressBar(Control& control, uint64_t look)
{
    // These styles are registered without a base, so a field skipped for one look is not filled
    // from another style. Look 0 matches neither picture branch below.
    ProgressBarStyle& style = dataOf<ProgressBarStyle>(control);
    if (look == 1) {
        // This look splits base and fill into left cap, middle and right cap; look 2 uses one
        // picture for each and adds a third for the gain.
        setQuad(style.mBackgroundStart, control, kProgressAtlas, "ProgressBar_BaseL");
        setQuad(style.mBackground, control, kProgressAtlas, "ProgressBar_BaseM");
        setQuad(style.mBackgroundEnd, control, kProgressAtlas, "ProgressBar_BaseR");
        setQuad(style.mFillStart, control, kProgressAtlas, "ProgressBar_FillL");
        setQuad(style.mFill, control, kProgressAtlas, "ProgressBar_FillM");
        setQuad(style.mFillEnd, control, kProgressAtlas, "ProgressBar_FillR");
    } else if (look == 2) {
        setQuad(style.mBackground, control, kProgressAtlas, "ProgressBar_Base");
        setQuad(style.mFill, control, kProgressAtlas, "ProgressBar_Fill");
        setQuad(style.mFillAdded, control, kProgressAtlas, "ProgressBar_Gain");
    }
    style.mLabelStyleKey = look == 0 ? "label_modreward_geartitle" : "progressbar_label_rewards_itemxp";
    style.mHintWidth = 200;
    style.mMinWidth = 100;
    // Only look 2 asks for a height, 50 as both hint and minimum; the other two set 0 and impose
    // none.
    style.mHintHeight = style.mMinHeight = look == 2 ? 50 : 0;
    style.mPadding = 0;
    style.mAnimationDuration = 3.5f;
    // Looks 0 and 1 get a buffer of 0.2 at both ends; look 2 leaves these fields as they were.
    if (look != 2)
        style.mStartBuffer = style.mEndBuffer = 0.2f;
    // Quintic ease-out covers most of the way early: halfway through, at 1.75 s, it has reached 1
    // - 0.5^5, about 97 percent of the change.
    style.mpEasing = Kiv::Math::Easing::get(Kiv::Math::Easing::kQuintOut);
}

void buildMainMenuNavigator(Control& control, uint64_t)
{
    // Only block 0 is written; any further state keeps what the record held.
    TabNavigatorStyle& enabled = dataOf<TabNavigatorStyleStates>(control).mStates[0];
    enabled.mTabBarStyle = "tabbar_mainMenu_rootTabBar";
    enabled.mPadding = 0;
}

void buildRootTabBar(Control& control, uint64_t)
{
    // Only the up state is filled. The spacing of 70 works together with the side margins in
    // buildTabToggleButton.
    TabBarStyle& up = dataOf<TabBarStyleStates>(control).mStates[kStateUp];
    up.mSpacing = 70;
    up.mPaddingLeft = up.mPaddingTop = up.mPaddingRight = up.mPaddingBottom = 0;
    up.mButtonStyle = "togglebutton_mainMenu_rootTabBarItem";
}

// 0 the root tab bar's buttons, 1 the loadout's tabs. States 0 to 3 are
// the unselected ones.
void buildTabToggleButton(Control& control, uint64_t look)
{
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    for (uint32_t state = 0; state < PushButtonStyleStates::kStateCount; ++state) {
        PushButtonStyle& button = style.mStates[state];
        // No picture is set for either look, so of the fields written here only the label's colour
        // shows which tab is selected.
        const bool selected = state >= kStateSelectedUp;
        if (look == 0) {
            setFont(button.mLabel, control, "Font_MenuH2", selected ? rgba(255, 183, 0, 255) : rgba(190, 201, 232, 255));
            setShadow(button.mLabel, rgba(0, 0, 0, 128), 2, 2);
            button.mMinWidth = 0;
            button.mMinHeight = 160;
            setSound(button, control, "Sound_RootTabBar_Trigger");
        } else {
            setFont(button.mLabel, control, "Font_MenuH3", selected ? rgba(255, 203, 97, 255) : kWhite);
            setShadow(button.mLabel, rgba(0, 0, 0, 255), 2, 2);
            button.mMinWidth = 250;
            button.mMinHeight = 160;
            setSound(button, control, "Sound_Button_Trigger");
        }
        // With the root tab bar's spacing of 70, margins of 35 on each side make neighbouring hit
        // areas meet: 35 + 35 = 70, with neither a gap nor an overlap. Change the spacing and
        // these margins together.
        button.mHitMarginLeft = 35;
        button.mHitMarginRight = 35;
    }
}

} // namespace

void registerMenuFirstListStyles(Kiv::UI::Theme* theme)
{
    TextField::styles().registerStyle(theme, "textfield_solvane", builder(&buildTextField), nullptr);
    TextInput::styles().registerStyle(theme, "editabletext_solvane", builder(&buildEditableText), nullptr);
    // The only style of this group with a base. buildProgressBarSolvane overrides just the label
    // and sizes, so it depends on "progressbar" for the rest, whereas the other builders here
    // start without one.
    ProgressBar::styles().registerStyle(theme, "progressbar_solvane", builder(&buildProgressBarSolvane),
                                        "progressbar");
    Dropdown::styles().registerStyle(theme, "dropdown_solvane", builder(&buildDropdown), nullptr);
    List::styles().registerStyle(theme, "list_solvane", builder(&buildList), nullptr);
    ListItem::styles().registerStyle(theme, "listitem_solvane", builder(&buildListItem), nullptr);
}

void setMenuClassDefaults(Kiv::UI::Theme* theme)
{
    // Entries of kMenuClassDefaults are matched to control classes by position, 0 for the panel
    // button up to 6 for the list item. Reordering the table without these lines would hand a
    // class the style name of another.
    PanelButton::styles().setDefaultStyle(theme, kMenuClassDefaults[0].mpStyle);
    TextField::styles().setDefaultStyle(theme, kMenuClassDefaults[1].mpStyle);
    TextInput::styles().setDefaultStyle(theme, kMenuClassDefaults[2].mpStyle);
    ProgressBar::styles().setDefaultStyle(theme, kMenuClassDefaults[3].mpStyle);
    Dropdown::styles().setDefaultStyle(theme, kMenuClassDefaults[4].mpStyle);
    List::styles().setDefaultStyle(theme, kMenuClassDefaults[5].mpStyle);
    ListItem::styles().setDefaultStyle(theme, kMenuClassDefaults[6].mpStyle);
}

void registerMenuListStyles(Kiv::UI::Theme* theme)
{
    // The first three registrations form a chain: the navigator names the tab bar's style, which
    // names the toggle button's. The strings must stay equal to those in the builders.
    TabNavigator::styles().registerStyle(theme, "tabNavigator_mainMenu", builder(&buildMainMenuNavigator), nullptr);
    TabBar::styles().registerStyle(theme, "tabbar_mainMenu_rootTabBar", builder(&buildRootTabBar), nullptr);
    auto& toggles = ToggleButton::styles();
    toggles.registerStyle(theme, "togglebutton_mainMenu_rootTabBarItem", builder(&buildTabToggleButton, 0), nullptr);
    // Its base names a progress-bar style, which no toggle button has.
    toggles.registerStyle(theme, "togglebutton_loadout_tab", builder(&buildTabToggleButton, 1), "progressbar_solvane");
    auto& bars = ProgressBar::styles();
    // The second builder argument is the look, 0 to 2, and selects pictures, label style, height
    // and buffers; a new bar needs its own value and branches in buildAnimatedProgressBar.
    bars.registerStyle(theme, "progressbar_star_levels", builder(&buildAnimatedProgressBar, 0), nullptr);
    bars.registerStyle(theme, "progressbar_gearInventory_itemxp", builder(&buildAnimatedProgressBar, 1), nullptr);
    bars.registerStyle(theme, "progressbar_rewards_itemxp", builder(&buildAnimatedProgressBar, 2), nullptr);
}

} // namespace Kiv::Solvane::GameTheme
