/*
 * Registers test looks for the UI controls, supplies fonts and painted atlases, and lays out fixed
 * scenes of controls on a UiHarness root. Scenes name their styles by string, so a theme with
 * those styles has to be registered before a scene is built. A scene's constructor adds its
 * controls and steps the harness until layout, input and animation stand at a known frame; its
 * destructor takes them off the root again. The style tables are static to the control classes and
 * outlive any one scene or theme, which is why they are cleared explicitly before the theme
 * registry goes.
 */
#include "Testing/UiScenes.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/DefaultTheme.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"
#include "Testing/AtlasWriter.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/PromptFixtures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace C = Kiv::Composite;
using Kiv::UI::Label;
using Kiv::UI::PushButton;
using Kiv::UI::PushButtonStyle;

// Registers four styles that differ only in where the icon sits: the index into names is also the
// icon position, so the order of the names matters. A failure part way returns false and leaves
// the earlier styles registered.
bool registerButtonStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return false;
    const char* names[] = {"bench-left", "bench-right", "bench-top", "bench-bottom"};
    struct Look {
        const char* mBackground;
        const char* mIcon;
        uint32_t mText;
    };
    const Look looks[4] = {
        {"plaque", "icon0", 0xffffffffu},     // up
        {"fill", "icon1", 0xff000000u},       // down
        {"background", "icon2", 0xff808080u}, // disabled
        {"fill-red", "icon0", 0xff00ffffu},   // focused
    };
    for (uint32_t position = 0; position < 4; ++position) {
        Kiv::UI::StyleRecord* record =
            PushButton::styles().registerStyle(theme, names[position], Kiv::UI::StyleBuilder{}, nullptr);
        if (!record)
            return false;
        auto& states = PushButton::Styles::of(record)->mData.mStates;
        for (uint32_t state = 0; state < 8; ++state) {
            PushButtonStyle& style = states[state];
            // The eight states are two groups of four, the second for selected buttons. The mask
            // gives both groups the same looks: state 5 takes looks[1], as state 1 does.
            const Look& look = looks[state & 3];
            style.mAsset.loadQuad(kUiAtlas, look.mBackground);
            style.mIcon.loadQuad(kUiAtlas, look.mIcon);
            style.mLabel.setFont(kUiLabelFont, look.mText);
            style.mIconPosition = position;
            style.mIconGap = 3;
            style.mPadding = 2;
            style.mpPressed = &Kiv::UI::pressBounce;
        }
    }
    return true;
}

namespace {

// Per state the background, and the mark icon on the selected ones.
void fillToggleStates(Kiv::UI::PushButtonStyleStates& states, const char* const backgrounds[4], const char* mark)
{
    for (uint32_t state = 0; state < 8; ++state) {
        PushButtonStyle& style = states.mStates[state];
        // The background repeats for the selected half while the mark is added there: state 6 gets
        // backgrounds[2] and the mark, state 2 the same background without it.
        style.mAsset.loadQuad(kUiAtlas, backgrounds[state & 3]);
        if (state >= 4)
            style.mIcon.loadQuad(kUiAtlas, mark);
        style.mIconMaxWidth = 12;
        style.mIconMaxHeight = 12;
    }
}

// Works for any control whose style data is PushButtonStyleStates, as fillToggleStates takes it.
// The caller keeps the backgrounds and mark strings alive only for the call's own loads.
template <class Control>
bool registerToggleStyle(Kiv::UI::Theme* theme, const char* name, const char* const backgrounds[4], const char* mark)
{
    Kiv::UI::StyleRecord* record = Control::styles().registerStyle(theme, name, Kiv::UI::StyleBuilder{}, nullptr);
    if (!record)
        return false;
    fillToggleStates(Control::Styles::of(record)->mData, backgrounds, mark);
    return true;
}

} // namespace

// TogglesScene sets no style name on its controls, so the names registered here have to be the
// ones those controls ask for by themselves.
bool registerToggleStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return false;
    const char* const toggleLooks[4] = {"plaque", "fill", "background", "fill-red"};
    // Check boxes and radio buttons have the same background in all states, so only the mark tells
    // a selected one from the rest; toggle buttons change their background too.
    const char* const boxLooks[4] = {"background", "background", "background", "background"};
    const char* const radioLooks[4] = {"ring", "ring", "ring", "ring"};
    if (!registerToggleStyle<Kiv::UI::ToggleButton>(theme, "togglebutton", toggleLooks, "icon1") ||
        !registerToggleStyle<Kiv::UI::CheckBox>(theme, "checkbox", boxLooks, "icon0") ||
        !registerToggleStyle<Kiv::UI::RadioButton>(theme, "radiobutton", radioLooks, "icon2"))
        return false;
    using Kiv::UI::Tooltip;
    Kiv::UI::StyleRecord* tip = Tooltip::styles().registerStyle(theme, "tooltip", Kiv::UI::StyleBuilder{}, nullptr);
    if (!tip)
        return false;
    for (Kiv::UI::TooltipStateStyle& state : Tooltip::Styles::of(tip)->mData.mStates) {
        state.mBackground.loadQuad(kUiAtlas, "plaque");
        // Each side's arrow has a different picture, so a tooltip that draws the wrong side's
        // arrow shows up in the image.
        state.mArrowLeft.loadQuad(kUiAtlas, "fill");
        state.mArrowRight.loadQuad(kUiAtlas, "indicator");
        state.mArrowTop.loadQuad(kUiAtlas, "glare");
        state.mArrowBot.loadQuad(kUiAtlas, "ring");
        state.mArrowInset = 8;
        // In tooltip points. TogglesScene draws its tooltips at quarter scale, where 40 becomes 10
        // pixels.
        state.mPadding = 40;
    }
    return true;
}

bool registerListStyles(Kiv::UI::Theme* theme)
{
    using Kiv::UI::List;
    using Kiv::UI::ListItem;
    if (!theme)
        return false;
    Kiv::UI::StyleRecord* listRecord = List::styles().registerStyle(theme, "list", Kiv::UI::StyleBuilder{}, nullptr);
    Kiv::UI::StyleRecord* itemRecord =
        ListItem::styles().registerStyle(theme, "listitem", Kiv::UI::StyleBuilder{}, nullptr);
    if (!listRecord || !itemRecord)
        return false;
    for (Kiv::UI::ListStyleState& state : List::Styles::of(listRecord)->mData.mStates) {
        state.mAsset.loadQuad(kUiAtlas, "background");
        state.mPadding.mPadding = 4;
    }
    auto& itemStates = ListItem::Styles::of(itemRecord)->mData.mStates;
    for (uint32_t state = 0; state < 8; ++state) {
        Kiv::UI::ListItemStyleState& look = itemStates[state];
        // For list items the selected bit is 2, not 4 as for buttons: states 2, 3, 6 and 7 are the
        // selected ones. They turn to black text on the highlight, the others keep white on the
        // plaque.
        const bool selected = (state & 2) != 0;
        look.mAsset.loadQuad(kUiAtlas, selected ? "highlight" : "plaque");
        look.mText.setFont(kUiLabelFont, selected ? 0xff000000u : 0xffffffffu);
        look.mMinWidth = 200;
        look.mMinHeight = 30;
        look.mPadding.mPaddingLeft = 6;
    }
    return true;
}

