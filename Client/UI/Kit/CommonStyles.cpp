// The game theme's common widget styles and its root-level styles, with the
// class defaults. Each builder reads the theme's resources when the style is
// first applied; a resource the theme lacks leaves its field at the record's
// default and logs nothing.
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/StyleHelpers.h"

#include "KivBase/Hash/Fnv1a.h"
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

#include <initializer_list>

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace Kiv::UI;
using namespace Kiv::Solvane::StyleHelpers;

constexpr const char* kCommonAtlas = "Atlas_CommonWidgets";
constexpr const char* kTriggerSound = "Sound_Button_Trigger";
// The text colour of the root buttons and the main screen's tab buttons:
// opaque black.
constexpr uint32_t kRootTextColour = 0xff000000u;

constexpr uint32_t kOffStates[] = {kStateUp, kStateDown, kStateDisabled, kStateFocused};
constexpr uint32_t kOnStates[] = {kStateSelectedUp, kStateSelectedDown, kStateSelectedDisabled,
                                  kStateSelectedFocused};

// The four blocks of the abstract, panel, image and push buttons.
constexpr uint32_t kButtonStates = 4;

// Abstract, panel and image buttons: bounces and the trigger sound on the
// first `count` blocks (UP and DOWN, or all four).
template <class States> void buildBouncingButton(Control& control, uint64_t count)
{
    // The type chooses the record layout, so it must match the class the style is registered with:
    // ButtonStyleStates for abstract and panel buttons, ImageButtonStyleStates for image buttons.
    States& style = dataOf<States>(control);
    // The count is the only bound, so it may not exceed the blocks of the record. With 2, the
    // DISABLED and FOCUSED blocks get neither bounces nor sound.
    for (uint32_t state = 0; state < count; ++state) {
        setBounces(style.mStates[state]);
        setSound(style.mStates[state], control, kTriggerSound);
    }
}

// Push buttons.

void buildEmptyPushButton(Control& control, uint64_t)
{
    // Zero padding leaves no room between the button's edge and its content. No font or picture is
    // set, so those stay at the record's defaults.
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = dataOf<PushButtonStyleStates>(control).mStates[state];
        setPadding(button, 0, 0, 0, 0);
        setSound(button, control, kTriggerSound);
    }
}

void buildSolvanePushButton(Control& control, uint64_t)
{
    // All four blocks get the same font, picture and sizes, so this style shows no difference
    // between UP, DOWN, DISABLED and FOCUSED. The record's selected blocks, which the toggles use,
    // are not written.
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = dataOf<PushButtonStyleStates>(control).mStates[state];
        setFont(button.mLabel, control, "Font_CommonH3");
        setNine(button.mAsset, control, kCommonAtlas, "StandardButton");
        setPadding(button, 36, 21, 36, 21);
        button.mMinWidth = 180;
        button.mMinHeight = 0;
        setSound(button, control, kTriggerSound);
    }
}

void buildSmallerPushButton(Control& control, uint64_t)
{
    // Registered over "pushbutton_solvane": only the smaller font, the tighter padding and the
    // sound are written here. The "StandardButton" picture and the minimum width of 180 come from
    // the base, so a change there reaches this style too.
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = dataOf<PushButtonStyleStates>(control).mStates[state];
        setFont(button.mLabel, control, "Font_CommonH4");
        setPadding(button, 30, 18, 30, 18);
        setSound(button, control, kTriggerSound);
    }
}

void buildMinimalPushButton(Control& control, uint64_t)
{
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = style.mStates[state];
        button.mUseContentHint = true;
        setPadding(button, 24, 21, 24, 21);
        button.mMinWidth = 180;
        button.mMinHeight = 0;
        setBounces(button);
        setSound(button, control, kTriggerSound);
    }
    // DISABLED is the one block that gets a font and a picture colour here, both grey. The other
    // three keep the record's defaults, and no block names a picture of its own.
    PushButtonStyle& disabled = style.mStates[kStateDisabled];
    setFont(disabled.mLabel, control, "Font_CommonH4", 0xffa0a0a0u);
    disabled.mAsset.mColor = 0xff808080u;
}

