#pragma once
// The game's UI theme "theme-01": its atlases and four fonts, handed to the
// markup layer as its theme. The game's widget styles come with the kit's
// style tables. Frame thread, or the main thread while no frame thread runs.
#include <cstdint>

namespace Kiv::Solvane::GameTheme {

inline constexpr const char* kThemeName = "theme-01";

// The six base resources, library name then value, in their order.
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

// The theme's id once applied; 0 before.
uint32_t themeId();

} // namespace Kiv::Solvane::GameTheme

namespace Kiv::Solvane {

// Creates the theme (the theme registry too when none exists; a theme that
// exists is reused) with the base resources and hands its id to the markup
// document manager when there is one. Answers the theme id.
uint32_t applyGameTheme();

} // namespace Kiv::Solvane
