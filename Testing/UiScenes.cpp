#include "Testing/UiScenes.h"

#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/CheckBox.h"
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
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <fstream>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace C = Kiv::Composite;
using Kiv::UI::Label;
using Kiv::UI::PushButton;
using Kiv::UI::PushButtonStyle;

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

UiSceneTheme::UiSceneTheme()
{
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(0x1234u);
    if (theme)
        registerLabelStyles(theme);
    mbOk = registerButtonStyles(theme);
}

UiSceneTheme::~UiSceneTheme()
{
    PushButton::styles().clear();
    Label::styles().clear();
    Kiv::UI::Image::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

UiSceneFonts::UiSceneFonts()
{
    static constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kSansUrl = "build://Fonts/DejaVuSans.ttf";
    std::ifstream file(kSansPath, std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Kiv::VFS::createFileSystem(false);
    C::createFontManager();
    mbOk = !sans.empty() && Kiv::VFS::mount("build", mDir.path().c_str(), false) &&
           FontDocumentWriter::putHashed(mDir.path(), kSansUrl, sans) &&
           FontDocumentWriter::putHashed(mDir.path(), kUiLabelFont,
                                         FontDocumentWriter::sansDocument(12, FontDocumentWriter::hashedName(kSansUrl))) &&
           C::loadFontSet(kUiLabelFont) != C::kNoFontSet;
}

UiSceneFonts::~UiSceneFonts()
{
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
constexpr const char* kThemeQuads[] = {
    "check-up", "check-down", "check-disabled", "check-selected-up", "check-selected-down",
    "check-selected-disabled", "radio-up", "radio-down", "radio-disabled", "radio-selected-up",
    "radio-selected-down", "radio-selected-disabled", "callout-arrow-left-skin", "callout-arrow-right-skin",
    "callout-arrow-top-skin", "callout-arrow-bottom-skin", "circle48"};
constexpr const char* kThemeIcons[] = {"icon_filled_star", "icon_settings"};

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
            uint8_t* pixel = &rgba[(size_t(region.mY + y) * atlasWidth + region.mX + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const uint32_t channel = (colour >> (8 * c)) & 0xffu;
                pixel[c] = uint8_t(lighter ? channel + (255 - channel) / 2 : channel);
            }
            pixel[3] = 0xff;
        }
}

// Nine-slices first, 12 x 12 each (4 x 4 cells), 21 to a row; then the
// single regions, 16 x 16 each, 16 to a row.
std::string themeControlsAtlas()
{
    constexpr uint32_t kWidth = 256, kHeight = 128;
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4, 0);
    std::vector<AtlasRegion> regions;
    uint32_t at = 0;
    for (const char* base : kThemeNineSlices) {
        const uint16_t x0 = uint16_t((at % 21) * 12), y0 = uint16_t((at / 21) * 12);
        for (uint32_t cell = 0; cell < 9; ++cell) {
            const AtlasRegion region{std::string(base) + char('0' + cell), uint16_t(x0 + (cell % 3) * 4),
                                     uint16_t(y0 + (cell / 3) * 4), 4, 4};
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

uint32_t UiThemeAssets::colourOf(const char* imageName)
{
    // Bright, well apart and opaque.
    const uint32_t hash = Kiv::Base::hashFnv1a(imageName);
    uint32_t colour = 0xff000000u;
    for (int c = 0; c < 3; ++c)
        colour |= uint32_t(64 + ((hash >> (8 * c)) & 0xffu) * 191 / 255) << (8 * c);
    return colour;
}

UiThemeAssets::UiThemeAssets(UiHarness& harness)
{
    if (!harness.textures())
        return;
    harness.textures()->mFiles[hashedUrl(kControlsAtlas)] = themeControlsAtlas();
    harness.textures()->mFiles[hashedUrl(kIconsAtlas)] = themeIconsAtlas();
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
    mbOwnFiles = true;
    const std::string sansFace = FontDocumentWriter::hashedName(kSansUrl);
    const std::string boldFace = FontDocumentWriter::hashedName(kBoldUrl);
    const std::string& dir = mDir.path();
    mbOk = !sans.empty() && !bold.empty() && Kiv::VFS::mount("build", dir.c_str(), false) &&
           FontDocumentWriter::putHashed(dir, kSansUrl, sans) && FontDocumentWriter::putHashed(dir, kBoldUrl, bold) &&
           FontDocumentWriter::putHashed(dir, kRegularFont, FontDocumentWriter::sansDocument(12, sansFace)) &&
           FontDocumentWriter::putHashed(dir, kHeadingFont, FontDocumentWriter::sansDocument(16, sansFace)) &&
           FontDocumentWriter::putHashed(dir, kDetailFont, FontDocumentWriter::sansDocument(10, sansFace)) &&
           FontDocumentWriter::putHashed(dir, kBoldFont, FontDocumentWriter::sansDocument(12, boldFace));
}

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
    if (mbOwnFiles) {
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }
}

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
    }
    ToggleButton& toggle = add<ToggleButton>(root, 362, 32, 110, 40);
    toggle.setText(WString("Toggle"));
    toggle.setToggled(true, false);

    add<CheckBox>(root, 4, 82, 24, 24);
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
    TabNavigator& tabs = add<TabNavigator>(mHalf, 240, 328, 420, 112);
    for (uint32_t i = 0; i < 2; ++i) {
        mNodes.push_back(std::make_unique<Image>());
        Image& screen = static_cast<Image&>(*mNodes.back());
        screen.setImage(UiThemeAssets::kControlsAtlas, i == 0 ? "check-up" : "radio-up");
        screen.setResizeMode(ImageStyle::STRETCH);
        screen.setLayoutFlags(0x1877);
        TabNavigator::Screen record;
        record.mTitle = WString(i == 0 ? "One" : "Two");
        record.mpNode = &screen;
        tabs.addScreen(&i, record, true);
    }
    tabs.selectScreen(1);
    mpTabs = &tabs;

    Image& anchor = add<Image>(mHalf, 976, 12, 32, 32);
    anchor.setImage(UiThemeAssets::kControlsAtlas, "circle48");
    Tooltip& tip = add<Tooltip>(mHalf, 0, 0, 0, 0);
    WaitingSymbol& waiting = add<WaitingSymbol>(root, 4, 226, 300, 24);
    // The labels measure and the atlases arrive; then the tooltip takes its
    // arrow's size, the wave gets going and the tab's fade ends.
    harness.step(10);
    tip.show(WString("A tip"), &anchor, Tooltip::kLeft);
    waiting.start();
    harness.step(12);
}

ThemeSheetScene::~ThemeSheetScene()
{
    if (mpTabs)
        mpTabs->clearScreens(true);
    for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it) {
        (*it)->stopAllActions();
        (*it)->removeFromParent(false);
    }
    mNodes.clear();
    mHalf.removeFromParent(false);
}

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
    Kiv::UI::Image& glow = add(216, 64, 32, 32);
    glow.setImage(kUiAtlas, "glare");
    glow.setBlendMode(C::BLEND_MODE_ADDITIVE);
    // Bottom strip: a nine-slice and a tiled nine-slice frame, then a glare
    // screen-blended over a tinted colour block.
    add(8, 106, 40, 20).setNineSliceImage(kUiAtlas, "frame", false);
    Kiv::UI::Image& tiled = add(56, 106, 40, 20);
    tiled.setAsset(nullptr);
    Kiv::UI::loadTiledNineSlice(mTiled, kUiAtlas, "frame");
    tiled.setAsset(&mTiled);
    Kiv::UI::Image& block = add(104, 106, 40, 20);
    block.setImage(kUiAtlas, "highlight");
    block.setColor(0xff804020u);
    Kiv::UI::Image& screen = add(114, 106, 20, 20);
    screen.setImage(kUiAtlas, "glare");
    screen.setBlendMode(C::BLEND_MODE_SCREEN);
}