// The styles over "pushbutton_minimal": the sound, and with `clearMin` no
// minimum size.
void buildMinimalVariant(Control& control, uint64_t clearMin)
{
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = dataOf<PushButtonStyleStates>(control).mStates[state];
        // Zero means the sizes are not touched, not that they become zero: the variant then keeps
        // what its base has, such as the 180 minimum width of "pushbutton_minimal".
        if (clearMin != 0) {
            button.mMinWidth = 0;
            button.mMinHeight = 0;
        }
        setSound(button, control, kTriggerSound);
    }
}

// The root push buttons: the controls atlas's button pictures, the heading
// font, padding 10 and the minimum height in the state word.
void buildRootPushButton(Control& control, uint64_t minHeight)
{
    // Listed in state order, UP, DOWN, DISABLED, FOCUSED, because the loop uses the state as the
    // index. FOCUSED repeats the UP picture, so focus alone does not change the button's
    // background.
    const char* backgrounds[kButtonStates] = {"button-up", "button-down", "button-disabled", "button-up"};
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = dataOf<PushButtonStyleStates>(control).mStates[state];
        setNine(button.mAsset, control, kControlsAtlasResource, backgrounds[state]);
        setFont(button.mLabel, control, kHeadingFontResource, kRootTextColour);
        button.mMinWidth = 400;
        // The state word is 64 bits wide and is narrowed here. The two root styles pass 100 and
        // 140, and this height is all that separates them.
        button.mMinHeight = uint32_t(minHeight);
        button.mPadding = 10;
        setSound(button, control, kTriggerSound);
    }
}

void buildSettingsPushButton(Control& control, uint64_t)
{
    // Registered over "pushbutton", so the picture, font and padding are that style's. Only the
    // minimum size of 200 by 90 and the sound are set here.
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        PushButtonStyle& button = dataOf<PushButtonStyleStates>(control).mStates[state];
        button.mMinWidth = 200;
        button.mMinHeight = 90;
        setSound(button, control, kTriggerSound);
    }
}

// Labels.

void buildLabel(Control& control, uint64_t font)
{
    // The state word picks the font and is not checked, so a registration may pass only 0 to 2.
    // "label_waiting" passes 1 and gets "Font_MenuH3".
    static constexpr const char* kFonts[] = {"Font_CommonP2", "Font_MenuH3", "Font_HeaderH4"};
    for (LabelStateStyle& look : dataOf<LabelStyle>(control).mStates)
        setFont(look.mText, control, kFonts[font]);
    // "label_solvane" fits its text into its area.
    if (font == 0)
        for (LabelStateStyle& look : dataOf<LabelStyle>(control).mStates)
            look.mFitArea = {1, 1};
}

void buildAnnouncementLabel(Control& control, uint64_t)
{
    // A font file of its own, not a theme resource.
    static constexpr const char* kFont = "build://Placeholder/Themes/ThemeZodovOrozi/ThemeZodovOrozi-announcement.font";
    // Registered over "label". Both blocks take the same font file and differ in colour alone, the
    // second being the darker grey.
    LabelStyle& style = dataOf<LabelStyle>(control);
    style.mStates[0].mText.setFont(kFont, 0xffe4e4e4u);
    style.mStates[1].mText.setFont(kFont, 0xff898989u);
}

// Toggle buttons, check boxes, radio buttons and switches.

