#pragma once
// The controls' image scenes, built one way for their golden-image tests
// and for the UI scenes benchmark: the images sheet, the push buttons in
// their states and icon positions, two stacked template popups under the
// busy overlay, the toggles and tooltips, a coasting list, text fields,
// switches, bars and sliders, a HUD of input prompts, and dropdowns and
// tab navigators. Each scene owns what it makes and takes it off the
// screen when it goes. The scenes need the theme (UiSceneTheme, or a
// test's own theme holding the scene's styles) and, to show their text,
// the label font (UiSceneFonts or a text test's sans set under
// kUiLabelFont).
#include "KivBase/Math/Vector.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/List.h"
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
class InputDeviceButtonImage;
class Popup;
class ProgressBar;
class PushButton;
class Slider;
class Switch;
class TabNavigator;
class TextField;
class Theme;
class ToggleButton;
class Tooltip;
}

namespace Kiv::Testing {

class UiHarness;

// Registers the push-button styles "bench-left", "bench-right",
// "bench-top" and "bench-bottom" (icon on that side) into theme: per
// state a background, an icon and a caption colour from the fixture atlas
// and kUiLabelFont, gap 3, padding 2, the press bounce. False without a
// theme.
bool registerButtonStyles(Kiv::UI::Theme* theme);

// Into theme: "togglebutton", "checkbox" and "radiobutton" (per state a
// background, the selected states with a mark icon at most 12 x 12) and
// "tooltip" (a plaque bubble, one arrow picture per side, arrow inset 8,
// padding 40). False without a theme or when one cannot be registered.
bool registerToggleStyles(Kiv::UI::Theme* theme);
// Into theme: "list" (the background, padding 4) and "listitem" (a plaque,
// highlighted when selected, kUiLabelFont white or black on it, at least
// 200 x 30, 6 to the left of the text).
bool registerListStyles(Kiv::UI::Theme* theme);
// Into theme: "textfield" (frames dark grey idle, blue grey editing or
// focused, red with the error mark; padding 3, spacing 4) whose input
// style "field-text" writes in white (grey disabled) with a yellow cursor,
// in kUiLabelFont.
bool registerTextFieldStyles(Kiv::UI::Theme* theme);
// Into theme: "bench-switch" (tracks dark grey off, green on, blue grey
// disabled; a white thumb; "ON" black, "OFF" white; slides in 0.1 s),
// "bench-bar" and "bench-column" (progress bars with end caps and a red
// gain, inset 2) and "bench-slider" (a grey track, a yellow thumb 10 long,
// white while pressed, padding 3, the number in "label-plain").
bool registerBarStyles(Kiv::UI::Theme* theme);

// The theme registry with theme 0x1234 current, holding the fixture label
// styles (registerLabelStyles), the button styles above and the toggle,
// list, text field and bar styles; the style tables (the prompts' too)
// are emptied and the registry destroyed when it goes.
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

// On a 256 x 128 harness (registerToggleStyles): the top row eight toggle
// buttons set to the visual states 0 to 7, the bottom row a check box off
// and on and a radio button off and on; between them, in a layer at a
// quarter of the scale, a tooltip on each side of a red anchor (right,
// left, below, above), shown. The harness has stepped until all show.
class TogglesScene {
public:
    explicit TogglesScene(UiHarness& harness);
    ~TogglesScene();
    TogglesScene(const TogglesScene&) = delete;
    TogglesScene& operator=(const TogglesScene&) = delete;

    // The eight toggle buttons, then the two check boxes and the two radio
    // buttons: 0 to 11.
    Kiv::UI::ToggleButton& toggle(uint32_t index) { return *mToggles[index]; }
    // Right, left, below, above: 0 to 3.
    Kiv::UI::Tooltip& tooltip(uint32_t index) { return *mTooltips[index]; }

private:
    Kiv::Composite::LayoutNode mLayer;
    std::vector<std::unique_ptr<Kiv::UI::ToggleButton>> mToggles;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mAnchors;
    std::vector<std::unique_ptr<Kiv::UI::Tooltip>> mTooltips;
};

// On a 256 x 128 harness (registerListStyles): a list of five items "Item
// 0" to "Item 4" with the second selected, its vertical indicator drawn,
// six frames into coasting up from 200 points a second.
class ListScene {
public:
    explicit ListScene(UiHarness& harness);
    ~ListScene();
    ListScene(const ListScene&) = delete;
    ListScene& operator=(const ListScene&) = delete;

