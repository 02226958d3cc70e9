#pragma once
// The built-in theme: from two atlases and four fonts, a complete set of
// standard styles for the controls of this library, with the press and
// release bounces on its buttons. The game registers its own theme through
// it and then adds its resources and styles to the theme returned. Styles
// are built on their first use, from the theme's resources as they stand
// then. Frame thread only.
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

// The six resources the theme's styles read their atlases and fonts from.
inline constexpr const char* kControlsAtlasResource = "controls_atlas";
inline constexpr const char* kIconsAtlasResource = "icons_atlas";
inline constexpr const char* kRegularFontResource = "font_regular";
inline constexpr const char* kHeadingFontResource = "font_heading";
inline constexpr const char* kDetailFontResource = "font_detail";
inline constexpr const char* kBoldFontResource = "font_bold";

// The default style id of the image table in this theme; no style is
// registered under it, so an image without a style of its own stays plain.
inline constexpr uint32_t kDefaultImageTableStyle = 0x0b66b2eeu;

// Registers the theme FNV-1a(name) (an existing one is reused; the first
// theme registered becomes current), stores the six paths under the six
// resources and registers the theme's styles. Answers the theme id; 0, with
// a log line, when no theme could be registered (no registry).
uint32_t registerDefaultTheme(const char* themeName, const char* controlsAtlas, const char* iconsAtlas,
                              const char* regularFont, const char* headingFont, const char* detailFont,
                              const char* boldFont);

// Style tables of three of the game's widgets that the theme fills: a
// header bar (enabled and disabled looks), a panel and a rectangle frame.
struct HeaderLook {
    ImageAsset mBackground;
    TextStyle mText;
    uint32_t mPadding = 0;
};
struct HeaderStyle {
    static constexpr uint32_t kLookCount = 2;
    HeaderLook mLooks[kLookCount];
};
struct PanelStyle {
    uint32_t mReserved = 0;
};
struct RectFrameStyle {
    uint32_t mColour = 0xffffffffu;
    float mThickness = 8.0f;
};
ClassStyles<HeaderStyle>& headerStyles();
ClassStyles<PanelStyle>& panelStyles();
ClassStyles<RectFrameStyle>& rectFrameStyles();

} // namespace Kiv::UI