void buildSolvaneToggleButton(Control& control, uint64_t)
{
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    for (uint32_t state = 0; state < PushButtonStyleStates::kStateCount; ++state) {
        PushButtonStyle& button = style.mStates[state];
        button.mUseContentHint = true;
        setFont(button.mLabel, control, "Font_CommonH4");
        setNine(button.mAsset, control, kCommonAtlas, "minimalButton");
        setPadding(button, 30, 21, 30, 21);
        // No registration defines this resource: these toggles are silent.
        setSound(button, control, "Sound_Button_Button");
        // The first four blocks are the unselected ones and the selected ones start at
        // kStateSelectedUp, so this one comparison splits off from on. The colour tints the shared
        // "minimalButton" picture, which is how a selected toggle is told from an unselected one.
        button.mAsset.mColor = state < kStateSelectedUp ? 0xffd78367u : 0xffffffffu;
    }
    // This has to come after the loop, which gives all the blocks the plain font and tint. Run
    // earlier, the two disabled looks would be overwritten and a disabled toggle would look like
    // an enabled one.
    for (uint32_t state : {uint32_t(kStateDisabled), uint32_t(kStateSelectedDisabled)}) {
        setFont(style.mStates[state].mLabel, control, "Font_CommonH4", 0xffb4c8c8u);
        style.mStates[state].mAsset.mColor = 0xff646464u;
    }
}

// The tab bars' buttons; the state word is the minimum height.
void buildTabBarToggleButton(Control& control, uint64_t minHeight)
{
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    for (uint32_t state = 0; state < PushButtonStyleStates::kStateCount; ++state) {
        PushButtonStyle& button = style.mStates[state];
        // Selection shows in the text colour only, as no picture is set for these buttons.
        // DISABLED and its selected twin get no colour of their own either.
        setFont(button.mLabel, control, "Font_CommonH3", state < kStateSelectedUp ? 0xffe8c9beu : 0xff00b7ffu);
        button.mMinWidth = 0;
        // The standard bar's buttons pass 115 and the small bar's pass 153, so the number follows
        // the registration and not the word in the style's name.
        button.mMinHeight = uint32_t(minHeight);
        button.mPaddingBottom = 15;
        button.mHitMarginLeft = 24;
        button.mHitMarginRight = 24;
        setSound(button, control, kTriggerSound);
    }
}

void buildMainScreenToggleButton(Control& control, uint64_t)
{
    // The focused blocks keep their defaults.
    struct Look {
        uint32_t mState;
        const char* mpBackground;
    };
    // Each entry names its state, so the order here is free. Pressing a selected tab shows the
    // plain UP picture, which previews the tab as unselected.
    static constexpr Look kLooks[] = {
        {kStateUp, "toggle-button-up"},
        {kStateDown, "toggle-button-down"},
        {kStateDisabled, "toggle-button-disabled"},
        {kStateSelectedUp, "toggle-button-selected-up"},
        {kStateSelectedDown, "toggle-button-up"},
        {kStateSelectedDisabled, "toggle-button-selected-disabled"},
    };
    PushButtonStyleStates& style = dataOf<PushButtonStyleStates>(control);
    for (const Look& look : kLooks) {
        PushButtonStyle& button = style.mStates[look.mState];
        setQuad(button.mIcon, control, kIconsAtlasResource, "icon_filled_star");
        button.mIconGap = 10;
        setFont(button.mLabel, control, kRegularFontResource, kRootTextColour);
        button.mMinWidth = 200;
        button.mMinHeight = 96;
        button.mPadding = 10;
        setNine(button.mAsset, control, kControlsAtlasResource, look.mpBackground);
    }
    // A loop of its own, because kLooks leaves out the focused blocks and the sound has to reach
    // them as well.
    for (PushButtonStyle& button : style.mStates)
        setSound(button, control, kTriggerSound);
}