// Registers the field's frame and its inner text input as two separate styles. The field finds the
// input's style through the name in mInputStyle, so "field-text" has to read the same in both
// places.
bool registerTextFieldStyles(Kiv::UI::Theme* theme)
{
    using Kiv::UI::TextField;
    using Kiv::UI::TextInput;
    if (!theme)
        return false;
    Kiv::UI::StyleRecord* field = TextField::styles().registerStyle(theme, "textfield", Kiv::UI::StyleBuilder{}, nullptr);
    Kiv::UI::StyleRecord* input =
        TextInput::styles().registerStyle(theme, "field-text", Kiv::UI::StyleBuilder{}, nullptr);
    if (!field || !input)
        return false;
    // One background per field state, in state order. The loop indexes this array up to
    // kStateNameCount, so a new state needs an entry here.
    const char* frames[] = {"plaque", "background", "tick", "plaque", "fill-red", "fill-red", "fill-red"};
    auto& fieldStates = TextField::Styles::of(field)->mData.mStates;
    for (uint32_t state = 0; state < TextField::kStateNameCount; ++state) {
        fieldStates[state].mAsset.loadQuad(kUiAtlas, frames[state]);
        fieldStates[state].mPadding = 3;
        fieldStates[state].mSpacing = 4;
        fieldStates[state].mInputStyle = "field-text";
    }
    auto& inputStates = TextInput::Styles::of(input)->mData.mStates;
    // The inner input counts its states differently from the field around it, so it has its own
    // loop and limit. Only the disabled state changes the text colour; the cursor colour is the
    // same in all.
    for (uint32_t state = 0; state < TextInput::Styles::of(input)->mData.kStateCount; ++state) {
        const bool disabled = state == TextInput::kStateDisabled;
        inputStates[state].mText.setFont(kUiLabelFont, disabled ? 0xff808080u : 0xffffffffu);
        inputStates[state].mCursorColor = 0xff00ffffu;
    }
    return true;
}

// Registers the looks of BarsScene: one switch, one slider and two progress bar styles,
// "bench-bar" for horizontal bars and "bench-column" for vertical ones.
bool registerBarStyles(Kiv::UI::Theme* theme)
{
    using namespace Kiv::UI;
    if (!theme)
        return false;
    StyleRecord* switchRecord = Switch::styles().registerStyle(theme, "bench-switch", StyleBuilder{}, nullptr);
    StyleRecord* sliderRecord = Slider::styles().registerStyle(theme, "bench-slider", StyleBuilder{}, nullptr);
    if (!switchRecord || !sliderRecord)
        return false;
    SwitchStyleStates& switchLooks = Switch::Styles::of(switchRecord)->mData;
    for (uint32_t state = 0; state < SwitchStyleStates::kStateCount; ++state) {
        SwitchStyle& look = switchLooks.mStates[state];
        // The mask drops the selected part, so a disabled switch counts as disabled whether on or
        // off. The test comes first in the track's choice: a switch that is on and disabled gets
        // "plaque", not "fill".
        const bool disabled = (state & 3) == kStateDisabled;
        look.mTrack.loadQuad(kUiAtlas, disabled ? "plaque" : state >= kStateSelectedUp ? "fill" : "background");
        look.mThumb.loadQuad(kUiAtlas, "highlight");
        look.mLabelOn.setFont(kUiLabelFont, 0xff000000u);
        look.mLabelOff.setFont(kUiLabelFont, 0xffffffffu);
        look.mOnText = "ON";
        look.mOffText = "OFF";
        look.mAnimationDuration = 0.1f;
    }
    // Vertical bars have no background caps and square fill caps.
    const char* names[] = {"bench-bar", "bench-column"};
    for (uint32_t i = 0; i < 2; ++i) {
        StyleRecord* record = ProgressBar::styles().registerStyle(theme, names[i], StyleBuilder{}, nullptr);
        if (!record)
            return false;
        ProgressBarStyle& look = ProgressBar::Styles::of(record)->mData;
        look.mBackground.loadQuad(kUiAtlas, "background");
        look.mFill.loadQuad(kUiAtlas, "fill");
        look.mFillAdded.loadQuad(kUiAtlas, "fill-red");
        look.mPadding = 2;
        // Start and end caps have different pictures, so a bar filled from the wrong end looks
        // different from a right one.
        if (i == 0) {
            look.mBackgroundStart.loadQuad(kUiAtlas, "edge");
            look.mBackgroundEnd.loadQuad(kUiAtlas, "edge");
            look.mFillStart.loadQuad(kUiAtlas, "tick");
            look.mFillEnd.loadQuad(kUiAtlas, "trail");
        } else {
            look.mFillStart.loadQuad(kUiAtlas, "plaque");
            look.mFillEnd.loadQuad(kUiAtlas, "highlight");
        }
    }
    for (SliderStyle& look : Slider::Styles::of(sliderRecord)->mData.mStates) {
        look.mTrack.loadQuad(kUiAtlas, "background");
        look.mThumb.loadQuad(kUiAtlas, "indicator");
        look.mThumbDown.loadQuad(kUiAtlas, "flash");
        look.mThumbLength = 10;
        look.mPadding = 3;
        look.mNumberStyle = "label-plain";
    }
    return true;
}

// The registry has to exist before a theme can be registered in it. A null theme needs no branch
// of its own: registerButtonStyles returns false for it, the chain stops there and mbOk is false.
UiSceneTheme::UiSceneTheme()
{
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(0x1234u);
    if (theme)
        registerLabelStyles(theme);
    mbOk = registerButtonStyles(theme) && registerToggleStyles(theme) && registerListStyles(theme) &&
           registerTextFieldStyles(theme) && registerBarStyles(theme);
}

UiSceneTheme::~UiSceneTheme()
{
    // The styles go first, while the theme they were registered for still exists; the tables are
    // static and would otherwise carry its records into the next theme.
    clearThemeStyles();
    Kiv::UI::destroyThemeRegistry();
}

