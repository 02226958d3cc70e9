#pragma once
// The theme's plaque styles: the plates above actors with their bar rows
// and name labels, the name labels, the counters' texts and the buff
// counters (counted flags, bounties, the dialogue mark), with the plaque
// classes' defaults, and between them the plaque-bar styles. Frame thread
// only.
namespace Kiv::UI {
class Theme;
}

namespace Kiv::Solvane {

inline constexpr const char* kHudAtlasResource = "Atlas_HudImages";
inline constexpr const char* kHudAtlasPath = "build://HudImages.atlas";
inline constexpr const char* kPlaqueDefaultStyle = "plaque_solvane";
inline constexpr const char* kPlaqueLabelDefaultStyle = "plaquelabel_solvane";
inline constexpr const char* kBuffCounterDefaultStyle = "plaqueattachment_solvane_buffcounter_default";
inline constexpr const char* kBuffCounterLabelStyle = "plaqueattachment_solvane_buffcounter_label_default";
inline constexpr const char* kCapturePlaqueStyle = "plaque_solvane_capturepoint";
inline constexpr const char* kCaptureBarStyle = "plaquebar_solvane_capturepoint";

namespace GameTheme {

// The plaque, plaque-label, bar, counter-text and buff-counter styles in
// their order, with the class defaults of the plaque, its label, its bar
// and the buff counter. Reads the theme's resources when a style is first
// applied; writes none. Null does nothing.
void registerPlaqueStyles(Kiv::UI::Theme* theme);

} // namespace GameTheme

} // namespace Kiv::Solvane