// Check boxes, radio buttons and switches: one picture per state, the
// pictures in the state word's table.
struct StatePictures {
    // Indexed by state number: the four unselected states first, then the four selected ones in
    // the same order.
    const char* mpNames[8];
};
// The row is chosen by the state word: 0 check box, 1 radio button, 2 switch. Only the check box
// has separate pictures for its focused blocks. The radio button and the switch share the off
// picture and differ once selected.
constexpr StatePictures kStatePictures[] = {
    // Check box.
    {{"settingsRadioOff", "settingsRadioOff", "settingsRadioOff", "settingsRadioOffHover", "settingsCheckOn",
      "settingsCheckOn", "settingsCheckOn", "settingsCheckOnHover"}},
    // Radio button.
    {{"settingsRadioOff", "settingsRadioOff", "settingsRadioOff", "settingsRadioOff", "settingsRadioOn",
      "settingsRadioOn", "settingsRadioOn", "settingsRadioOn"}},
    // Switch.
    {{"settingsRadioOff", "settingsRadioOff", "settingsRadioOff", "settingsRadioOff", "settingsSwitchOn",
      "settingsSwitchOn", "settingsSwitchOn", "settingsSwitchOn"}},
};

template <class States> void buildStatePictures(Control& control, uint64_t table)
{
    States& style = dataOf<States>(control);
    // The table holds eight names per row, so the record type must have at least eight blocks.
    for (uint32_t state = 0; state < 8; ++state) {
        setQuad(style.mStates[state].mAsset, control, kCommonAtlas, kStatePictures[table].mpNames[state]);
        setSound(style.mStates[state], control, kTriggerSound);
    }
}

// The switch draws a track and a thumb, never the push button's picture: its
// state picture is also its track, and the thumb is the round slider handle
// of the same atlas (the switch draws both from the track's texture).
void buildSolvaneSwitch(Control& control, uint64_t table)
{
    // The shared pass sets the state picture and the sound. The loop below then adds the two parts
    // that only a switch has, so both are needed.
    buildStatePictures<SwitchStyleStates>(control, table);
    for (uint32_t state = 0; state < SwitchStyleStates::kStateCount; ++state) {
        SwitchStyle& look = dataOf<SwitchStyleStates>(control).mStates[state];
        // The same name as in the shared pass, so the track changes from "settingsRadioOff" to
        // "settingsSwitchOn" when the switch is selected. The states must number no more than the
        // eight names of a table row.
        setQuad(look.mTrack, control, kCommonAtlas, kStatePictures[table].mpNames[state]);
        setQuad(look.mThumb, control, kCommonAtlas, "SliderHandle");
    }
}

// Tooltips, sliders, tab bars and tab navigators.

void buildTooltip(Control& control, uint64_t)
{
    // The states of a tooltip all get one look, so nothing here depends on which block is shown.
    for (TooltipStateStyle& look : dataOf<TooltipStyle>(control).mStates) {
        setFont(look.mLabel, control, "Font_CommonP2");
        look.mWidth = 400;
        look.mPadding = 20;
        look.mArrowInset = 17;
        setNine(look.mBackground, control, kCommonAtlas, "tooltipBody");
        // One diamond picture serves all four sides. A picture that points one way would need a
        // name per arrow.
        for (ImageAsset* arrow : {&look.mArrowLeft, &look.mArrowRight, &look.mArrowTop, &look.mArrowBot})
            setQuad(*arrow, control, kCommonAtlas, "tooltipDiamond");
    }
}

void buildSlider(Control& control, uint64_t)
{
    SliderStyleStates& style = dataOf<SliderStyleStates>(control);
    // Block 0 is the horizontal slider and block 1 the vertical one; they are directions, not
    // button states.
    SliderStyle& horizontal = style.mStates[0];
    setNine(horizontal.mTrack, control, kCommonAtlas, "settingsSliderTrack");
    setNine(horizontal.mThumb, control, kCommonAtlas, "settingsSliderHandle");
    // The pressed thumb repeats the resting one, so dragging does not change the handle's picture.
    // The vertical slider below does the same.
    setNine(horizontal.mThumbDown, control, kCommonAtlas, "settingsSliderHandle");
    horizontal.mThumbLength = 40;
    // Minimum and hint are set together, so the slider asks for 384 by 88 and is not made smaller
    // than that. Changing one of the pair alone would let them differ.
    horizontal.mMinWidth = horizontal.mHintWidth = 384;
    horizontal.mMinHeight = horizontal.mHintHeight = 88;
    // The style that registerCommonStyles registers with font index 2, "Font_HeaderH4". Renaming
    // it means changing both places. The vertical slider sets no number style.
    horizontal.mNumberStyle = "label_slider_solvane";
    SliderStyle& vertical = style.mStates[1];
    setNine(vertical.mTrack, control, kCommonAtlas, "SliderTrack");
    setQuad(vertical.mThumb, control, kCommonAtlas, "SliderHandle");
    setQuad(vertical.mThumbDown, control, kCommonAtlas, "SliderHandle");
    vertical.mThumbMode = 1;
    vertical.mMinWidth = vertical.mHintWidth = 44;
    vertical.mMinHeight = vertical.mHintHeight = 24;
}