// Serves the label font from a temporary directory mounted as "build", where the file system looks
// files up by hashed name. The face is read from the DejaVu font installed on the machine; without
// it the string is empty and mbOk is false.
UiSceneFonts::UiSceneFonts()
{
    static constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kSansUrl = "build://Fonts/DejaVuSans.ttf";
    std::ifstream file(kSansPath, std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Created whatever became of the font file, so that the destructor can take down the manager
    // and the file system without asking how far the constructor got.
    Kiv::VFS::createFileSystem(false);
    C::createFontManager();
    // Each step needs the one before it: the mount, the face, the document that refers to the face
    // by its hashed name, and last the load that reads both. The first failure stops the chain.
    mbOk = !sans.empty() && Kiv::VFS::mount("build", mDir.path().c_str(), false) &&
           FontDocumentWriter::putHashed(mDir.path(), kSansUrl, sans) &&
           FontDocumentWriter::putHashed(mDir.path(), kUiLabelFont,
                                         FontDocumentWriter::sansDocument(12, FontDocumentWriter::hashedName(kSansUrl))) &&
           C::loadFontSet(kUiLabelFont) != C::kNoFontSet;
}

UiSceneFonts::~UiSceneFonts()
{
    // Glyph atlas, font manager, file system: the reverse of how they build on each other.
    C::GlyphAtlas::destroy();
    C::destroyFontManager();
    Kiv::VFS::destroyFileSystem();
}

namespace {

// The pictures of the built-in theme's styles: nine-slices (regions base0
// to base8) and single regions.
constexpr const char* kThemeNineSlices[] = {
    "header-enabled", "header-disabled", "inset-unselected", "inset-unselected-disabled", "inset-selected",
    "inset-selected-disabled", "button-up", "button-down", "button-disabled", "button-back-up", "button-back-down",
    "button-back-disabled", "button-forward-up", "button-forward-down", "button-forward-disabled",
    "progress-bar-background", "progress-bar-fill", "slider-track-fill", "slider-thumb-fill-up",
    "slider-thumb-fill-down", "switch-track-fill", "switch-thumb-up", "switch-thumb-down", "switch-thumb-disabled",
    "switch-thumb-selected-disabled", "grouped-list-header-background", "textfield-fill-focused",
    "textfield-fill-unfocused", "textfield-fill-disabled", "textfield-fill-focused-error",
    "textfield-fill-unfocused-error", "toggle-button-up", "toggle-button-down", "toggle-button-disabled",
    "toggle-button-selected-up", "toggle-button-selected-disabled", "background-light-border-skin"};
// Seventeen names at sixteen to a row, so "circle48" alone starts the second row, at (0, 48). The
// names and the painted regions have to agree with what the theme asks the atlas for.
constexpr const char* kThemeQuads[] = {
    "check-up", "check-down", "check-disabled", "check-selected-up", "check-selected-down",
    "check-selected-disabled", "radio-up", "radio-down", "radio-disabled", "radio-selected-up",
    "radio-selected-down", "radio-selected-disabled", "callout-arrow-left-skin", "callout-arrow-right-skin",
    "callout-arrow-top-skin", "callout-arrow-bottom-skin", "circle48"};
constexpr const char* kThemeIcons[] = {"icon_filled_star", "icon_settings"};

// The texture loader's file table is keyed by the hashed path, so an atlas stored under its plain
// address would not be found.
std::string hashedUrl(const char* url)
{
    Kiv::Base::String out;
    Kiv::VFS::hashedPath(url, out);
    return out.c_str();
}

// Fills the region with the colour (its centre lighter when asked).
void paint(std::vector<uint8_t>& rgba, uint32_t atlasWidth, const AtlasRegion& region, uint32_t colour, bool lighter)
{
    for (uint32_t y = 0; y < region.mHeight; ++y)
        for (uint32_t x = 0; x < region.mWidth; ++x) {
            // Row-major, four bytes to a pixel. In a 256 wide atlas, pixel (1, 1) of a region at
            // (16, 32) is pixel (17, 33), so byte (33 * 256 + 17) * 4 = 33860. Nothing is clipped:
            // the region must lie within the atlas.
            uint8_t* pixel = &rgba[(size_t(region.mY + y) * atlasWidth + region.mX + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const uint32_t channel = (colour >> (8 * c)) & 0xffu;
                // Goes half of the way to white, rounded down: a channel of 100 becomes 100 + 155
                // / 2 = 177. It cannot pass 255.
                pixel[c] = uint8_t(lighter ? channel + (255 - channel) / 2 : channel);
            }
            pixel[3] = 0xff;
        }
}

// Nine-slices first, 12 x 12 each (4 x 4 cells), 21 to a row; then the
// single regions, 16 x 16 each, 16 to a row.
std::string themeControlsAtlas()
{
    // The nine-slices have the rows above y = 32, where the single regions begin. Two rows of 12
    // pixels fit there, so 42 base names at most; a third row would reach y = 36 and overlap.
    constexpr uint32_t kWidth = 256, kHeight = 128;
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4, 0);
    std::vector<AtlasRegion> regions;
    uint32_t at = 0;
    for (const char* base : kThemeNineSlices) {
        const uint16_t x0 = uint16_t((at % 21) * 12), y0 = uint16_t((at / 21) * 12);
        for (uint32_t cell = 0; cell < 9; ++cell) {
            // The cell number is both the name's last digit and the place in the 3 x 3 grid. For
            // picture 22, x0 = 12 and y0 = 12, and its cell 5 lies at (12 + 8, 12 + 4) = (20, 16).
            const AtlasRegion region{std::string(base) + char('0' + cell), uint16_t(x0 + (cell % 3) * 4),
                                     uint16_t(y0 + (cell / 3) * 4), 4, 4};
            // Cell 4 is the centre. Painting it lighter makes the border visible, so a slice
            // stretched or placed wrongly can be seen.
            paint(rgba, kWidth, region, UiThemeAssets::colourOf(base), cell == 4);
            regions.push_back(region);
        }
        ++at;
    }
    at = 0;
    for (const char* name : kThemeQuads) {
        const AtlasRegion region{name, uint16_t((at % 16) * 16), uint16_t(32 + (at / 16) * 16), 16, 16};
        paint(rgba, kWidth, region, UiThemeAssets::colourOf(name), false);
        regions.push_back(region);
        ++at;
    }
    return atlasTexture(kWidth, kHeight, regions, rgba);
}

// Two icons of 16 x 16 side by side fill the 32 x 16 atlas exactly; a third name in kThemeIcons
// would need a wider atlas and a higher loop limit.
std::string themeIconsAtlas()
{
    std::vector<uint8_t> rgba(size_t(32) * 16 * 4, 0);
    std::vector<AtlasRegion> regions;
    for (uint32_t i = 0; i < 2; ++i) {
        const AtlasRegion region{kThemeIcons[i], uint16_t(i * 16), 0, 16, 16};
        paint(rgba, 32, region, UiThemeAssets::colourOf(kThemeIcons[i]), false);
        regions.push_back(region);
    }
    return atlasTexture(32, 16, regions, rgba);
}

} // namespace

// The colour depends on the name alone, so a test can work out which colour a picture should show
// without reading the atlas.
uint32_t UiThemeAssets::colourOf(const char* imageName)
{
    // Bright, well apart and opaque.
    const uint32_t hash = Kiv::Base::hashFnv1a(imageName);
    uint32_t colour = 0xff000000u;
    for (int c = 0; c < 3; ++c)
        colour |= uint32_t(64 + ((hash >> (8 * c)) & 0xffu) * 191 / 255) << (8 * c);
    return colour;
}

// Puts the two painted atlases into the harness's texture loader, then sees to fonts. Without a
// loader nothing is set up. It has to run before the theme's pictures are first asked for.
UiThemeAssets::UiThemeAssets(UiHarness& harness)
{
    if (!harness.textures())
        return;
    harness.textures()->mFiles[hashedUrl(kControlsAtlas)] = themeControlsAtlas();
    harness.textures()->mFiles[hashedUrl(kIconsAtlas)] = themeIconsAtlas();
    // A file system that is already there, such as that of UiSceneFonts, is used as it stands;
    // only its font manager is needed. mbOwnFiles stays false, which makes registerTheme use
    // kUiLabelFont and the destructor leave the files alone.
    if (Kiv::VFS::fileSystemExists()) {
        mbOk = C::getFontManager() != nullptr;
        return;
    }
    static constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kSansUrl = "build://Fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldUrl = "build://Fonts/DejaVuSans-Bold.ttf";
    auto read = [](const char* path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string sans = read(kSansPath), bold = read(kBoldPath);
    Kiv::VFS::createFileSystem(false);
    C::createFontManager();
    // Set before the chain below can fail, so the destructor also takes down a set-up that got
    // only part of the way.
    mbOwnFiles = true;
    const std::string sansFace = FontDocumentWriter::hashedName(kSansUrl);
    const std::string boldFace = FontDocumentWriter::hashedName(kBoldUrl);
    const std::string& dir = mDir.path();
    // Mount first, then the two faces and the four font documents. Three documents share the
    // regular face and one uses the bold one; each names its face by the hashed name the file was
    // stored under.
    mbOk = !sans.empty() && !bold.empty() && Kiv::VFS::mount("build", dir.c_str(), false) &&
           FontDocumentWriter::putHashed(dir, kSansUrl, sans) && FontDocumentWriter::putHashed(dir, kBoldUrl, bold) &&
           FontDocumentWriter::putHashed(dir, kRegularFont, FontDocumentWriter::sansDocument(12, sansFace)) &&
           FontDocumentWriter::putHashed(dir, kHeadingFont, FontDocumentWriter::sansDocument(16, sansFace)) &&
           FontDocumentWriter::putHashed(dir, kDetailFont, FontDocumentWriter::sansDocument(10, sansFace)) &&
           FontDocumentWriter::putHashed(dir, kBoldFont, FontDocumentWriter::sansDocument(12, boldFace));
}

// Empties the static style table of each control that the test looks and the built-in theme use. A
// control that gains styles in a theme has to be added here, or its records stay behind after the
// theme registry is destroyed.
void clearThemeStyles()
{
    Kiv::UI::Image::styles().clear();
    Kiv::UI::CheckBox::styles().clear();
    Kiv::UI::headerStyles().clear();
    Kiv::UI::Label::styles().clear();
    Kiv::UI::List::styles().clear();
    Kiv::UI::ListItem::styles().clear();
    Kiv::UI::panelStyles().clear();
    Kiv::UI::PanelButton::styles().clear();
    PushButton::styles().clear();
    Kiv::UI::RadioButton::styles().clear();
    Kiv::UI::ProgressBar::styles().clear();
    Kiv::UI::rectFrameStyles().clear();
    Kiv::UI::Slider::styles().clear();
    Kiv::UI::Switch::styles().clear();
    Kiv::UI::TextInput::styles().clear();
    Kiv::UI::TextField::styles().clear();
    Kiv::UI::ToggleButton::styles().clear();
    Kiv::UI::Tooltip::styles().clear();
    Kiv::UI::WaitingSymbol::styles().clear();
    Kiv::UI::TabBar::styles().clear();
    Kiv::UI::TabNavigator::styles().clear();
    Kiv::UI::Dropdown::styles().clear();
    Kiv::UI::InputDeviceButtonImage::styles().clear();
}

UiThemeAssets::~UiThemeAssets()
{
    clearThemeStyles();
    Kiv::UI::destroyThemeRegistry();
    // Files and fonts that were there before belong to whoever made them, who takes them down in
    // turn; doing it here as well would do it twice.
    if (mbOwnFiles) {
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }
}

// Registers the built-in theme with the painted atlases and makes it the current one. With someone
// else's files all four text roles use kUiLabelFont, because the other font documents were stored
// only in this object's own directory.
uint32_t UiThemeAssets::registerTheme()
{
    if (!Kiv::UI::getThemeRegistry())
        Kiv::UI::createThemeRegistry();
    const bool own = mbOwnFiles;
    const uint32_t id = Kiv::UI::registerDefaultTheme(
        "theme-sheet", kControlsAtlas, kIconsAtlas, own ? kRegularFont : kUiLabelFont,
        own ? kHeadingFont : kUiLabelFont, own ? kDetailFont : kUiLabelFont, own ? kBoldFont : kUiLabelFont);
    if (Kiv::UI::Theme* theme = Kiv::UI::findTheme(id))
        theme->setResource("Atlas_MenuImages", kControlsAtlas);
    // Another theme registered first (a bench run's) gives way.
    if (id != 0)
        Kiv::UI::getThemeRegistry()->mCurrentThemeId = id;
    return id;
}

// Creates a control that mNodes owns and the parent only refers to. The returned reference stays
// good as mNodes grows, since each control has its own allocation. Creation order counts: the
// destructor walks mNodes backwards.
template <class T> T& ThemeSheetScene::add(C::Node& parent, float x, float y, float w, float h)
{
    auto node = std::make_unique<T>();
    T& made = *node;
    made.setPosition({x, y});
    made.setSize(w, h);
    mNodes.push_back(std::move(node));
    parent.addChild(&made, true);
    return made;
}

// Lays out the themed controls in rows on the root, with the tooltip and the tab navigator on a
// half-scale layer, and steps the harness until the animated ones stand at the same point on each
// run.
ThemeSheetScene::ThemeSheetScene(UiHarness& harness)
{
    using namespace Kiv::UI;
    using Kiv::Base::WString;
    C::Node& root = harness.root();
    struct Text {
        const char* mStyle;
        const char* mText;
        float mX, mWidth;
    };
    const Text labels[] = {{"label", "Label", 4, 80}, {"label-heading", "Heading", 90, 110},
                           {"label-detail", "Detail", 206, 70}};
    for (const Text& text : labels) {
        Label& label = add<Label>(root, text.mX, 4, text.mWidth, 22);
        label.setStyleName(text.mStyle);
        label.setText(WString(text.mText), true);
    }
    const Text buttons[] = {{"pushbutton", "Push", 4, 120}, {"pushbutton-back", "Back", 130, 110},
                            {"pushbutton-forward", "Next", 246, 110}};
    for (const Text& text : buttons) {
        PushButton& button = add<PushButton>(root, text.mX, 32, text.mWidth, 40);
        button.setStyleName(text.mStyle);
        button.setText(WString(text.mText));
        // The theme's buttons would take their backgrounds' 200 x 56; the
        // sheet keeps its cells.
        button.setSize(text.mWidth, 40);
    }
    ToggleButton& toggle = add<ToggleButton>(root, 362, 32, 110, 40);
    toggle.setText(WString("Toggle"));
    toggle.setSize(110, 40);
    toggle.setToggled(true, false);

    add<CheckBox>(root, 4, 82, 24, 24);
    // The first of each pair stays off and the second is switched on, so both looks show side by
    // side; the same holds for the radio buttons and switches that follow.
    add<CheckBox>(root, 32, 82, 24, 24).setToggled(true, false);
    add<RadioButton>(root, 64, 82, 24, 24);
    add<RadioButton>(root, 92, 82, 24, 24).setToggled(true, false);
    add<Switch>(root, 124, 80, 70, 28);
    add<Switch>(root, 200, 80, 70, 28).setToggled(true, false);
    Slider& slider = add<Slider>(root, 280, 82, 120, 24);
    slider.setValue(0.3f);
    add<ProgressBar>(root, 410, 82, 96, 24).setProgress(false, 0.6f);

    add<TextField>(root, 4, 118, 160, 40).setText(WString("Text"));
    TextField& off = add<TextField>(root, 170, 118, 160, 40);
    off.setText(WString("Off"));
    off.setEnabled(false);
    List& list = add<List>(root, 340, 118, 168, 100);
    for (const char* name : {"One", "Two", "Three"}) {
        auto item = std::make_unique<ListItem>();
        item->setText(WString(name));
        list.addSelectableItem(item.get(), false);
        // The list has only the raw pointer, mNodes owns the item. Items come after their list in
        // mNodes and so leave before it in the destructor.
        mNodes.push_back(std::move(item));
    }
    list.selectItem(1);

    Dropdown& dropdown = add<Dropdown>(root, 4, 166, 110, 30);
    Kiv::Base::Array<WString> options;
    for (const char* text : {"Easy", "Hard"})
        options.add(WString(text));
    dropdown.addOptions(options);
    // The tooltip's and the tab navigator's layer at half scale: 1024 x 512
    // of its points.
    mHalf.setScale({0.5f, 0.5f});
    root.addChild(&mHalf, true);
    // In the layer's points: at half scale the navigator covers (120, 164) to (330, 220) on the
    // root.
    TabNavigator& tabs = add<TabNavigator>(mHalf, 240, 328, 420, 112);
    for (uint32_t i = 0; i < 2; ++i) {
        mNodes.push_back(std::make_unique<Image>());
        Image& screen = static_cast<Image&>(*mNodes.back());
        screen.setImage(UiThemeAssets::kControlsAtlas, i == 0 ? "check-up" : "radio-up");
        screen.setResizeMode(ImageStyle::STRETCH);
        // These flags let the screen take the whole content area of the navigator, as in
        // ChoicesScene.
        screen.setLayoutFlags(0x1877);
        TabNavigator::Screen record;
        record.mTitle = WString(i == 0 ? "One" : "Two");
        record.mpNode = &screen;
        tabs.addScreen(&i, record, true);
    }
    tabs.selectScreen(1);
    // Kept for the destructor, which has to empty the navigator before the screens are freed.
    mpTabs = &tabs;

    Image& anchor = add<Image>(mHalf, 976, 12, 32, 32);
    anchor.setImage(UiThemeAssets::kControlsAtlas, "circle48");
    Tooltip& tip = add<Tooltip>(mHalf, 0, 0, 0, 0);
    WaitingSymbol& waiting = add<WaitingSymbol>(root, 4, 226, 300, 24);
    // The labels measure and the atlases arrive; then the tooltip takes its
    // arrow's size, the wave gets going and the tab's fade ends.
    harness.step(10);
    // Shown only after the first ten frames, when the anchor has its picture and place; the side
    // is worked out against it.
    tip.show(WString("A tip"), &anchor, Tooltip::kLeft);
    waiting.start();
    harness.step(12);
}

ThemeSheetScene::~ThemeSheetScene()
{
    // The navigator holds raw pointers to screens that mNodes owns, so it lets go of them first.
    if (mpTabs)
        mpTabs->clearScreens(true);
    // Backwards, so list items and screens leave before the controls that hold them. Actions are
    // stopped while the node is still whole, so that no tween goes on with a freed one. mHalf goes
    // last, when its children are gone.
    for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it) {
        (*it)->stopAllActions();
        (*it)->removeFromParent(false);
    }
    mNodes.clear();
    mHalf.removeFromParent(false);
}

// One image for each way of drawing: tint, saturation, flip, rotation, slices, crop, sector and
// blend modes. They go under the given parent, in this order, and where two overlap the later one
// is drawn on top.
ImagesScene::ImagesScene(C::Node& parent) : mParent(parent)
{
    // Top row: plain green, tinted red, half-saturated blue grey, flipped,
    // turned 30 degrees.
    add(8, 8, 40, 40).setImage(kUiAtlas, "fill");
    Kiv::UI::Image& tinted = add(56, 8, 40, 40);
    tinted.setImage(kUiAtlas, "highlight");
    tinted.setColor(0xff3030ffu);
    Kiv::UI::Image& grey = add(104, 8, 40, 40);
    grey.setImage(kUiAtlas, "plaque");
    grey.setSaturation(0.5f);
    Kiv::UI::Image& flipped = add(152, 8, 40, 40);
    flipped.setImage(kUiAtlas, "glare");
    flipped.setFlipH(true);
    flipped.setFlipV(true);
    Kiv::UI::Image& turned = add(200, 8, 40, 40);
    turned.setImage(kUiAtlas, "fill-red");
    turned.setRotation(30.0f);
    // Bottom row: a three-slice of the three icons, a COVER crop, a sector
    // of 0 to 0.3 turns and an additive glare over the green fill.
    Kiv::UI::Image& sliced = add(8, 72, 96, 24);
    sliced.setThreeSliceImage(kUiAtlas, "icon", true);
    Kiv::UI::Image& cover = add(112, 72, 48, 24);
    cover.setResizeMode(Kiv::UI::ImageStyle::COVER);
    cover.setImage(kUiAtlas, "ring");
    cover.setAnchor({0.0f, 0.0f});
    Kiv::UI::Image& sector = add(168, 64, 40, 40);
    sector.setImage(kUiAtlas, "highlight");
    sector.setWindingRange(0.0f, 0.3f);
    add(216, 64, 32, 32).setImage(kUiAtlas, "fill");
    // The same rectangle as the green fill before it, so the additive blend has known pixels to
    // add to.
    Kiv::UI::Image& glow = add(216, 64, 32, 32);
    glow.setImage(kUiAtlas, "glare");
    glow.setBlendMode(C::BLEND_MODE_ADDITIVE);
    // Bottom strip: a nine-slice and a tiled nine-slice frame, then a glare
    // screen-blended over a tinted colour block.
    add(8, 106, 40, 20).setNineSliceImage(kUiAtlas, "frame", false);
    Kiv::UI::Image& tiled = add(56, 106, 40, 20);
    tiled.setAsset(nullptr);
    // The image is given the address of mTiled, so the asset is a member of the scene and has to
    // stay as long as the image uses it.
    Kiv::UI::loadTiledNineSlice(mTiled, kUiAtlas, "frame");
    tiled.setAsset(&mTiled);
    Kiv::UI::Image& block = add(104, 106, 40, 20);
    block.setImage(kUiAtlas, "highlight");
    block.setColor(0xff804020u);
    // The block spans x from 104 to 144 and the glare from 114 to 134, so ten points of plain
    // block stay visible on each side for comparison.
    Kiv::UI::Image& screen = add(114, 106, 20, 20);
    screen.setImage(kUiAtlas, "glare");
    screen.setBlendMode(C::BLEND_MODE_SCREEN);
}

ImagesScene::~ImagesScene()
{
    // The images leave the parent before the vector frees them, so the parent keeps no pointer to
    // a freed image.
    for (auto& image : mImages)
        image->removeFromParent(false);
}

Kiv::UI::Image& ImagesScene::add(float x, float y, float w, float h)
{
    mImages.push_back(std::make_unique<Kiv::UI::Image>());
    Kiv::UI::Image& image = *mImages.back();
    image.setPosition({x, y});
    image.setSize(w, h);
    mParent.addChild(&image, true);
    return image;
}

// The top row shows the up, down, disabled and focused states of one style, the bottom row the
// four icon positions. The pressed and focused states come from real input and not from setting
// the state.
ButtonsScene::ButtonsScene(UiHarness& harness)
{
    add(harness, "bench-left", "Up", 4, 4, 58, 30);
    add(harness, "bench-left", "Down", 68, 4, 58, 30);
    PushButton& disabled = add(harness, "bench-left", "Off", 132, 4, 58, 30);
    PushButton& focused = add(harness, "bench-left", "Focus", 196, 4, 58, 30);
    add(harness, "bench-left", "Left", 4, 44, 58, 80);
    add(harness, "bench-right", "Right", 68, 44, 58, 80);
    add(harness, "bench-top", "Top", 132, 44, 58, 80);
    add(harness, "bench-bottom", "Bottom", 196, 44, 58, 80);
    disabled.setEnabled(false);
    harness.step();
    // The centre of "Down": 68 + 58 / 2 = 97 and 4 + 30 / 2 = 19. The button is not released here,
    // so it still shows its down look in the finished scene and the mouse button stays held in the
    // harness.
    harness.press(97, 19); // held on the second button
    harness.step(3);
    // Focus comes after the press, so that the click cannot take it away again; one more frame
    // then applies it.
    harness.focus(&focused);
    harness.step();
}

ButtonsScene::~ButtonsScene()
{
    for (auto& button : mButtons)
        button->removeFromParent(false);
}

PushButton& ButtonsScene::add(UiHarness& harness, const char* style, const char* text, float x, float y,
                              float width, float height)
{
    // Owned by mButtons; the harness only holds the button as a child of the root, so the
    // destructor has to take it off again.
    mButtons.push_back(std::make_unique<PushButton>());
    PushButton& button = *mButtons.back();
    button.setStyleName(style);
    button.setText(Kiv::Base::WString(text));
    harness.add(button);
    button.setPosition({x, y});
    button.setSize(width, height);
    return button;
}

namespace {

// The template's shape over a grey panel: title, message and three buttons
// (labels) in a vertical box.
class PanelContent : public Kiv::UI::Image, public Kiv::UI::PopupContent {
public:
    // The labels are members, so the box arranges them without owning them. The fixed size keeps
    // the panel as large as makePanel asks, whatever its texts measure.
    PanelContent(uint32_t width, uint32_t height)
    {
        setImage(kUiAtlas, "background");
        setFixedSize({width, height});
        if (C::LayoutBox* box = C::LayoutBox::createVertical()) {
            box->setSpacing(2);
            setLayout(box);
            for (Label* label : {&mTitle, &mMessage, &mButtons[0], &mButtons[1], &mButtons[2]}) {
                label->setStyleName("label-plain");
                box->addNode(label);
            }
        }
    }
    void setTitle(const std::string& text) override { mTitle.setText(Kiv::Base::WString(text.c_str()), true); }
    void setMessage(const std::string& text) override { mMessage.setText(Kiv::Base::WString(text.c_str()), true); }
    // The callback is ignored: the buttons are plain labels that cannot be pressed. An index past
    // kButtonCount does nothing, and an unused button is hidden through its visible flag.
    void setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback&, bool shown) override
    {
        if (index >= kButtonCount)
            return;
        mButtons[index].setText(Kiv::Base::WString(label.c_str()), true);
        mButtons[index].setFlag(C::kNodeVisible, shown);
    }

private:
    Label mTitle;
    Label mMessage;
    Label mButtons[kButtonCount];
};

class PanelPopup : public Kiv::UI::Popup {
public:
    // Builds the whole content at once, so build has nothing left to do and ignores its flags.
    // There is no view controller, and viewController returns null.
    PanelPopup(uint32_t width, uint32_t height) : mpPanel(new PanelContent(width, height))
    {
        bindCloseHandler(mpPanel);
        setContent(mpPanel);
    }
    void build(bool, bool, bool) override {}
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    C::Node* contentNode() const override { return mpPanel; }

private:
    PanelContent* mpPanel;
};

// The first panel is larger, so that it shows around the second.
Kiv::UI::Popup* makePanel(void* made, uint8_t, uint8_t, uint8_t)
{
    // made points at the scene's mMade counter, which counts the popups across calls. The first
    // call sees 0 and gives 400 x 200; each later one gives 220 x 110.
    const bool first = (*static_cast<int*>(made))++ == 0;
    return first ? new PanelPopup(400, 200) : new PanelPopup(220, 110);
}

} // namespace