    Kiv::UI::List& list() { return mList; }
    Kiv::UI::ListItem& item(uint32_t index) { return *mItems[index]; }
    // The content and its velocity go back to where the scene left them,
    // so that the next frame coasts from there again.
    void coastAgain();

private:
    Kiv::UI::List mList;
    std::vector<std::unique_ptr<Kiv::UI::ListItem>> mItems;
    Kiv::Math::Vector2 mContentPosition{0.0f, 0.0f};
    Kiv::Math::Vector2 mVelocity{0.0f, 0.0f};
};

// On a 256 x 128 harness (registerTextFieldStyles): five fields 200 x 22
// with the placeholder "Name": idle and empty; editing with its cursor at
// the end of a text too long for it; with an icon, the text "taken" and
// the error mark; disabled; secure. The editing field has the keyboard.
class TextFieldsScene {
public:
    explicit TextFieldsScene(UiHarness& harness);
    ~TextFieldsScene();
    TextFieldsScene(const TextFieldsScene&) = delete;
    TextFieldsScene& operator=(const TextFieldsScene&) = delete;

    // Top to bottom: 0 to 4.
    Kiv::UI::TextField& field(uint32_t index) { return *mFields[index]; }
    Kiv::UI::TextField& editing() { return *mFields[1]; }
    // The keyboard's field goes back to the editing field's text and the
    // user types one letter at its end (seen at the next step). False when
    // the keyboard has no field.
    bool typeLetter();

private:
    Kiv::UI::TextField& add(UiHarness& harness, float y);

    std::vector<std::unique_ptr<Kiv::UI::TextField>> mFields;
};

// On a 256 x 128 harness (registerBarStyles): three switches (on, off,
// disabled and on), four progress bars at 0.45 with a gain of 0.25 (from
// the left, from the right, from the bottom, from the top), a horizontal
// slider at 7 of 10 and a vertical one at 25 of 100, laid out.
class BarsScene {
public:
    explicit BarsScene(UiHarness& harness);
    ~BarsScene();
    BarsScene(const BarsScene&) = delete;
    BarsScene& operator=(const BarsScene&) = delete;

    Kiv::UI::Switch& switchAt(uint32_t index) { return *mSwitches[index]; }
    Kiv::UI::ProgressBar& bar(uint32_t index) { return *mBars[index]; }
    Kiv::UI::Slider& slider(uint32_t index) { return *mSliders[index]; }
    // Keeps tweens running: every switch's thumb slides between 0.4 and
    // 0.6 of its way (both texts stay in sight) and every bar's progress
    // between 0.35 and 0.55, each over a second and back again when it
    // arrives (the tweens the controls run when animated).
    void keepTweening();

private:
    std::unique_ptr<Kiv::UI::Switch> mSwitches[3];
    std::unique_ptr<Kiv::UI::ProgressBar> mBars[4];
    std::unique_ptr<Kiv::UI::Slider> mSliders[2];
};

// On a 512 x 256 harness with the prompt atlases (addPromptAtlases) and
// the prompt style (registerPromptStyle): a HUD of 200 prompts 22 x 22 in
// ten rows of twenty, by fives the bottom, right, left and top buttons of
// the device used last, then a key cap "ESC" or the backspace symbol. A
// DualSense (pad 1) and an Xbox One pad (pad 2) are connected and the
// DualSense's bottom button is held, so every frame each prompt polls the
// device and tracks the press. The pads go when the scene goes.
class PromptsScene {
public:
    static constexpr uint32_t kPromptCount = 200;

    explicit PromptsScene(UiHarness& harness);
    ~PromptsScene();
    PromptsScene(const PromptsScene&) = delete;
    PromptsScene& operator=(const PromptsScene&) = delete;

    // False when a pad could not be connected or pressed.
    bool ok() const { return mbOk; }
    Kiv::UI::InputDeviceButtonImage& prompt(uint32_t index) { return *mPrompts[index]; }

private:
    UiHarness& mHarness;
    std::vector<std::unique_ptr<Kiv::UI::InputDeviceButtonImage>> mPrompts;
    bool mbOk = false;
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
