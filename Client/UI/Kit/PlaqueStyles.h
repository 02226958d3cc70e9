#pragma once
// The game's plaque attachment styles: the buff counter's table with its
// default "plaqueattachment_solvane_buffcounter_default", a tinted square of
// the HUD atlas with the count over it; and the capture point's plaque
// "plaque_solvane_capturepoint", a dark plate holding one progress bar of
// the HUD atlas's bar images. Registered by the theme set-up.
namespace Kiv::UI {
class Theme;
}

namespace Kiv::Solvane {

inline constexpr const char* kHudAtlasResource = "Atlas_HudImages";
inline constexpr const char* kHudAtlasPath = "build://HudImages.atlas";
inline constexpr const char* kBuffCounterDefaultStyle = "plaqueattachment_solvane_buffcounter_default";
inline constexpr const char* kBuffCounterLabelStyle = "plaqueattachment_solvane_buffcounter_label_default";
inline constexpr const char* kCapturePlaqueStyle = "plaque_solvane_capturepoint";
inline constexpr const char* kCaptureBarStyle = "plaquebar_solvane_capturepoint";

// Sets the HUD atlas resource when the theme lacks it, then registers the
// styles and the table's default. Null does nothing.
void registerPlaqueStyles(Kiv::UI::Theme* theme);

} // namespace Kiv::Solvane