// Stacks a message, a choice and the busy overlay over each other, on a host node placed in the
// root's layout as a screen would be.
PopupsScene::PopupsScene(UiHarness& harness)
{
    mpRootLayout = static_cast<C::LayoutStacked*>(harness.root().mpLayout);
    // Without a root layout the scene stays empty. The destructor checks the same pointer before
    // it touches the layout.
    if (!mpRootLayout)
        return;
    mpRootLayout->addNode(&mHost, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    Kiv::UI::PopupManager* manager = Kiv::UI::createPopupManager(&mHost);
    // Set before the first popup is shown, since the manager builds each popup through this
    // factory.
    manager->setTemplateFactory({&makePanel, &mMade});
    mpLower = manager->showMessage("First", "The lower popup", "OK", {}, false);
    mpUpper = manager->showChoice("Second", "The top popup", "Yes", "No", {}, {}, {});
    manager->showBusy("Loading");
    // The waiting label's own style is the game's theme's; the fixture's
    // plain style draws it here.
    Label* waiting = manager->busyOverlay()->label();
    waiting->setStyleName("label-plain");
    waiting->setText(Kiv::Base::WString("Loading"), true);
    // Three frames at 30 per second, a tenth of a second, so the popups are laid out and their
    // opening has moved on by the same amount each time.
    harness.step(3, 30.0f);
}

PopupsScene::~PopupsScene()
{
    // The manager works on mHost, so it goes while the host is still in place; only then does the
    // host leave the layout and its parent.
    Kiv::UI::destroyPopupManager();
    if (mpRootLayout)
        mpRootLayout->removeNode(&mHost);
    mHost.removeFromParent(false);
}

// Shows a toggle button in each of the eight states, check boxes and radio buttons off and on, and
// a tooltip on each side of its anchor.
TogglesScene::TogglesScene(UiHarness& harness)
{
    using Kiv::UI::Tooltip;
    for (uint32_t i = 0; i < 8; ++i) {
        mToggles.push_back(std::make_unique<Kiv::UI::ToggleButton>());
        harness.add(*mToggles.back());
        // Steps of 31 for buttons 28 wide leave gaps of 3; the last one spans 221 to 249 and so
        // fits a 256 wide root.
        mToggles.back()->setPosition({4.0f + 31.0f * float(i), 2.0f});
        mToggles.back()->setSize(28, 22);
    }
    mToggles.push_back(std::make_unique<Kiv::UI::CheckBox>());
    mToggles.push_back(std::make_unique<Kiv::UI::CheckBox>());
    mToggles.push_back(std::make_unique<Kiv::UI::RadioButton>());
    mToggles.push_back(std::make_unique<Kiv::UI::RadioButton>());
    // Entries 8 and 9 are the check boxes, 10 and 11 the radio buttons. The second of each pair, 9
    // and 11, is switched on below.
    for (uint32_t i = 8; i < 12; ++i) {
        harness.add(*mToggles[i]);
        mToggles[i]->setPosition({4.0f + 24.0f * float(i - 8), 104.0f});
        mToggles[i]->setSize(20, 20);
    }
    mToggles[9]->setToggled(true, false);
    mToggles[11]->setToggled(true, false);

    // The tooltips' layer: a quarter of the design size, so the screen is
    // 1024 x 512 of its points (a tooltip is 350 of them wide).
    mLayer.setScale({0.25f, 0.25f});
    harness.add(mLayer);
    struct Tip {
        uint32_t mSide;
        float mX, mY;
    };
    // Positions in the layer's points: an anchor at (872, 136) with a size of 48 is drawn at (218,
    // 34), 12 pixels wide. Each anchor lies near one edge, with room on the side where its tooltip
    // opens.
    const Tip tips[4] = {
        {Tooltip::kRight, 72, 136},
        {Tooltip::kLeft, 872, 136},
        {Tooltip::kBelow, 272, 232},
        {Tooltip::kAbove, 672, 360},
    };
    for (const Tip& tip : tips) {
        mAnchors.push_back(std::make_unique<Kiv::UI::Image>());
        Kiv::UI::Image& anchor = *mAnchors.back();
        anchor.setImage(kUiAtlas, "fill-red");
        mLayer.addChild(&anchor, true);
        anchor.setPosition({tip.mX, tip.mY});
        anchor.setSize(48, 48);
    }
    for (size_t i = 0; i < 4; ++i) {
        mTooltips.push_back(std::make_unique<Tooltip>());
        mTooltips.back()->mArrow.setFixedSize({32, 32});
        mLayer.addChild(mTooltips.back().get(), true);
    }
    // A frame before the tooltips are shown, so that the anchors have their final places; show is
    // given an anchor to stand against.
    harness.step();
    for (size_t i = 0; i < 4; ++i)
        mTooltips[i]->show(Kiv::Base::WString(), mAnchors[i].get(), tips[i].mSide);
    harness.step();
    // The state number is set directly, so the pressed, disabled and focused looks all show at
    // once without any input. It follows the earlier frames, so no more than one frame runs on the
    // forced states.
    for (uint32_t i = 0; i < 8; ++i)
        mToggles[i]->setState(uint8_t(i), 0);
    harness.step(); // the buttons place their mark icons
}

TogglesScene::~TogglesScene()
{
    // The layer's children go before the layer, and all of them before the members are destroyed.
    for (auto& tooltip : mTooltips)
        tooltip->removeFromParent(false);
    for (auto& anchor : mAnchors)
        anchor->removeFromParent(false);
    mLayer.removeFromParent(false);
    for (auto& toggle : mToggles)
        toggle->removeFromParent(false);
}

// A list of five items caught while it scrolls by its own speed, with the scroll bar showing. The
// end position and speed are kept so that coastAgain can start from them.
ListScene::ListScene(UiHarness& harness)
{
    for (int i = 0; i < 5; ++i) {
        mItems.push_back(std::make_unique<Kiv::UI::ListItem>());
        mItems.back()->setText(Kiv::Base::WString(("Item " + std::to_string(i)).c_str()));
        mList.addSelectableItem(mItems.back().get(), false);
    }
    mList.setSpacing(4);
    harness.add(mList);
    mList.setPosition({8, 8});
    mList.setSize(240, 112);
    // The bar's three pieces get plain pictures so that it shows.
    Kiv::UI::ScrollIndicator& bar = mList.mScrollView.mVerticalIndicator;
    for (C::ImageNode* piece : {&bar.mStartCap, &bar.mMiddle, &bar.mEndCap})
        piece->setImage(kUiAtlas, "indicator");
    harness.step(2);
    mList.selectItem(1);
    // A starting speed instead of a drag: the list coasts without mouse input, and six frames
    // later it is still the same state on each run.
    mList.mScrollView.mVelocity = {0.0f, -200.0f};
    harness.step(6);
    // Saved after the coasting frames, so coastAgain returns to a list that is already in motion
    // and not to one at rest.
    mContentPosition = mList.mScrollView.mContent.mPosition;
    mVelocity = mList.mScrollView.mVelocity;
}

// The items are still in the list when it leaves the root; both are members and go after this
// body.
ListScene::~ListScene() { mList.removeFromParent(false); }

// Position and speed go back together. With only one of them restored, the frames that follow
// would differ from those after the constructor.
void ListScene::coastAgain()
{
    mList.mScrollView.mContent.setPosition(mContentPosition);
    mList.mScrollView.mVelocity = mVelocity;
}

// Five fields in rows of 24, one for each look: idle, editing, error, disabled and masked. The
// last row starts at 100 and ends at 122.
TextFieldsScene::TextFieldsScene(UiHarness& harness)
{
    add(harness, 4); // idle: the grey placeholder
    Kiv::UI::TextField& editing = add(harness, 28);
    editing.setText(Kiv::Base::WString("A name much too long for this field to hold"));
    Kiv::UI::TextField& error = add(harness, 52);
    error.setIcon(kUiAtlas, "icon1");
    error.setText(Kiv::Base::WString("taken"));
    error.setError(true);
    Kiv::UI::TextField& disabled = add(harness, 76);
    disabled.setText(Kiv::Base::WString("Disabled"));
    disabled.setEnabled(false);
    Kiv::UI::TextField& secure = add(harness, 100);
    // Masked before the text is set, so the plain letters are not laid out first.
    secure.mInput.mTextNode.setMasked(true);
    secure.setText(Kiv::Base::WString("secret"));
    harness.step(2, 30.0f);
    // Editing starts once the fields have been laid out, and two more frames show the cursor and
    // scroll the long text to it.
    editing.beginEditing();
    harness.step(2, 30.0f);
}

TextFieldsScene::~TextFieldsScene()
{
    // Editing ends first: the shared RootView knows the field being edited as its first responder,
    // and that would outlast the field.
    editing().endEditing();
    for (auto& field : mFields)
        field->removeFromParent(false);
}

Kiv::UI::TextField& TextFieldsScene::add(UiHarness& harness, float y)
{
    mFields.push_back(std::make_unique<Kiv::UI::TextField>());
    Kiv::UI::TextField& field = *mFields.back();
    field.setPosition({8, y});
    field.setSize(200, 22);
    field.setPlaceholder(Kiv::Base::WString("Name"));
    harness.add(field);
    return field;
}

// Does the same work on each call: the text is put back to the long name before one letter is
// typed, so it does not grow from call to call. False when no field is being edited.
bool TextFieldsScene::typeLetter()
{
    Kiv::Platform::VirtualTextField* widget = Kiv::Platform::RootView::shared().firstResponderField();
    if (!widget)
        return false;
    widget->setText("A name much too long for this field to hold");
    return widget->insertText("s");
}

// Switches, bars in the four directions and sliders in both orientations, each built by a small
// lambda in the same order: style, root, place, size, then value.
BarsScene::BarsScene(UiHarness& harness)
{
    using Kiv::UI::ProgressBar;
    using Kiv::UI::Slider;
    const auto addSwitch = [&](uint32_t index, bool on, bool enabled, float x) {
        mSwitches[index] = std::make_unique<Kiv::UI::Switch>();
        Kiv::UI::Switch& item = *mSwitches[index];
        item.setStyleName("bench-switch");
        harness.add(item);
        item.setPosition({x, 6});
        item.setSize(64, 24);
        item.setToggled(on, false);
        item.setEnabled(enabled);
    };
    const auto addBar = [&](uint32_t index, uint32_t orientation, float x, float y, float width, float height) {
        mBars[index] = std::make_unique<ProgressBar>();
        ProgressBar& bar = *mBars[index];
        bar.setOrientation(orientation);
        // Relies on the two horizontal orientations coming first in the enumeration: anything
        // above RIGHT_TO_LEFT is vertical and takes the style without background caps.
        bar.setStyleName(orientation > ProgressBar::RIGHT_TO_LEFT ? "bench-column" : "bench-bar");
        harness.add(bar);
        bar.setPosition({x, y});
        bar.setSize(width, height);
        bar.setProgress(false, 0.45f);
        bar.setGain(false, 0.25f);
    };
    const auto addSlider = [&](uint32_t index, uint32_t orientation, float maximum, float value, float x, float y,
                               float width, float height) {
        mSliders[index] = std::make_unique<Slider>(orientation, 0.0f, maximum, 1.0f);
        Slider& slider = *mSliders[index];
        slider.setStyleName("bench-slider");
        harness.add(slider);
        slider.setPosition({x, y});
        slider.setSize(width, height);
        slider.setValue(value);
    };
    addSwitch(0, true, true, 6);
    addSwitch(1, false, true, 78);
    addSwitch(2, true, false, 150);
    addBar(0, ProgressBar::LEFT_TO_RIGHT, 6, 40, 140, 16);
    addBar(1, ProgressBar::RIGHT_TO_LEFT, 6, 62, 140, 16);
    addBar(2, ProgressBar::TOP_TO_BOTTOM, 156, 36, 16, 86);
    addBar(3, ProgressBar::BOTTOM_TO_TOP, 178, 36, 16, 86);
    addSlider(0, Slider::HORIZONTAL, 10.0f, 7.0f, 6, 88, 140, 30);
    addSlider(1, Slider::VERTICAL, 100.0f, 25.0f, 210, 36, 40, 86);
    harness.step(2);
    // The sizes the layout may have touched, then the frame that lays the
    // switches out.
    for (auto& bar : mBars)
        bar->setSize(bar->mWidth, bar->mHeight);
    harness.step();
}

BarsScene::~BarsScene()
{
    // Each control leaves the root when it goes.
    for (auto& item : mSwitches) {
        // A tween from keepTweening writes through a raw pointer into this control's thumb
        // position, so it is stopped before the control is freed. The bars below need the same.
        item->mTweenTarget.stopAllActions();
        item.reset();
    }
    for (auto& bar : mBars) {
        bar->mTweenHost.stopAllActions();
        bar.reset();
    }
    for (auto& slider : mSliders)
        slider.reset();
}

namespace {

// A linear tween of value to the end of [low, high] it is farther from,
// over a second, run on host.
void tweenBetween(C::Node& host, float* value, float low, float high)
{
    // Does nothing while a tween is still running, so it can be called each frame; a new tween
    // starts only when the last one has ended.
    if (host.hasActions())
        return;
    auto* tween = C::FloatTweenAction::create(nullptr, 1.0f);
    if (!tween)
        return;
    *value = std::clamp(*value, low, high);
    // Picks the farther end, so the value swings back and forth: in [0.4, 0.6], 0.45 goes to 0.6,
    // and from 0.6 the next tween goes to 0.4. From the exact middle it goes to low.
    const float to = *value - low < high - *value ? high : low;
    tween->setVariableFromTo(value, *value, to);
    host.runAction(tween);
}

} // namespace

// Keeps each switch and bar in motion, for runs that need the controls to change in every frame.
// The ranges lie well inside 0 to 1, so neither a thumb nor a fill reaches its end.
void BarsScene::keepTweening()
{
    for (auto& item : mSwitches)
        tweenBetween(item->mTweenTarget, &item->mThumbPosition, 0.4f, 0.6f);
    for (auto& bar : mBars)
        tweenBetween(bar->mTweenHost, &bar->mProgress, 0.35f, 0.55f);
}

// Fills a grid of button prompts with two kinds of pad connected, then makes the first pad the one
// in use so that the prompts show its symbols.
PromptsScene::PromptsScene(UiHarness& harness) : mHarness(harness)
{
    using Kiv::UI::InputDeviceButtonImage;
    // If the first pad cannot be connected, the second is not tried. The result is kept for mbOk,
    // and the prompts are built either way.
    const bool pads = Kiv::Platform::connectVirtualController(1, "DualSense", "DualSense Wireless Controller") &&
                      Kiv::Platform::connectVirtualController(2, "Xbox One", "Xbox Wireless Controller");
    harness.step();
    const uint32_t buttons[4] = {Kiv::Input::GAMEPAD_BUTTON_BOTTOM, Kiv::Input::GAMEPAD_BUTTON_RIGHT,
                                 Kiv::Input::GAMEPAD_BUTTON_LEFT, Kiv::Input::GAMEPAD_BUTTON_TOP};
    for (uint32_t i = 0; i < kPromptCount; ++i) {
        mPrompts.push_back(std::make_unique<InputDeviceButtonImage>());
        InputDeviceButtonImage& prompt = *mPrompts.back();
        harness.add(prompt);
        // Twenty to a row, 25 points apart: prompt 23 is in column 3 of row 1, at (6 + 75, 3 + 25)
        // = (81, 28).
        prompt.setPosition({6.0f + 25.0f * float(i % 20), 3.0f + 25.0f * float(i / 20)});
        prompt.setSize(22.0f, 22.0f);
        // Out of every ten prompts eight are pad buttons, 4 is Escape and 9 is Backspace. The two
        // keys are forced to show, since a pad is the device in use.
        if (i % 5 < 4) {
            prompt.setGamepadButton(buttons[i % 5]);
        } else if (i % 10 == 4) {
            prompt.setKeyboardKey(Kiv::Input::KEY_ESCAPE);
            prompt.setSymbolAtlas(kGlyphsAtlas);
            prompt.setForceShowKeyboard(true);
        } else {
            prompt.setKeyboardKey(Kiv::Input::KEY_BACKSPACE);
            prompt.setForceShowKeyboard(true);
        }
    }
    // The DualSense becomes the device used last and its bottom button
    // stays held.
    mbOk = pads && harness.pad(1, "buttonA", true);
    harness.step(3);
}

PromptsScene::~PromptsScene()
{
    // The held button is let go and a frame run while the pad is still connected, so input sees
    // the release before the pads disappear.
    mHarness.pad(1, "buttonA", false);
    mHarness.step();
    mPrompts.clear();
    Kiv::Platform::disconnectVirtualController(2);
    Kiv::Platform::disconnectVirtualController(1);
}

namespace {

// The looks of the choices scene, registered into the current theme.
void registerChoiceStyles()
{
    // The looks go into whichever theme is current; without one nothing is registered. They refer
    // to each other by name: navigator to tab bar to tab, and dropdown to list and item, so a
    // renamed style has to change in both places.
    Kiv::UI::Theme* theme = Kiv::UI::findTheme(Kiv::UI::currentThemeId());
    if (!theme)
        return;
    using namespace Kiv::UI;
    if (StyleRecord* record = Dropdown::styles().registerStyle(theme, "choices-dropdown", StyleBuilder{}, nullptr)) {
        for (DropdownStyle& state : Dropdown::Styles::of(record)->mData.mStates) {
            state.mText.setFont(kUiLabelFont, 0xffffffffu);
            state.mHeaderBackground.loadQuad(kUiAtlas, "plaque");
            state.mArrow.loadQuad(kUiAtlas, "icon1");
            state.mListStyle = "choices-list";
            state.mListItemStyle = "choices-item";
            state.mPadding = 4;
            state.mPaddingLeft = 8;
        }
    }
    if (StyleRecord* record = List::styles().registerStyle(theme, "choices-list", StyleBuilder{}, nullptr)) {
        for (ListStyleState& state : List::Styles::of(record)->mData.mStates) {
            state.mAsset.loadQuad(kUiAtlas, "background");
            state.mPadding.mPadding = 2;
        }
    }
    if (StyleRecord* record = ListItem::styles().registerStyle(theme, "choices-item", StyleBuilder{}, nullptr)) {
        auto& states = ListItem::Styles::of(record)->mData.mStates;
        for (uint32_t state = 0; state < 8; ++state) {
            // Uses the item's own selected bit, unlike the tabs below, which are toggle buttons
            // and test kStateSelectedUp.
            const bool selected = (state & ListItem::kItemSelected) != 0;
            ListItemStyleState& look = states[state];
            look.mAsset.loadQuad(kUiAtlas, selected ? "highlight" : "plaque");
            look.mText.setFont(kUiLabelFont, selected ? 0xff000000u : 0xffffffffu);
            look.mMinWidth = 196;
            look.mMinHeight = 26;
            look.mPadding.mPaddingLeft = 6;
        }
    }
    if (StyleRecord* record = ToggleButton::styles().registerStyle(theme, "choices-tab", StyleBuilder{}, nullptr)) {
        auto& states = ToggleButton::Styles::of(record)->mData.mStates;
        for (uint32_t state = 0; state < 8; ++state) {
            const bool selected = (state & kStateSelectedUp) != 0;
            PushButtonStyle& look = states[state];
            look.mAsset.loadQuad(kUiAtlas, selected ? "highlight" : "plaque");
            look.mLabel.setFont(kUiLabelFont, selected ? 0xff000000u : 0xffffffffu);
            look.mPadding = 4;
        }
    }
    if (StyleRecord* record = TabBar::styles().registerStyle(theme, "choices-tabbar", StyleBuilder{}, nullptr)) {
        for (TabBarStyle& state : TabBar::Styles::of(record)->mData.mStates) {
            state.mAsset.loadQuad(kUiAtlas, "fill");
            state.mPadding = 3;
            state.mSpacing = 3;
            state.mButtonStyle = "choices-tab";
        }
    }
    if (StyleRecord* record =
            TabNavigator::styles().registerStyle(theme, "choices-navigator", StyleBuilder{}, nullptr)) {
        for (TabNavigatorStyle& state : TabNavigator::Styles::of(record)->mData.mStates) {
            state.mTabBarStyle = "choices-tabbar";
            state.mPadding = 2;
        }
    }
}

} // namespace

ChoicesScene::ChoicesScene(UiHarness& harness)
{
    // The styles come first, since the controls below ask for them by name.
    registerChoiceStyles();
    mpDropdown = std::make_unique<Kiv::UI::Dropdown>();
    Kiv::UI::Dropdown& dropdown = *mpDropdown;
    harness.add(dropdown);
    dropdown.setStyleName("choices-dropdown");
    dropdown.setPosition({16, 16});
    dropdown.setSize(200, 32);
    Kiv::Base::Array<Kiv::Base::WString> options;
    for (const char* text : {"Easy", "Normal", "Hard", "Nightmare"})
        options.add(Kiv::Base::WString(text));
    dropdown.addOptions(options);
    dropdown.setExpandedListHeight(142);
    dropdown.mList.setSpacing(2);
    // The header and the list keep their own selection, so both are set to the same entry.
    dropdown.setSelectedIndex(1);
    dropdown.mList.selectItem(1);

    const char* colours[] = {"fill", "fill-red", "highlight"};
    for (uint32_t n = 0; n < 2; ++n) {
        mpNavigators[n] = std::make_unique<Kiv::UI::TabNavigator>();
        Kiv::UI::TabNavigator& navigator = *mpNavigators[n];
        harness.add(navigator);
        navigator.setStyleName("choices-navigator");
        navigator.setPosition({240, n == 0 ? 8.0f : 132.0f});
        navigator.setSize(264, 116);
        navigator.setTabBarPosition(n == 0 ? Kiv::UI::TabNavigator::TOP : Kiv::UI::TabNavigator::LEFT);
        for (uint32_t i = 0; i < 3; ++i) {
            mScreens.push_back(std::make_unique<Kiv::UI::Image>());
            Kiv::UI::Image& screen = *mScreens.back();
            screen.setImage(kUiAtlas, colours[i]);
            screen.setResizeMode(Kiv::UI::ImageStyle::STRETCH);
            // A screen takes the whole content.
            screen.setLayoutFlags(0x1877);
            Kiv::UI::TabNavigator::Screen record;
            record.mTitle = Kiv::Base::WString(("Tab " + std::to_string(i + 1)).c_str());
            record.mpNode = &screen;
            // Ids differ between the two navigators: 0, 1, 2 for the first and 10, 11, 12 for the
            // second.
            const uint32_t id = 10 * n + i;
            navigator.addScreen(&id, record, true);
        }
        // A different screen is open in each: index 1 in the upper navigator and index 2 in the
        // lower.
        navigator.selectScreen(int32_t(n + 1));
    }
    harness.step(2);
    // Opened by a tap on its header, as a player opens it.
    const Kiv::Math::Vector2 header{116, 32};
    // (116, 32) is the header's centre: 16 + 200 / 2 and 16 + 32 / 2. Press and release fall in
    // separate frames, so that the header sees a full tap.
    harness.press(header.x, header.y);
    harness.step();
    harness.release(header.x, header.y);
    harness.step(2);
}

ChoicesScene::~ChoicesScene()
{
    for (auto& navigator : mpNavigators) {
        if (navigator) {
            // The navigators hold raw pointers to the images in mScreens, so they are emptied
            // before mScreens is cleared.
            navigator->clearScreens(true);
            navigator->removeFromParent(false);
        }
    }
    mScreens.clear();
    if (mpDropdown)
        mpDropdown->removeFromParent(false);
    mpNavigators[0].reset();
    mpNavigators[1].reset();
    mpDropdown.reset();
    // The controls are gone by now, so no style in use is removed. clear empties the whole table
    // of each of these controls, which includes the "list", "listitem" and "togglebutton" looks of
    // a UiSceneTheme.
    Kiv::UI::TabNavigator::styles().clear();
    Kiv::UI::TabBar::styles().clear();
    Kiv::UI::ToggleButton::styles().clear();
    Kiv::UI::Dropdown::styles().clear();
    Kiv::UI::List::styles().clear();
    Kiv::UI::ListItem::styles().clear();
}

} // namespace Kiv::Testing
