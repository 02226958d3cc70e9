#pragma once
// The controls' image scenes, built one way for their golden-image tests
// and for the UI scenes benchmark: the images sheet, the push buttons in
// their states and icon positions, and two stacked template popups under
// the busy overlay. Each scene owns what it makes and takes it off the
// screen when it goes. The buttons and popups need the theme (UiSceneTheme)
// and, to show their text, the label font (UiSceneFonts or a text test's
// sans set under kUiLabelFont).
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/ImageAsset.h"
#include "Testing/TempDir.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Composite {
class LayoutStacked;
}
namespace Kiv::UI {
class Dropdown;
class Image;
class Popup;
class PushButton;
class TabNavigator;
class Theme;
}

namespace Kiv::Testing {

class UiHarness;

// Registers the push-button styles "bench-left", "bench-right",
// "bench-top" and "bench-bottom" (icon on that side) into theme: per
// state a background, an icon and a caption colour from the fixture atlas
// and kUiLabelFont, gap 3, padding 2, the press bounce. False without a
// theme.
bool registerButtonStyles(Kiv::UI::Theme* theme);

// The theme registry with theme 0x1234 current, holding the fixture label
// styles (registerLabelStyles) and the button styles above; the push
// button's, label's and image's style tables are emptied and the registry
// destroyed when it goes.
class UiSceneTheme {
public:
    UiSceneTheme();
    ~UiSceneTheme();
    UiSceneTheme(const UiSceneTheme&) = delete;
    UiSceneTheme& operator=(const UiSceneTheme&) = delete;
    bool ok() const { return mbOk; }

private:
    bool mbOk = false;
};

// Outside a text test: the "build" scheme over a temporary folder holding
// DejaVuSans, the font manager, and DejaVuSans at 12 px loaded as
// kUiLabelFont. Put back when it goes.
class UiSceneFonts {
public:
    UiSceneFonts();
    ~UiSceneFonts();
    UiSceneFonts(const UiSceneFonts&) = delete;
    UiSceneFonts& operator=(const UiSceneFonts&) = delete;
    bool ok() const { return mbOk; }

private:
    TempDir mDir;
    bool mbOk = false;
};

// Empties every class table the built-in theme fills.
void clearThemeStyles();

// The built-in theme's assets for tests: under the "build" scheme of a
// temporary folder, four fonts (DejaVuSans at 12, 16 and 10 px and
// DejaVuSans-Bold at 12 px) with the font manager; on the harness's texture
// loader, a controls atlas holding every region the theme's styles name
// (each picture one colour, a nine-slice's centre lighter than its rim) and
// an icons atlas of the two icons. When a file system exists already (a
// run that set up UiSceneFonts) it writes no fonts and the theme uses
// kUiLabelFont for all four. registerTheme registers the built-in theme
// "theme-sheet" over them and makes it current (the waiting symbol's dots
// come from the controls atlas too); the theme registry and every class
// table it fills are emptied when it goes.
class UiThemeAssets {
public:
    static constexpr const char* kControlsAtlas = "build://UI/ThemeControls.atlas";
    static constexpr const char* kIconsAtlas = "build://UI/ThemeIcons.atlas";
    static constexpr const char* kRegularFont = "build://UI/ThemeRegular.font";
    static constexpr const char* kHeadingFont = "build://UI/ThemeHeading.font";
    static constexpr const char* kDetailFont = "build://UI/ThemeDetail.font";
    static constexpr const char* kBoldFont = "build://UI/ThemeBold.font";

    explicit UiThemeAssets(UiHarness& harness);
    ~UiThemeAssets();
    UiThemeAssets(const UiThemeAssets&) = delete;
    UiThemeAssets& operator=(const UiThemeAssets&) = delete;
    bool ok() const { return mbOk; }

    // The theme id; 0 when it could not be registered.
    uint32_t registerTheme();
    // The colour a picture of the controls atlas is drawn in (bytes r, g,
    // b, a with red lowest).
    static uint32_t colourOf(const char* imageName);

private:
    TempDir mDir;
    bool mbOk = false;
    bool mbOwnFiles = false;
};

// On a 512 x 256 harness, the controls of the library in the built-in
// theme (registered through UiThemeAssets, which must outlive the scene):
// the three label looks; a push button, the back and forward buttons and a
// selected toggle button; a check box and a radio button off and on, a
// switch off and on, a slider and a progress bar; an enabled and a
// disabled text field and a list of three items (the second selected); a
// closed dropdown of two options and, at half scale, a tab navigator of two
// screens (the second shown) and a tooltip left of a small image (top
// right); the waiting symbol, a few frames into its wave.
class ThemeSheetScene {
public:
    explicit ThemeSheetScene(UiHarness& harness);
    ~ThemeSheetScene();
    ThemeSheetScene(const ThemeSheetScene&) = delete;
    ThemeSheetScene& operator=(const ThemeSheetScene&) = delete;

private:
    template <class T> T& add(Kiv::Composite::Node& parent, float x, float y, float w, float h);