struct TabBarLook {
    int32_t mSpacing;
    uint32_t mPadding;
    // Names a toggle button style, so it must match a name registered with ToggleButton's
    // registry.
    const char* mpButtonStyle;
    // Null: no background.
    const char* mpBackground;
};
// The state word is the row: 0 standard, 1 small, 2 the main screen. Only the main screen's bar
// has padding and a background.
constexpr TabBarLook kTabBarLooks[] = {
    {48, 0, "togglebutton_standardTabBar", nullptr},
    {32, 0, "togglebutton_smallTabBar", nullptr},
    {10, 20, "mainscreennavigation", "grouped-list-header-background"},
};

void buildTabBar(Control& control, uint64_t look)
{
    // Only the UP block is filled. The bar's other blocks keep their defaults.
    TabBarStyle& up = dataOf<TabBarStyleStates>(control).mStates[kStateUp];
    const TabBarLook& from = kTabBarLooks[look];
    // Skipped for the standard and small bars, whose picture then stays as the record has it.
    if (from.mpBackground)
        setNine(up.mAsset, control, kControlsAtlasResource, from.mpBackground);
    up.mPadding = from.mPadding;
    up.mSpacing = from.mSpacing;
    up.mButtonStyle = from.mpButtonStyle;
}

// In the same order as kTabBarLooks, so a navigator and its bar share one index. Index 0 leads
// from "tabNavigator_standard" to "tabbar_standard", and from there to the
// "togglebutton_standardTabBar" buttons with a minimum height of 115.
constexpr const char* kTabNavigatorBars[] = {"tabbar_standard", "tabbar_small", "mainscreennavigation"};

void buildTabNavigator(Control& control, uint64_t look)
{
    // Only block 0 is written, so the transition, the bar style and the padding are set for the
    // enabled state alone.
    TabNavigatorStyle& enabled = dataOf<TabNavigatorStyleStates>(control).mStates[0];
    // The main screen's navigator cross-fades its pages.
    if (look == 2)
        enabled.mTransition = screenTransitionOf<&fadeScreenTransition>();
    enabled.mTabBarStyle = kTabNavigatorBars[look];
    enabled.mPadding = 0;
}

// Text entry.

constexpr uint32_t kTextStates[] = {TextField::kStateFocused, TextField::kStateUnfocused, TextField::kStateDisabled,
                                    TextField::kStateFocusedError, TextField::kStateUnfocusedError};

void buildEditableText(Control& control, uint64_t)
{
    TextInputStyle& style = dataOf<TextInputStyle>(control);
    // The list names the five states outright, so the loop does not depend on how TextField
    // numbers them. The text and cursor look the same in each, errors included.
    for (uint32_t state : kTextStates) {
        setFont(style.mStates[state].mText, control, kDetailFontResource);
        style.mStates[state].mCursorColor = 0xffffffffu;
    }
}