ImagesScene::~ImagesScene()
{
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
    harness.press(97, 19); // held on the second button
    harness.step(3);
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
    const bool first = (*static_cast<int*>(made))++ == 0;
    return first ? new PanelPopup(400, 200) : new PanelPopup(220, 110);
}

} // namespace

PopupsScene::PopupsScene(UiHarness& harness)
{
    mpRootLayout = static_cast<C::LayoutStacked*>(harness.root().mpLayout);
    if (!mpRootLayout)
        return;
    mpRootLayout->addNode(&mHost, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    Kiv::UI::PopupManager* manager = Kiv::UI::createPopupManager(&mHost);
    manager->setTemplateFactory({&makePanel, &mMade});
    mpLower = manager->showMessage("First", "The lower popup", "OK", {}, false);
    mpUpper = manager->showChoice("Second", "The top popup", "Yes", "No", {}, {}, {});
    manager->showBusy("Loading");
    // The waiting label's own style is the game's theme's; the fixture's
    // plain style draws it here.
    Label* waiting = manager->busyOverlay()->label();
    waiting->setStyleName("label-plain");
    waiting->setText(Kiv::Base::WString("Loading"), true);
    harness.step(3, 30.0f);
}

PopupsScene::~PopupsScene()
{
    Kiv::UI::destroyPopupManager();
    if (mpRootLayout)
        mpRootLayout->removeNode(&mHost);
    mHost.removeFromParent(false);
}

namespace {

// The looks of the choices scene, registered into the current theme.
void registerChoiceStyles()
{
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
            const uint32_t id = 10 * n + i;
            navigator.addScreen(&id, record, true);
        }
        navigator.selectScreen(int32_t(n + 1));
    }
    harness.step(2);
    // Opened by a tap on its header, as a player opens it.
    const Kiv::Math::Vector2 header{116, 32};
    harness.press(header.x, header.y);
    harness.step();
    harness.release(header.x, header.y);
    harness.step(2);
}

ChoicesScene::~ChoicesScene()
{
    for (auto& navigator : mpNavigators) {
        if (navigator) {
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
    Kiv::UI::TabNavigator::styles().clear();
    Kiv::UI::TabBar::styles().clear();
    Kiv::UI::ToggleButton::styles().clear();
    Kiv::UI::Dropdown::styles().clear();
    Kiv::UI::List::styles().clear();
    Kiv::UI::ListItem::styles().clear();
}

} // namespace Kiv::Testing