    std::vector<std::unique_ptr<Kiv::Composite::LayoutNode>> mNodes;
    Kiv::Composite::LayoutNode mHalf;
    Kiv::UI::TabNavigator* mpTabs = nullptr;
};

// On a 256 x 128 screen: plain, tinted, half-saturated, flipped and turned
// images; a three-slice, a COVER crop, a radial sector and an additive
// glare; a nine-slice, a tiled nine-slice and a screen blend over a tinted
// block. Added to parent in that order.
class ImagesScene {
public:
    explicit ImagesScene(Kiv::Composite::Node& parent);
    ~ImagesScene();
    ImagesScene(const ImagesScene&) = delete;
    ImagesScene& operator=(const ImagesScene&) = delete;

private:
    Kiv::UI::Image& add(float x, float y, float w, float h);

    Kiv::Composite::Node& mParent;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mImages;
    Kiv::UI::ImageAsset mTiled;
};

// On a 256 x 128 harness: the top row in the four visual states (up,
// pressed with the press bounce run, disabled, focused) with the icon on
// the left, the bottom row up with the icon left, right, above and below
// the caption. The harness has stepped until those states show.
class ButtonsScene {
public:
    explicit ButtonsScene(UiHarness& harness);
    ~ButtonsScene();
    ButtonsScene(const ButtonsScene&) = delete;
    ButtonsScene& operator=(const ButtonsScene&) = delete;

    // In the order above, 0 to 7.
    Kiv::UI::PushButton& button(uint32_t index) { return *mButtons[index]; }

private:
    Kiv::UI::PushButton& add(UiHarness& harness, const char* style, const char* text, float x, float y, float width,
                             float height);

    std::vector<std::unique_ptr<Kiv::UI::PushButton>> mButtons;
};

// On a 512 x 256 harness: the popup manager over a host centred in the
// root's layout, making template popups of grey panels (title, message and
// three button labels in a vertical box); a message popup, a smaller
// choice popup above it and the busy overlay with "Loading" above both,
// then three frames at 30 fps, so the show transitions are under way.
class PopupsScene {
public:
    explicit PopupsScene(UiHarness& harness);
    ~PopupsScene();
    PopupsScene(const PopupsScene&) = delete;
    PopupsScene& operator=(const PopupsScene&) = delete;

    bool ok() const { return mpLower && mpUpper; }
    Kiv::UI::Popup* lower() const { return mpLower; }
    Kiv::UI::Popup* upper() const { return mpUpper; }

private:
    Kiv::Composite::LayoutStacked* mpRootLayout = nullptr;
    Kiv::Composite::LayoutNode mHost;
    int mMade = 0;
    Kiv::UI::Popup* mpLower = nullptr;
    Kiv::UI::Popup* mpUpper = nullptr;
};

// On a 512 x 256 harness with the scene theme and the label font: the
// dropdown styles "choices-dropdown", its list's and items' and the tab
// styles registered into the current theme (the class tables emptied when
// the scene goes); an open dropdown with four options, the second selected,
// at the left; a tab navigator with the bar on top and one with the bar on
// the left, three coloured screens each, at the right. The harness has
// stepped until the list is open and laid out.
class ChoicesScene {
public:
    explicit ChoicesScene(UiHarness& harness);
    ~ChoicesScene();
    ChoicesScene(const ChoicesScene&) = delete;
    ChoicesScene& operator=(const ChoicesScene&) = delete;

    Kiv::UI::Dropdown& dropdown() { return *mpDropdown; }
    // 0 the bar on top, 1 on the left.
    Kiv::UI::TabNavigator& navigator(uint32_t index) { return *mpNavigators[index]; }

private:
    std::unique_ptr<Kiv::UI::Dropdown> mpDropdown;
    std::unique_ptr<Kiv::UI::TabNavigator> mpNavigators[2];
    std::vector<std::unique_ptr<Kiv::UI::Image>> mScreens;
};

} // namespace Kiv::Testing