void buildTextField(Control& control, uint64_t)
{
    // Runs parallel to kTextStates, not to the state numbers: entry i is the picture for
    // kTextStates[i]. Reordering one list without the other would put, say, the error picture on a
    // field without an error.
    static constexpr const char* kFills[] = {"textfield-fill-focused", "textfield-fill-unfocused",
                                             "textfield-fill-disabled", "textfield-fill-focused-error",
                                             "textfield-fill-unfocused-error"};
    TextFieldStyle& style = dataOf<TextFieldStyle>(control);
    for (uint32_t i = 0; i < 5; ++i) {
        TextFieldStateStyle& field = style.mStates[kTextStates[i]];
        setNine(field.mAsset, control, kControlsAtlasResource, kFills[i]);
        // Minimum and fixed size are equal, so the field asks for exactly 200 by 56.
        field.mMinWidth = field.mFixedWidth = 200;
        field.mMinHeight = field.mFixedHeight = 56;
        field.mPadding = 12;
        field.mSpacing = 12;
        // The text input style that registerRootStyles registers under this name. It brings the
        // font and cursor colour, which are not set here.
        field.mInputStyle = "editabletext";
    }
}

// Panel buttons of the root registration: the look in the state word.
struct PanelLook {
    // Shared by UP and DOWN, so pressing a panel does not change its picture.
    const char* mpUpDown;
    const char* mpDisabled;
    uint32_t mMinWidth, mMinHeight;
    uint32_t mMaxWidth, mMaxHeight;
};
// The state word is the row. Rows 0 and 1 have equal minimum and maximum sizes, which fixes them
// at 250 by 250 and 350 by 250. Row 2 may take any size up to 100 by 100. Row 0 is light and turns
// dark when disabled; the other two do the reverse.
constexpr PanelLook kPanelLooks[] = {
    {"background-light-border-skin", "background-dark-border-skin", 250, 250, 250, 250},
    {"background-dark-border-skin", "background-light-border-skin", 350, 250, 350, 250},
    {"background-dark-border-skin", "background-light-border-skin", 0, 0, 100, 100},
};

void buildRootPanelButton(Control& control, uint64_t look)
{
    const PanelLook& from = kPanelLooks[look];
    ButtonStyleStates& style = dataOf<ButtonStyleStates>(control);
    for (uint32_t state = 0; state < kButtonStates; ++state) {
        ButtonStyle& button = style.mStates[state];
        // FOCUSED gets no picture and no size limits and keeps the defaults for both. The sound
        // below is outside this test, so all four blocks have it.
        if (state != kStateFocused) {
            setNine(button.mAsset, control, kControlsAtlasResource,
                    state == kStateDisabled ? from.mpDisabled : from.mpUpDown);
            button.mMinWidth = from.mMinWidth;
            button.mMinHeight = from.mMinHeight;
            button.mMaxWidth = from.mMaxWidth;
            button.mMaxHeight = from.mMaxHeight;
        }
        setSound(button, control, kTriggerSound);
    }
}

void buildHoldButton(Control& control, uint64_t)
{
    // Clears the pressed entry in each block and changes nothing else; no sound or picture is set
    // for hold buttons here.
    for (ButtonStyle& button : dataOf<HoldButtonStyle>(control).mStates)
        button.mpPressed = nullptr;
}

// Each control class keeps its styles in a registry of its own type; this returns them through
// their common base, so one loop can set the defaults of all the classes.
Kiv::UI::ClassStyleRegistry& registryOf(DefaultClass which)
{
    switch (which) {
    case DefaultClass::kLabel:
        return Label::styles();
    case DefaultClass::kPushButton:
        return PushButton::styles();
    case DefaultClass::kTooltip:
        return Tooltip::styles();
    case DefaultClass::kToggleButton:
        return ToggleButton::styles();
    case DefaultClass::kAbstractPushButton:
        return Button::styles();
    case DefaultClass::kCheckBox:
        return CheckBox::styles();
    case DefaultClass::kRadioButton:
        return RadioButton::styles();
    case DefaultClass::kSlider:
        return Slider::styles();
    case DefaultClass::kSwitch:
        return Switch::styles();
    // Leaves the switch for the return at the end, which also covers a value outside the
    // enumeration. A class added to DefaultClass without a case here would therefore set its
    // default on the image buttons.
    case DefaultClass::kImageButton:
        break;
    }
    return ImageButton::styles();
}

} // namespace

void registerCommonStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    // The builders look these up by name when a style is first applied, so the resources must be
    // in the theme by then. Setting them before any style is registered makes sure of that.
    for (const BaseResource& resource : kCommonResources)
        theme->setResource(resource.mpName, resource.mpValue);

    auto& pushButtons = PushButton::styles();
    auto& labels = Label::styles();
    auto& toggles = ToggleButton::styles();
    auto& tabBars = TabBar::styles();
    auto& navigators = TabNavigator::styles();
    // Hashed once, because it serves both as the style's own id and as the base id of the variants
    // below.
    const uint32_t minimal = Kiv::Base::hashFnv1a("pushbutton_minimal");

    pushButtons.registerStyle(theme, Kiv::Base::hashFnv1a("pushbutton_empty"), builder(&buildEmptyPushButton), 0);
    // The count of 2 limits bounces and sound to UP and DOWN. "social_abstract_pushbutton_solvane"
    // below uses the same builder with 4 and so covers DISABLED and FOCUSED too.
    Button::styles().registerStyle(theme, "abstractpushbutton_solvane",
                                   builder(&buildBouncingButton<ButtonStyleStates>, 2), nullptr);
    PanelButton::styles().registerStyle(theme, "panelbutton",
                                        builder(&buildBouncingButton<ButtonStyleStates>, kButtonStates), nullptr);
    ImageButton::styles().registerStyle(theme, Kiv::Base::hashFnv1a("imagebutton_default"),
                                        builder(&buildBouncingButton<ImageButtonStyleStates>, 2), 0);
    labels.registerStyle(theme, "label_solvane", builder(&buildLabel, 0), nullptr);
    labels.registerStyle(theme, "label_waiting", builder(&buildLabel, 1), nullptr);
    pushButtons.registerStyle(theme, Kiv::Base::hashFnv1a("pushbutton_solvane"), builder(&buildSolvanePushButton),
                              0);
    // The base is given by hash, like the style itself; the forms that take a name for the style
    // take the base as a name too. For no base they use 0 and null respectively.
    pushButtons.registerStyle(theme, Kiv::Base::hashFnv1a("pushbutton_solvane_smaller"),
                              builder(&buildSmallerPushButton), Kiv::Base::hashFnv1a("pushbutton_solvane"));
    pushButtons.registerStyle(theme, minimal, builder(&buildMinimalPushButton), 0);
    pushButtons.registerStyle(theme, 0xec8f2c4eu, builder(&buildMinimalVariant, 0), minimal);
    pushButtons.registerStyle(theme, 0x1b466463u, builder(&buildMinimalVariant, 1), minimal);
    // Its base is the variant above, whose minimum size is already cleared. Passing 0 leaves that
    // alone, so this style has no minimum size either, although its own builder does not clear it.
    pushButtons.registerStyle(theme, 0xb023b31eu, builder(&buildMinimalVariant, 0), 0x1b466463u);
    Button::styles().registerStyle(theme, "social_abstract_pushbutton_solvane",
                                   builder(&buildBouncingButton<ButtonStyleStates>, kButtonStates), nullptr);
    toggles.registerStyle(theme, "togglebutton_solvane", builder(&buildSolvaneToggleButton), nullptr);
    Tooltip::styles().registerStyle(theme, Kiv::Base::hashFnv1a("tooltip_solvane"), builder(&buildTooltip), 0);
    CheckBox::styles().registerStyle(theme, "checkbox_solvane",
                                     builder(&buildStatePictures<PushButtonStyleStates>, 0), nullptr);
    RadioButton::styles().registerStyle(theme, "radiobutton_solvane",
                                        builder(&buildStatePictures<PushButtonStyleStates>, 1), nullptr);
    // The number is the row in kStatePictures, so 2 must stay the switch's row; the check box and
    // radio button above pass 0 and 1.
    Switch::styles().registerStyle(theme, Kiv::Base::hashFnv1a("switch_solvane"),
                                   builder(&buildSolvaneSwitch, 2), 0);
    Slider::styles().registerStyle(theme, "slider_solvane", builder(&buildSlider), nullptr);
    labels.registerStyle(theme, "label_slider_solvane", builder(&buildLabel, 2), nullptr);
    navigators.registerStyle(theme, "tabNavigator_standard", builder(&buildTabNavigator, 0), nullptr);
    tabBars.registerStyle(theme, "tabbar_standard", builder(&buildTabBar, 0), nullptr);
    toggles.registerStyle(theme, "togglebutton_standardTabBar", builder(&buildTabBarToggleButton, 115), nullptr);
    navigators.registerStyle(theme, "tabNavigator_small", builder(&buildTabNavigator, 1), nullptr);
    tabBars.registerStyle(theme, "tabbar_small", builder(&buildTabBar, 1), nullptr);
    toggles.registerStyle(theme, "togglebutton_smallTabBar", builder(&buildTabBarToggleButton, 153), nullptr);
    HoldButton::styles().registerStyle(theme, "holdbutton", builder(&buildHoldButton), nullptr);

    // Comes after the registrations, so styles registered above are already there when a default
    // names one of them.
    for (const ClassDefault& entry : kClassDefaults)
        registryOf(entry.mClass).setDefaultStyle(theme, entry.mpStyle);
}

void registerRootStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    // These are the root styles' own resources; registerCommonStyles adds the common ones further
    // down.
    for (const BaseResource& resource : kRootResources)
        theme->setResource(resource.mpName, resource.mpValue);

    auto& pushButtons = PushButton::styles();
    auto& panels = PanelButton::styles();
    pushButtons.registerStyle(theme, 0x86cc86bcu, builder(&buildRootPushButton, 100), 0);
    // The base is a style named "pushbutton", from which it takes all but the minimum size and the
    // sound.
    pushButtons.registerStyle(theme, "button-settings", builder(&buildSettingsPushButton), "pushbutton");
    pushButtons.registerStyle(theme, 0x5983f97bu, builder(&buildRootPushButton, 140), 0);
    // Registered for TextInput, and named as the input style by the text field on the next line.
    TextInput::styles().registerStyle(theme, Kiv::Base::hashFnv1a("editabletext"), builder(&buildEditableText), 0);
    TextField::styles().registerStyle(theme, Kiv::Base::hashFnv1a("textfield"), builder(&buildTextField), 0);
    Label::styles().registerStyle(theme, "label-announcement", builder(&buildAnnouncementLabel), "label");
    panels.registerStyle(theme, "rewardpanel", builder(&buildRootPanelButton, 0), nullptr);
    panels.registerStyle(theme, "homescreenbutton", builder(&buildRootPanelButton, 1), nullptr);
    panels.registerStyle(theme, "profilebutton", builder(&buildRootPanelButton, 2), nullptr);
    // One name is used three times, for a tab bar, a tab navigator and a toggle button. They do
    // not clash because each class has its own registry. The navigator style names the bar style
    // and the bar style names the button style, so the three must be renamed together.
    TabBar::styles().registerStyle(theme, "mainscreennavigation", builder(&buildTabBar, 2), nullptr);
    TabNavigator::styles().registerStyle(theme, Kiv::Base::hashFnv1a("mainscreennavigation"),
                                         builder(&buildTabNavigator, 2), 0);
    ToggleButton::styles().registerStyle(theme, "mainscreennavigation", builder(&buildMainScreenToggleButton),
                                         nullptr);

    // The root call brings in the common, menu and HUD styles as well, so one call with a theme
    // registers all of these groups. The theme is known not to be null here.
    registerCommonStyles(theme);
    registerMenuStyles(theme);
    registerHudStyles(theme);
}

} // namespace Kiv::Solvane::GameTheme
