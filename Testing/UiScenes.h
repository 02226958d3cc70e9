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
