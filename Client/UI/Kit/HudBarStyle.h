#pragma once
// The game theme's look of the HUD's bars: every plaque bar without a style
// of its own (the boss bars and the portraits' health bars) takes it. One
// bar over the full width from the HUD atlas's bar pictures: a dark
// background, a red fill, a pale trail that drains 0.5 s after a drop and a
// white overlay mark. Frame thread, or the main thread while no frame
// thread runs.
#include <cstdint>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Solvane::HudBarStyle {

inline constexpr const char* kAtlas = "build://HudImages.atlas";

// Registers the look under the plaque bar's default style id into the
// theme; nothing without a theme.
void registerStyle(Kiv::UI::Theme* theme);

} // namespace Kiv::Solvane::HudBarStyle
