#include "Testing/UiScenes.h"

#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "KivVFS/FileSystem.h"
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
