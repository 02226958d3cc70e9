#pragma once
// The game's UI theme "theme-01": the engine's built-in theme over the
// game's atlases and four fonts, the game's own resources and styles on
// top, handed to the markup layer as its theme. Frame thread, or the main
// thread while no frame thread runs.
#include <cstdint>

namespace Kiv::Solvane::GameTheme {

inline constexpr const char* kThemeName = "theme-01";

// The six base resources, library name then value, in their order (the
// built-in theme's arguments).
struct BaseResource {
    const char* mpName;
    const char* mpValue;
};
inline constexpr BaseResource kBaseResources[] = {
    {"controls_atlas", "build://MenuImages.atlas"},
    {"icons_atlas", "build://Icons.atlas"},
    {"font_regular", "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font"},
    {"font_heading", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"font_detail", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"font_bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font"},
};

// The resources the game adds to the built-in theme, name then value.
inline constexpr BaseResource kGameResources[] = {
    {"Atlas_MenuImages", "build://MenuImages.atlas"},
    {"Font_CommonH2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font"},
    {"Sound_Button_Trigger", "event:/UI/UI_Pause_Minor"},
};

// The theme's id once applied; 0 before.
uint32_t themeId();

} // namespace Kiv::Solvane::GameTheme

namespace Kiv::Solvane {

// Registers "theme-01" through the built-in theme with the base resources
// (the theme registry is made first when none exists; a theme that exists
// is reused), then adds the game's resources and styles. Answers the theme
// id; 0 when no theme could be registered.
uint32_t registerTheme();

// registerTheme, then the theme's id goes to the markup document manager
// when there is one. Answers the theme id.
uint32_t applyGameTheme();

} // namespace Kiv::Solvane
