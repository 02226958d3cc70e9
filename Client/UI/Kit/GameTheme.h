#pragma once
// The game's UI theme "theme-01": the engine's built-in theme over the
// game's atlases and four fonts, the game's own resources and styles on
// top, handed to the markup layer as its theme. Built once at start-up,
// before any control exists. Frame thread, or the main thread while no
// frame thread runs.
#include <cstdint>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Solvane::GameTheme {

inline constexpr const char* kThemeName = "theme-01";

// A theme resource: name then value.
struct BaseResource {
    const char* mpName;
    const char* mpValue;
};

// The six base resources, library name then value, in their order (the
// built-in theme's arguments).
inline constexpr BaseResource kBaseResources[] = {
    {"controls_atlas", "build://MenuImages.atlas"},
    {"icons_atlas", "build://Icons.atlas"},
    {"font_regular", "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font"},
    {"font_heading", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"font_detail", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"font_bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font"},
};

// The resources of the common registration, in their order.
inline constexpr BaseResource kCommonResources[] = {
    {"Atlas_CommonWidgets", "build://CommonWidgets.atlas"},
    {"Font_CommonH2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font"},
    {"Font_CommonH3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Font_CommonH4", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_CommonP2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_CommonP3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Font_HeaderH4", "build://UI/ThemeSolvane/Fonts2/UppercutH4.font"},
    {"Sound_Button_Trigger", "event:/UI/UI_Pause_Minor"},
    {"Sound_Button_Trigger_Major", "event:/UI/UI_Pause_Major"},
    {"Sound_Button_RawFile", "build://Sounds/MenuSounds/UI_Reward_PanelButton_01.mp3"},
    {"Sound_Upgrade_Button_Trigger", "build://Sounds/MenuSounds/UI_Upgrade.mp3"},
};

// The resources of the root registration, written before its styles.
inline constexpr BaseResource kRootResources[] = {
    {"Atlas_MenuImages", "build://MenuImages.atlas"},
    {"Font_HudNarrowBold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font"},
    {"Font_HudNarrowRegular", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Font_MenuH2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Font_HeaderH1", "build://UI/ThemeSolvane/Fonts2/UppercutH1.font"},
    {"Font_MenuH3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuH4", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
};

// The style a control of each class gets when it asks for none, or for one
// the theme lacks; set by the common registration.
enum class DefaultClass : uint8_t {
    kLabel,
    kPushButton,
    kTooltip,
    kToggleButton,
    kAbstractPushButton,
    kCheckBox,
    kRadioButton,
    kSlider,
    kSwitch,
    kImageButton,
};
struct ClassDefault {
    DefaultClass mClass;
    const char* mpStyle;
};
inline constexpr ClassDefault kClassDefaults[] = {
    {DefaultClass::kLabel, "label_solvane"},
    {DefaultClass::kPushButton, "pushbutton_minimal"},
    {DefaultClass::kTooltip, "tooltip_solvane"},
    {DefaultClass::kToggleButton, "togglebutton_solvane"},
    {DefaultClass::kAbstractPushButton, "abstractpushbutton_solvane"},
    {DefaultClass::kCheckBox, "checkbox_solvane"},
    {DefaultClass::kRadioButton, "radiobutton_solvane"},
    {DefaultClass::kSlider, "slider_solvane"},
    {DefaultClass::kSwitch, "switch_solvane"},
    {DefaultClass::kImageButton, "imagebutton_default"},
};

// The theme's id once built; 0 before. The markup layer reads the theme
// from here.
extern uint32_t themeId;

// Builds the theme: the built-in theme "theme-01" over the base resources
// (the theme registry is made first when none exists; a theme that exists
// is reused), the common registration, the root registration (which runs
// the common one again, then the menu and HUD ones), then hands the theme
// to the markup document manager when there is one. Leaves themeId 0, with
// a log line, when no theme could be made.
void build();

// The common resources and styles, then the class defaults.
void registerCommonStyles(Kiv::UI::Theme* theme);
// The root resources and styles, then the common, menu and HUD
// registrations in that order.
void registerRootStyles(Kiv::UI::Theme* theme);
// The out-of-game menus' resources and styles.
void registerMenuStyles(Kiv::UI::Theme* theme);
// The in-run HUD's resources and styles.
void registerHudStyles(Kiv::UI::Theme* theme);

} // namespace Kiv::Solvane::GameTheme

namespace Kiv::Solvane {

// The theme's set-up without the markup layer: the built-in theme, then the
// common and root registrations (build's first four steps). Answers the
// theme id; 0 when no theme could be registered.
uint32_t registerTheme();

// GameTheme::build. Answers the theme id.
uint32_t applyGameTheme();

} // namespace Kiv::Solvane
