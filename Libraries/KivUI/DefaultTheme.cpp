/*
 * Fills a theme with the standard control styles. Registration finds or creates the theme, stores
 * the atlas and font paths as named resources, and pairs styles with builder functions and a
 * number that can pick a row in a builder's table. A builder reaches its style record through the
 * control it is given, looks paths up in that record's theme and writes pictures, fonts, sizes and
 * references to other styles into the data, mostly once per visual state. Names tie the parts
 * together: resource names join registration to loading, and style names join one control's data
 * to another's registration.
 */
#include "KivUI/DefaultTheme.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/ProgressBar.h"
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
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/ScreenTransitions.h"
#include "KivUI/Theme.h"

namespace Kiv::UI {

namespace {

// Penner's quintic ease-out.
float easeOutQuint(float t, float begin, float change, float duration)
{
    // s runs from -1 to 0, so the curve starts fast and settles: at half time s is -0.5, its fifth
    // power is -0.03125 and 0.96875 of the change is done.
    const float s = t / duration - 1.0f;
    return change * (s * s * s * s * s + 1.0f) + begin;
}

// What the builders read: the theme of the record being built.
const char* resourceOf(const Control& control, const char* name)
{
    // A control without a style, or a style without a theme, gives null, which the load helpers
    // below hand on as the path.
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    return theme ? theme->resource(name) : nullptr;
}

void loadQuad(ImageAsset& asset, const Control& control, const char* atlasResource, const char* region)
{
    asset.loadQuad(resourceOf(control, atlasResource), region);
}

// The picture comes from the controls atlas in each case; the mode stays kSlice9 unless the caller
// asks for another, as buildHeader does.
void loadNine(ImageAsset& asset, const Control& control, const char* base,
              ImageAsset::Mode mode = ImageAsset::kSlice9)
{
    asset.loadSliced(resourceOf(control, kControlsAtlasResource), base, mode);
}

void loadFont(TextStyle& text, const Control& control, const char* fontResource, uint32_t colour)
{
    text.setFont(resourceOf(control, fontResource), colour);
}

// Data has to be the data type of the style table the builder is registered in, and the control
// must carry the record being built, since its data is reached without a test.
template <class Data> Data& dataOf(Control& control) { return ClassStyles<Data>::of(control.mpStyle)->mData; }

// Images.

void buildDemoImage(Control& control, uint64_t)
{
    // The atlas path is fixed, so this style does not follow the theme's resources.
    for (ImageStyleState& state : dataOf<ImageStyle>(control).mStates)
        state.mAsset.loadQuad("demos://ImageFace1.atlas", "default");
}

// Check boxes and radio buttons: one picture per visual state.

constexpr const char* kCheckImages[8] = {"check-up",          "check-down",          "check-disabled",
                                         "check-up",          "check-selected-up",   "check-selected-down",
                                         "check-selected-disabled", "check-selected-up"};
// Indexed by visual state like the check box names: entries 4 to 7 are the selected forms of 0 to
// 3, and entries 3 and 7 repeat the up pictures.
constexpr const char* kRadioImages[8] = {"radio-up",          "radio-down",          "radio-disabled",
                                         "radio-up",          "radio-selected-up",   "radio-selected-down",
                                         "radio-selected-disabled", "radio-selected-up"};

// Any table number other than 0 picks the radio names.
void buildStateImages(Control& control, uint64_t table)
{
    const char* const* names = table == 0 ? kCheckImages : kRadioImages;
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    // Both tables hold eight names, so kStateCount must not grow past eight without new entries.
    for (uint32_t state = 0; state < PushButtonStyleStates::kStateCount; ++state)
        loadQuad(style.mStates[state].mAsset, control, kControlsAtlasResource, names[state]);
}

// Labels: the enabled and the disabled look.

struct LabelLooks {
    // A resource name, resolved against the theme when the style is built.
    const char* mFont;
    uint32_t mEnabled;
    uint32_t mDisabled;
};
// The row number is what registerDefaultTheme passes with each label style, so reordering rows
// means changing the registrations too.
constexpr LabelLooks kLabelLooks[] = {
    {kRegularFontResource, 0xffe4e4e4u, 0xff898989u}, // label
    {kRegularFontResource, 0xff000000u, 0xff898989u}, // dark-label
    {kHeadingFontResource, 0xffe4e4e4u, 0xff898989u}, // label-heading
    {kDetailFontResource, 0xffe4e4e4u, 0xff898989u},  // label-detail
};

void buildLabel(Control& control, uint64_t look)
{
    LabelStyle& style = dataOf<LabelStyle>(control);
    // look must be a valid row, 0 to 3. Look 2, for example, takes the heading font, with
    // 0xffe4e4e4 for state 0 and 0xff898989 for state 1.
    const LabelLooks& looks = kLabelLooks[look];
    loadFont(style.mStates[0].mText, control, looks.mFont, looks.mEnabled);
    loadFont(style.mStates[1].mText, control, looks.mFont, looks.mDisabled);
}

void buildHeader(Control& control, uint64_t)
{
    HeaderStyle& style = dataOf<HeaderStyle>(control);
    const char* backgrounds[HeaderStyle::kLookCount] = {"header-enabled", "header-disabled"};
    for (uint32_t look = 0; look < HeaderStyle::kLookCount; ++look) {
        loadNine(style.mLooks[look].mBackground, control, backgrounds[look], ImageAsset::kTile9);
        loadFont(style.mLooks[look].mText, control, kBoldFontResource, 0xffffffffu);
        style.mLooks[look].mPadding = 10;
    }
}

// Lists.

void buildListItem(Control& control, uint64_t)
{
    struct Look {
        const char* mBackground;
        // This holds the text colour, not a string.
        uint32_t mText;
    };
    // Unselected, unselected disabled, selected, selected disabled.
    const Look looks[4] = {{"inset-unselected", 0xffe4e4e4u},
                           {"inset-unselected-disabled", 0xffe4e4e4u},
                           {"inset-selected", 0xff000000u},
                           {"inset-selected-disabled", 0xff000000u}};
    // Selected states start at index 2 here, not at 4 as in the check box and radio tables, so the
    // two orders cannot be exchanged. Disabling an item changes its background but not its text
    // colour.
    ListItemStyleStates& style = dataOf<ListItemStyleStates>(control);
    for (uint32_t state = 0; state < 4; ++state) {
        ListItemStyleState& item = style.mStates[state];
        loadNine(item.mAsset, control, looks[state].mBackground);
        loadFont(item.mText, control, kRegularFontResource, looks[state].mText);
        item.mPadding.mPadding = 10;
    }
}

// Buttons.

void buildPanelButton(Control& control, uint64_t)
{
    ButtonStyleStates& style = dataOf<ButtonStyleStates>(control);
    for (uint32_t state = 0; state < 4; ++state) {
        ButtonStyle& button = style.mStates[state];
        button.mMinWidth = 200;
        button.mMinHeight = 56;
        button.mpPressed = &pressBounce;
        button.mpReleased = &releaseBounce;
    }
}

struct PushButtonLooks {
    const char* mBackgrounds[4];
    // A zero width leaves both sizes as they already stand in the data.
    uint32_t mMinWidth, mMinHeight;
    // Read for rows other than 0; the plain button's side paddings are not written.
    uint32_t mPaddingLeft, mPaddingRight;
};
// Rows 0, 1 and 2 are the plain, back and forward buttons, matching the numbers given at
// registration.
constexpr PushButtonLooks kPushButtonLooks[] = {
    {{"button-up", "button-down", "button-disabled", "button-up"}, 200, 56, 0, 0},
    {{"button-back-up", "button-back-down", "button-back-disabled", "button-back-up"}, 0, 0, 30, 0},
    {{"button-forward-up", "button-forward-down", "button-forward-disabled", "button-forward-up"}, 160, 56, 10, 30},
};

// The plain push button, then (over it) the back and forward buttons.
void buildPushButton(Control& control, uint64_t look)
{
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    const PushButtonLooks& looks = kPushButtonLooks[look];
    for (uint32_t state = 0; state < 4; ++state) {
        PushButtonStyle& button = style.mStates[state];
        loadNine(button.mAsset, control, looks.mBackgrounds[state]);
        loadFont(button.mLabel, control, kRegularFontResource, 0xff000000u);
        button.mPadding = 10;
        // Icon and bounces are written for the plain button alone; the back and forward rows leave
        // these fields as they find them, and their styles are registered with the plain one as
        // base.
        if (look == 0) {
            // States 1 and 2, down and disabled, show the settings icon; states 0 and 3 show the
            // star.
            loadQuad(button.mIcon, control, kIconsAtlasResource,
                     state == 1 || state == 2 ? "icon_settings" : "icon_filled_star");
            button.mIconGap = 10;
            button.mpPressed = &pressBounce;
            button.mpReleased = &releaseBounce;
        }
        // The back row has width 0 and skips this, while the forward row sets a minimum of 160 by
        // 56.
        if (looks.mMinWidth != 0) {
            button.mMinWidth = looks.mMinWidth;
            button.mMinHeight = looks.mMinHeight;
        }
        // The sides are written besides the common padding of 10: the back button gets 30 left and
        // 0 right, the forward button 10 left and 30 right.
        if (look != 0) {
            button.mPaddingLeft = looks.mPaddingLeft;
            button.mPaddingRight = looks.mPaddingRight;
        }
    }
}

void buildToggleButton(Control& control, uint64_t)
{
    // Entry 5, the selected button held down, uses the unselected up picture, where the check box
    // has a selected-down picture of its own.
    const char* backgrounds[8] = {"toggle-button-up",          "toggle-button-down",
                                  "toggle-button-disabled",    "toggle-button-up",
                                  "toggle-button-selected-up", "toggle-button-up",
                                  "toggle-button-selected-disabled", "toggle-button-selected-up"};
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    for (uint32_t state = 0; state < PushButtonStyleStates::kStateCount; ++state) {
        PushButtonStyle& button = style.mStates[state];
        loadNine(button.mAsset, control, backgrounds[state]);
        loadFont(button.mLabel, control, kRegularFontResource, 0xff000000u);
        button.mMinWidth = 200;
        button.mMinHeight = 56;
        button.mPadding = 10;
        button.mIconGap = 10;
    }
}

// Bars, sliders and switches.

void buildProgressBar(Control& control, uint64_t)
{
    ProgressBarStyle& style = dataOf<ProgressBarStyle>(control);
    loadNine(style.mBackground, control, "progress-bar-background");
    loadNine(style.mFill, control, "progress-bar-fill");
    style.mMinWidth = 100;
    style.mMinHeight = 30;
    style.mHintWidth = 200;
    style.mHintHeight = 30;
    style.mPadding = 0;
    style.mAnimationDuration = 0.5f;
    // This curve divides by the duration, so the value set above must stay non-zero.
    style.mpEasing = &easeOutQuint;
}

void buildSlider(Control& control, uint64_t)
{
    SliderStyleStates& style = dataOf<SliderStyleStates>(control);
    for (uint32_t look = 0; look < SliderStyleStates::kStateCount; ++look) {
        SliderStyle& slider = style.mStates[look];
        loadNine(slider.mTrack, control, "slider-track-fill");
        loadNine(slider.mThumb, control, "slider-thumb-fill-up");
        loadNine(slider.mThumbDown, control, "slider-thumb-fill-down");
        // The index means orientation here, not a visual state: look 0 is horizontal, with a
        // minimum of 100 by 30 and a hint of 200 by 30, and any other look swaps them to 30 by 100
        // and 30 by 200.
        const bool horizontal = look == 0;
        slider.mMinWidth = horizontal ? 100 : 30;
        slider.mMinHeight = horizontal ? 30 : 100;
        slider.mHintWidth = horizontal ? 200 : 30;
        slider.mHintHeight = horizontal ? 30 : 200;
        slider.mPadding = 0;
    }
}

void buildSwitch(Control& control, uint64_t)
{
    SwitchStyleStates& style = dataOf<SwitchStyleStates>(control);
    for (uint32_t state = 0; state < SwitchStyleStates::kStateCount; ++state) {
        SwitchStyle& look = style.mStates[state];
        loadNine(look.mTrack, control, "switch-track-fill");
        // Any state other than the three tested here falls through to the up thumb.
        const char* thumb = state == kStateDown              ? "switch-thumb-down"
                            : state == kStateDisabled         ? "switch-thumb-disabled"
                            : state == kStateSelectedDisabled ? "switch-thumb-selected-disabled"
                                                              : "switch-thumb-up";
        loadNine(look.mThumb, control, thumb);
        // Both disabled states grey the two labels alike; otherwise the on and off labels have
        // different colours.
        const bool disabled = state == kStateDisabled || state == kStateSelectedDisabled;
        loadFont(look.mLabelOn, control, kBoldFontResource, disabled ? 0xff909090u : 0xff28aaffu);
        loadFont(look.mLabelOff, control, kBoldFontResource, disabled ? 0xff909090u : 0xffffffffu);
        look.mOnText = "ON";
        look.mOffText = "OFF";
        look.mHintWidth = 140;
        look.mHintHeight = 56;
        look.mTrackPadding = 0;
        look.mAnimationDuration = 0.1f;
    }
}

// Tabs.

void buildTabBar(Control& control, uint64_t)
{
    for (TabBarStyle& look : dataOf<TabBarStyleStates>(control).mStates) {
        loadNine(look.mAsset, control, "grouped-list-header-background");
        look.mPadding = 20;
        look.mSpacing = 10;
        // Refers by name to the style registered for ToggleButton below, so the two must be
        // renamed together.
        look.mButtonStyle = "togglebutton";
    }
}

void buildTabNavigator(Control& control, uint64_t)
{
    for (TabNavigatorStyle& look : dataOf<TabNavigatorStyleStates>(control).mStates) {
        look.mTransition = screenTransitionOf<&fadeScreenTransition>();
        // Has to match the name the tab bar style is registered under.
        look.mTabBarStyle = "tabbar";
        look.mPadding = 0;
    }
}

// Text.

void buildEditableText(Control& control, uint64_t)
{
    TextInputStyle& style = dataOf<TextInputStyle>(control);
    for (uint32_t state = 0; state < 7; ++state) {
        loadFont(style.mStates[state].mText, control, kBoldFontResource, 0xffffffffu);
        style.mStates[state].mCursorColor = 0xffffffffu;
    }
}

void buildTextField(Control& control, uint64_t)
{
    // Indexed by state; entries 3 and 6 repeat the focused pictures of entries 0 and 4, so seven
    // states share five pictures.
    const char* fills[7] = {"textfield-fill-focused",       "textfield-fill-unfocused",
                            "textfield-fill-disabled",      "textfield-fill-focused",
                            "textfield-fill-focused-error", "textfield-fill-unfocused-error",
                            "textfield-fill-focused-error"};
    TextFieldStyle& style = dataOf<TextFieldStyle>(control);
    for (uint32_t state = 0; state < 7; ++state) {
        TextFieldStateStyle& field = style.mStates[state];
        loadNine(field.mAsset, control, fills[state]);
        field.mFixedWidth = 200;
        field.mFixedHeight = 56;
        field.mPadding = 12;
        field.mSpacing = 12;
        // The inner text is styled through this name, so its font and cursor colour are set in
        // buildEditableText and not here.
        field.mInputStyle = "editabletext";
    }
}

void buildTooltip(Control& control, uint64_t)
{
    TooltipStyle& style = dataOf<TooltipStyle>(control);
    for (TooltipStateStyle& look : style.mStates) {
        loadFont(look.mLabel, control, kRegularFontResource, 0xffffffffu);
        look.mWidth = 400;
        look.mPadding = 20;
        loadNine(look.mBackground, control, "background-light-border-skin");
        loadQuad(look.mArrowLeft, control, kControlsAtlasResource, "callout-arrow-left-skin");
        loadQuad(look.mArrowRight, control, kControlsAtlasResource, "callout-arrow-right-skin");
        loadQuad(look.mArrowTop, control, kControlsAtlasResource, "callout-arrow-top-skin");
        loadQuad(look.mArrowBot, control, kControlsAtlasResource, "callout-arrow-bottom-skin");
    }
}

// Enabled, disabled, hover.
void buildDropdown(Control& control, uint64_t)
{
    DropdownStyleStates& style = dataOf<DropdownStyleStates>(control);
    for (uint32_t look = 0; look < DropdownStyleStates::kStateCount; ++look) {
        DropdownStyle& dropdown = style.mStates[look];
        loadNine(dropdown.mAsset, control, "inset-unselected");
        loadQuad(dropdown.mArrow, control, kControlsAtlasResource, "callout-arrow-bottom-skin");
        dropdown.mPadding = 10;
        // Look 1 is the disabled one: grey text in the regular font and no list style written,
        // whereas the other looks use the heading font and name the list style.
        if (look == 1) {
            loadFont(dropdown.mText, control, kRegularFontResource, 0xff909090u);
        } else {
            loadFont(dropdown.mText, control, kHeadingFontResource, 0xffffffffu);
            dropdown.mListStyle = "list";
        }
    }
}

void buildWaitingSymbol(Control& control, uint64_t)
{
    // This resource is not among the six that registerDefaultTheme stores, so it has to be added
    // to the theme before the first waiting symbol has its style built.
    for (ImageStyleState& state : dataOf<ImageStyle>(control).mStates)
        loadQuad(state.mAsset, control, "Atlas_MenuImages", "circle48");
}

// The prompt's key cap and hold ring come from the game's menu atlas
// whatever the theme's atlases are.
constexpr const char* kPromptAtlas = "build://MenuImages.atlas";

void buildInputDeviceButton(Control& control, uint64_t)
{
    for (InputDeviceButtonImageStyle& look : dataOf<InputDeviceButtonImageStyleStates>(control).mStates) {
        look.mKeyCap.loadQuad(kPromptAtlas, "KeyboardKey_Small");
        look.mTint = 0xffffffffu;
        look.mRingAtlas = kPromptAtlas;
        look.mRingRegion = "ring";
        look.mHoldColor = 0xffffffffu;
        look.mRingMargin[0] = 10.0f;
        look.mRingMargin[1] = 10.0f;
        look.mTimeToHold = 2.0f;
        look.mHoldInterval = 0.1f;
        look.mSymbolAtlas = "build://Controller.atlas";
        look.mKeyboardFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font";
    }
}

void buildBigInputDeviceButton(Control& control, uint64_t)
{
    // Writes the key cap and the keyboard font alone; tint, ring, hold times and symbol atlas are
    // left to the inputdevice_button style, which the registration names as the base.
    for (InputDeviceButtonImageStyle& look : dataOf<InputDeviceButtonImageStyleStates>(control).mStates) {
        look.mKeyCap.loadQuad(kPromptAtlas, "Loading_Popup");
        look.mKeyboardFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font";
    }
}

// For styles that write nothing themselves: the rectangle frame, for instance, relies on its
// member defaults, such as the thickness of 8.0.
constexpr StyleBuilder kNoBuilder{};

} // namespace

// A function-local static is constructed on the first call, so the table is ready whichever source
// asks first; the two functions below work alike.
ClassStyles<HeaderStyle>& headerStyles()
{
    static ClassStyles<HeaderStyle> sStyles;
    return sStyles;
}

ClassStyles<PanelStyle>& panelStyles()
{
    static ClassStyles<PanelStyle> sStyles;
    return sStyles;
}

ClassStyles<RectFrameStyle>& rectFrameStyles()
{
    static ClassStyles<RectFrameStyle> sStyles;
    return sStyles;
}

uint32_t registerDefaultTheme(const char* themeName, const char* controlsAtlas, const char* iconsAtlas,
                              const char* regularFont, const char* headingFont, const char* detailFont,
                              const char* boldFont)
{
    // The id depends on the name alone, so a second call with the same name finds the same theme
    // and stores the new paths in it.
    const uint32_t id = Kiv::Base::hashFnv1a(themeName);
    Theme* theme = findTheme(id);
    if (!theme)
        theme = registerTheme(id);
    if (!theme) {
        KIV_LOG(Kiv::Base::kLogError, "UI: the built-in theme '%s' could not be registered",
                themeName ? themeName : "");
        // Leaves before any resource or style is registered, so a caller must test for 0 before
        // using the id.
        return 0;
    }
    theme->setResource(kControlsAtlasResource, controlsAtlas);
    theme->setResource(kIconsAtlasResource, iconsAtlas);
    theme->setResource(kRegularFontResource, regularFont);
    theme->setResource(kHeadingFontResource, headingFont);
    theme->setResource(kDetailFontResource, detailFont);
    theme->setResource(kBoldFontResource, boldFont);

    Image::styles().registerStyle(theme, "image", kNoBuilder, nullptr);
    Image::styles().registerStyle(theme, 0x9313d087u, {&buildDemoImage, 0}, Image::kDefaultStyleId);
    // The lookup can answer null, and then the table's default id is left unset here.
    if (StyleTable* images = Image::styles().tableForTheme(id))
        images->mDefaultStyleId = kDefaultImageTableStyle;
    // The number beside the builder arrives as its second argument; here 0 selects the check box
    // names, and the radio button further down passes 1.
    CheckBox::styles().registerStyle(theme, "checkbox", {&buildStateImages, 0}, nullptr);
    headerStyles().registerStyle(theme, "header", {&buildHeader, 0}, nullptr);
    Label::styles().registerStyle(theme, "label", {&buildLabel, 0}, nullptr);
    Label::styles().registerStyle(theme, "dark-label", {&buildLabel, 1}, nullptr);
    // Has label as its base, though buildLabel sets both texts again from row 2.
    Label::styles().registerStyle(theme, "label-heading", {&buildLabel, 2}, "label");
    Label::styles().registerStyle(theme, "label-detail", {&buildLabel, 3}, "label");
    List::styles().registerStyle(theme, "list", kNoBuilder, nullptr);
    ListItem::styles().registerStyle(theme, "listitem", {&buildListItem, 0}, nullptr);
    panelStyles().registerStyle(theme, "panel", kNoBuilder, nullptr);
    PanelButton::styles().registerStyle(theme, "panelbutton", {&buildPanelButton, 0}, nullptr);
    PushButton::styles().registerStyle(theme, "pushbutton", {&buildPushButton, 0}, nullptr);
    // The registrations by number take their base as an id too, so the name is hashed first, just
    // as the theme's name is.
    const uint32_t pushButton = Kiv::Base::hashFnv1a("pushbutton");
    PushButton::styles().registerStyle(theme, 0x58636627u, {&buildPushButton, 1}, pushButton);
    PushButton::styles().registerStyle(theme, 0xdfe25ed1u, {&buildPushButton, 2}, pushButton);
    RadioButton::styles().registerStyle(theme, "radiobutton", {&buildStateImages, 1}, nullptr);
    ProgressBar::styles().registerStyle(theme, "progressbar", {&buildProgressBar, 0}, nullptr);
    rectFrameStyles().registerStyle(theme, 0xe5adb1acu, kNoBuilder, 0);
    Slider::styles().registerStyle(theme, "slider", {&buildSlider, 0}, nullptr);
    Switch::styles().registerStyle(theme, "switch", {&buildSwitch, 0}, nullptr);
    TabBar::styles().registerStyle(theme, "tabbar", {&buildTabBar, 0}, nullptr);
    TabNavigator::styles().registerStyle(theme, "tabnavigator", {&buildTabNavigator, 0}, nullptr);
    TextInput::styles().registerStyle(theme, "editabletext", {&buildEditableText, 0}, nullptr);
    TextField::styles().registerStyle(theme, "textfield", {&buildTextField, 0}, nullptr);
    ToggleButton::styles().registerStyle(theme, "togglebutton", {&buildToggleButton, 0}, nullptr);
    // Writes nothing over togglebutton, its base, and so serves as a second id for that look.
    ToggleButton::styles().registerStyle(theme, 0x1474402cu, kNoBuilder, Kiv::Base::hashFnv1a("togglebutton"));
    Tooltip::styles().registerStyle(theme, "tooltip", {&buildTooltip, 0}, nullptr);
    Dropdown::styles().registerStyle(theme, 0x929d72d8u, {&buildDropdown, 0}, 0);
    // WaitingSymbol's dots keep pointers to the picture inside this style's record, so the record
    // must outlive the controls that show it.
    WaitingSymbol::styles().registerStyle(theme, 0x3ceefc7cu, {&buildWaitingSymbol, 0}, 0);
    InputDeviceButtonImage::styles().registerStyle(theme, "inputdevice_button", {&buildInputDeviceButton, 0},
                                                   nullptr);
    InputDeviceButtonImage::styles().registerStyle(theme, "inputdevice_button_big", {&buildBigInputDeviceButton, 0},
                                                   "inputdevice_button");
    return id;
}

} // namespace Kiv::UI
