// The built-in theme over test atlases and fonts: its resources, every
// style's table, id, parent and built look, the parent chain of a derived
// label style, and the buttons' press and release bounces.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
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
#include "KivUI/ScreenTransitions.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Kiv::UI;
using Kiv::Testing::UiThemeAssets;

namespace {

// Uses the resource manager's own hash, so the result can be compared directly with the hashes
// stored in an ImageAsset.
uint32_t regionHash(const std::string& name) { return Kiv::Rasterizer::ResourceManager::regionNameHash(name.c_str()); }

// A picture of the controls (or icons) atlas: one region, or base0..base8.
::testing::AssertionResult shows(const ImageAsset& asset, const std::string& name, ImageAsset::Mode mode)
{
    // Both nine-part modes, kSlice9 and kTile9, count as sliced. "button-down" is then expected as
    // nine regions starting with "button-down0", while a quad is one region under its plain name.
    const bool sliced = mode != ImageAsset::kQuad;
    const uint32_t first = regionHash(sliced ? name + "0" : name);
    // Only the first region's hash is compared, and whether the picture has content is not looked
    // at. A style naming a region of an atlas that did not load can therefore still match.
    if (asset.mMode != mode || asset.mRegionCount != (sliced ? 9u : 1u) || asset.mRegionHashes[0] != first)
        return ::testing::AssertionFailure() << "not " << name << " (kind " << int(asset.mMode) << ", "
                                             << asset.mRegionCount << " regions)";
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult showsQuad(const ImageAsset& asset, const std::string& name)
{
    return shows(asset, name, ImageAsset::kQuad);
}
::testing::AssertionResult showsNine(const ImageAsset& asset, const std::string& name)
{
    return shows(asset, name, ImageAsset::kSlice9);
}

// The font loaded from the resource's path, in the colour.
::testing::AssertionResult usesFont(const TextStyle& text, const char* path, uint32_t colour)
{
    if (!text.hasFont())
        return ::testing::AssertionFailure() << "no font";
    // The text style stores only a font number, so the path is loaded again to get the number to
    // compare with. This relies on the font manager giving one path the same number each time.
    const uint8_t expected = Kiv::Composite::getFontManager()->loadFontSet(path);
    if (text.mFont != expected || text.mTextColour != colour)
        return ::testing::AssertionFailure() << "font " << int(text.mFont) << " colour " << std::hex
                                             << text.mTextColour;
    return ::testing::AssertionSuccess();
}

// Each test gets a fresh task system, harness, set of assets and registered theme. Style records
// are built on demand, so a test decides for itself which builders run and in what order.
class DefaultThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the assets are constructed from the harness, and the theme is
        // registered through the assets. If an assertion here fails, the test body is skipped but
        // TearDown still runs, where resetting an empty pointer does nothing.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        mpAssets = std::make_unique<UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        mThemeId = mpAssets->registerTheme();
        // 0 is what registration returns on failure, so it can never stand for a theme.
        ASSERT_NE(mThemeId, 0u);
    }
    void TearDown() override
    {
        // Taken down in reverse of SetUp: the assets were given the harness, and the task system
        // goes last.
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // Builds the record of the id in the class's table of the theme through
    // a control standing in for the class (builders only read the record).
    StyleRecord* build(ClassStyleRegistry& styles, uint32_t id)
    {
        StyleTable* table = styles.findTable(mThemeId);
        // Null tells the caller that the theme has no table for this class or that the table lacks
        // the id. Without this check, apply() could settle on the table's default and hide a style
        // that was never registered.
        if (!table || !table->find(id))
            return nullptr;
        Kiv::Testing::TestControl control;
        StyleTable::apply(*table, control, id);
        return control.mpStyle;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<UiThemeAssets> mpAssets;
    uint32_t mThemeId = 0;
};

uint32_t hash(const char* name) { return Kiv::Base::hashFnv1a(name); }

} // namespace

TEST_F(DefaultThemeTest, TheFirstThemeRegisteredIsCurrentAndHoldsTheSixResources)
{
    // The id is the hash of the theme's name, so registering a name again leads back to the same
    // theme.
    EXPECT_EQ(mThemeId, hash("theme-sheet"));
    EXPECT_EQ(currentThemeId(), mThemeId);
    Theme* theme = findTheme(mThemeId);
    ASSERT_NE(theme, nullptr);
    EXPECT_STREQ(theme->resource("controls_atlas"), UiThemeAssets::kControlsAtlas);
    EXPECT_STREQ(theme->resource("icons_atlas"), UiThemeAssets::kIconsAtlas);
    EXPECT_STREQ(theme->resource("font_regular"), UiThemeAssets::kRegularFont);
    EXPECT_STREQ(theme->resource("font_heading"), UiThemeAssets::kHeadingFont);
    EXPECT_STREQ(theme->resource("font_detail"), UiThemeAssets::kDetailFont);
    EXPECT_STREQ(theme->resource("font_bold"), UiThemeAssets::kBoldFont);

    // A second theme does not take over; the same name again reuses the
    // theme.
    EXPECT_EQ(registerDefaultTheme("other", "a", "b", "c", "d", "e", "f"), hash("other"));
    EXPECT_EQ(currentThemeId(), mThemeId);
    // Counted after "other" was added, so the comparison below isolates the repeated registration
    // of "theme-sheet".
    const uint32_t themes = getThemeRegistry()->mThemeIds.count();
    EXPECT_EQ(registerDefaultTheme("theme-sheet", UiThemeAssets::kControlsAtlas, UiThemeAssets::kIconsAtlas,
                                   UiThemeAssets::kRegularFont, UiThemeAssets::kHeadingFont,
                                   UiThemeAssets::kDetailFont, UiThemeAssets::kBoldFont),
              mThemeId);
    EXPECT_EQ(getThemeRegistry()->mThemeIds.count(), themes);
    // A null name is refused with id 0 even though the registry exists.
    EXPECT_EQ(registerDefaultTheme(nullptr, "a", "b", "c", "d", "e", "f"), 0u);

    // Without a registry nothing is registered.
    destroyThemeRegistry();
    // This check has to stay last, since everything above it reads the registry that has just been
    // destroyed.
    EXPECT_EQ(registerDefaultTheme("late", "a", "b", "c", "d", "e", "f"), 0u);
}

// Table-driven: each row names a style, the class registry holding it, its expected id and parent,
// and optionally a check of the built look. The loop at the end first verifies the untouched
// record, then builds it and runs the check. A new style needs one new row.
TEST_F(DefaultThemeTest, EveryStyleHasItsTableIdParentAndLook)
{
    const char* regular = UiThemeAssets::kRegularFont;
    const char* bold = UiThemeAssets::kBoldFont;
    using Check = std::function<void(StyleRecord&)>;
    struct Row {
        // Used only to label failures. The lookup goes by mId, so a typing error here would not
        // fail the test.
        const char* mName;
        ClassStyleRegistry* mpStyles;
        uint32_t mId;
        // The id of the style whose builder runs before this one's; 0 means there is no parent.
        uint32_t mParent;
        // Left null where the table, id, parent and built flag are the only things tested.
        Check mCheck;
    };
    // An id may appear once per registry, because the loop expects each record to be unbuilt when
    // its row is reached. Parents and children may come in either order, since building a child
    // leaves the parent's own record unbuilt.
    const Row rows[] = {
        {"image", &Image::styles(), 0xb35135fau, 0, nullptr},
        {"demo image", &Image::styles(), 0x9313d087u, 0xb35135fau,
         [](StyleRecord& r) {
             // The demo atlas is not on this host: the region is named, the
             // picture stays empty.
             const ImageAsset& asset = Image::Styles::of(&r)->mData.mStates[0].mAsset;
             EXPECT_TRUE(showsQuad(asset, "default"));
             EXPECT_FALSE(asset.hasContent());
         }},
        {"checkbox", &CheckBox::styles(), 0x06389b18u, 0,
         [](StyleRecord& r) {
             auto& states = CheckBox::Styles::of(&r)->mData.mStates;
             // In this class, adding 4 to an index gives the selected look: 3 shows "check-up" and
             // 7 shows "check-selected-up". Indices 0 and 3 share one picture.
             EXPECT_TRUE(showsQuad(states[0].mAsset, "check-up"));
             EXPECT_TRUE(showsQuad(states[3].mAsset, "check-up"));
             EXPECT_TRUE(showsQuad(states[5].mAsset, "check-selected-down"));
             EXPECT_TRUE(showsQuad(states[7].mAsset, "check-selected-up"));
         }},
        {"header", &headerStyles(), hash("header"), 0,
         [bold](StyleRecord& r) {
             auto& looks = ClassStyles<HeaderStyle>::of(&r)->mData.mLooks;
             // The header tiles its nine parts instead of stretching slices, so the mode is passed
             // explicitly; showsNine() would insist on kSlice9.
             EXPECT_TRUE(shows(looks[0].mBackground, "header-enabled", ImageAsset::kTile9));
             EXPECT_TRUE(shows(looks[1].mBackground, "header-disabled", ImageAsset::kTile9));
             EXPECT_TRUE(usesFont(looks[1].mText, bold, 0xffffffffu));
             EXPECT_EQ(looks[0].mPadding, 10u);
         }},
        {"label", &Label::styles(), hash("label"), 0,
         [regular](StyleRecord& r) {
             auto& states = Label::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(usesFont(states[0].mText, regular, 0xffe4e4e4u));
             EXPECT_TRUE(usesFont(states[1].mText, regular, 0xff898989u));
         }},
        {"dark-label", &Label::styles(), hash("dark-label"), 0,
         [regular](StyleRecord& r) {
             EXPECT_TRUE(usesFont(Label::Styles::of(&r)->mData.mStates[0].mText, regular, 0xff000000u));
         }},
        {"label-heading", &Label::styles(), hash("label-heading"), hash("label"), nullptr},
        {"label-detail", &Label::styles(), hash("label-detail"), hash("label"),
         [](StyleRecord& r) {
             // Only the font differs from "label" here. The colour 0xff898989 is the one the label
             // builder writes for the same index.
             EXPECT_TRUE(usesFont(Label::Styles::of(&r)->mData.mStates[1].mText, UiThemeAssets::kDetailFont,
                                  0xff898989u));
         }},
        {"list", &List::styles(), hash("list"), 0, nullptr},
        {"listitem", &ListItem::styles(), 0xa2bfbe1au, 0,
         [regular](StyleRecord& r) {
             auto& states = ListItem::Styles::of(&r)->mData.mStates;
             // The index order is this class's own: 1 is disabled and 2 is selected, whereas the
             // back button below has its disabled picture at 2. Read each class's indices from its
             // own rows.
             EXPECT_TRUE(showsNine(states[1].mAsset, "inset-unselected-disabled"));
             EXPECT_TRUE(showsNine(states[2].mAsset, "inset-selected"));
             EXPECT_TRUE(usesFont(states[2].mText, regular, 0xff000000u));
             EXPECT_TRUE(usesFont(states[0].mText, regular, 0xffe4e4e4u));
             EXPECT_EQ(states[3].mPadding.mPadding, 10u);
         }},
        {"panel", &panelStyles(), hash("panel"), 0, nullptr},
        {"panelbutton", &PanelButton::styles(), 0xc212aef1u, 0,
         [](StyleRecord& r) {
             auto& states = PanelButton::Styles::of(&r)->mData.mStates;
             EXPECT_EQ(states[3].mMinWidth, 200u);
             EXPECT_EQ(states[3].mMinHeight, 56u);
             // The bounces are plain function pointers held in the look, so they are compared by
             // address. Index 4 carries none, which means that code calling mpPressed has to allow
             // for null.
             EXPECT_EQ(states[0].mpPressed, &pressBounce);
             EXPECT_EQ(states[0].mpReleased, &releaseBounce);
             EXPECT_EQ(states[4].mpPressed, nullptr);
         }},
        {"pushbutton", &PushButton::styles(), 0xeee74ae9u, 0,
         [regular](StyleRecord& r) {
             auto& states = PushButton::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsNine(states[1].mAsset, "button-down"));
             // The icon varies by state, with the settings icon at 1 and the star at 3. The back
             // button row relies on the first of these to show that inherited values survive.
             EXPECT_TRUE(showsQuad(states[1].mIcon, "icon_settings"));
             EXPECT_TRUE(showsQuad(states[3].mIcon, "icon_filled_star"));
             EXPECT_TRUE(usesFont(states[1].mLabel, regular, 0xff000000u));
             EXPECT_EQ(states[1].mIconGap, 10u);
             EXPECT_EQ(states[1].mMinWidth, 200u);
             EXPECT_EQ(states[1].mPadding, 10u);
             EXPECT_EQ(states[2].mpReleased, &releaseBounce);
         }},
        {"back button", &PushButton::styles(), 0x58636627u, 0xeee74ae9u,
         [](StyleRecord& r) {
             auto& states = PushButton::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsNine(states[2].mAsset, "button-back-disabled"));
             // The derived builder writes over what the parent builder left in the same record:
             // the left side becomes 30 while the general padding keeps its 10.
             EXPECT_EQ(states[0].mPaddingLeft, 30u);
             EXPECT_EQ(states[0].mPadding, 10u);
             // What the push button's builder wrote first stays.
             EXPECT_TRUE(showsQuad(states[1].mIcon, "icon_settings"));
             EXPECT_EQ(states[0].mMinWidth, 200u);
         }},
        {"forward button", &PushButton::styles(), 0xdfe25ed1u, 0xeee74ae9u,
         [](StyleRecord& r) {
             auto& states = PushButton::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsNine(states[3].mAsset, "button-forward-up"));
             // This child replaces the inherited minimum of 200 with 160, unlike the back button,
             // and its sides mirror that one: 10 on the left and 30 on the right.
             EXPECT_EQ(states[0].mMinWidth, 160u);
             EXPECT_EQ(states[0].mPaddingLeft, 10u);
             EXPECT_EQ(states[0].mPaddingRight, 30u);
         }},
        {"radiobutton", &RadioButton::styles(), 0x0db52ef0u, 0,
         [](StyleRecord& r) {
             auto& states = RadioButton::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsQuad(states[2].mAsset, "radio-disabled"));
             EXPECT_TRUE(showsQuad(states[6].mAsset, "radio-selected-disabled"));
         }},
        {"progressbar", &ProgressBar::styles(), 0x2abbee1fu, 0,
         [](StyleRecord& r) {
             // The progress bar has a single look for the whole style, not an array indexed by
             // state.
             const ProgressBarStyle& style = ProgressBar::Styles::of(&r)->mData;
             EXPECT_TRUE(showsNine(style.mBackground, "progress-bar-background"));
             EXPECT_TRUE(showsNine(style.mFill, "progress-bar-fill"));
             EXPECT_EQ(style.mMinWidth, 100u);
             EXPECT_EQ(style.mHintWidth, 200u);
             EXPECT_EQ(style.mHintHeight, 30u);
             EXPECT_FLOAT_EQ(style.mAnimationDuration, 0.5f);
             // A failed assertion leaves only this lambda, so the remaining rows still run, and
             // the call below never goes through a null pointer. Halfway along, 0.5^5 is 0.03125,
             // which leaves 0.96875.
             ASSERT_NE(style.mpEasing, nullptr);
             // Ease-out quint: 1 - (1 - t)^5.
             EXPECT_NEAR(style.mpEasing(0.5f, 0.0f, 1.0f, 1.0f), 0.96875f, 1e-6f);
         }},
        {"rect frame", &rectFrameStyles(), 0xe5adb1acu, 0,
         [](StyleRecord& r) {
             EXPECT_EQ(ClassStyles<RectFrameStyle>::of(&r)->mData.mColour, 0xffffffffu);
             EXPECT_FLOAT_EQ(ClassStyles<RectFrameStyle>::of(&r)->mData.mThickness, 8.0f);
         }},
        {"slider", &Slider::styles(), 0x6eac67fcu, 0,
         [](StyleRecord& r) {
             auto& states = Slider::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsNine(states[1].mThumbDown, "slider-thumb-fill-down"));
             // The two entries describe the two directions: the first is 200 wide with a minimum
             // height of 30, and the second swaps the axes to 200 high with a minimum width of 30.
             EXPECT_EQ(states[0].mHintWidth, 200u);
             EXPECT_EQ(states[0].mMinHeight, 30u);
             EXPECT_EQ(states[1].mHintHeight, 200u);
             EXPECT_EQ(states[1].mMinWidth, 30u);
         }},
        {"switch", &Switch::styles(), 0x93e05f71u, 0,
         [bold](StyleRecord& r) {
             auto& states = Switch::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsNine(states[6].mThumb, "switch-thumb-selected-disabled"));
             // The on and off labels have separate text styles. They share a grey at index 6, but
             // at index 4 they differ, with 0xff28aaff for on and white for off.
             EXPECT_TRUE(usesFont(states[6].mLabelOn, bold, 0xff909090u));
             EXPECT_TRUE(usesFont(states[6].mLabelOff, bold, 0xff909090u));
             EXPECT_TRUE(showsNine(states[1].mThumb, "switch-thumb-down"));
             EXPECT_TRUE(showsNine(states[4].mThumb, "switch-thumb-up"));
             EXPECT_TRUE(usesFont(states[4].mLabelOn, bold, 0xff28aaffu));
             EXPECT_TRUE(usesFont(states[4].mLabelOff, bold, 0xffffffffu));
             EXPECT_TRUE(showsNine(states[7].mTrack, "switch-track-fill"));
             EXPECT_EQ(states[0].mOnText, "ON");
             EXPECT_EQ(states[0].mOffText, "OFF");
             EXPECT_EQ(states[0].mHintWidth, 140u);
             EXPECT_FLOAT_EQ(states[0].mAnimationDuration, 0.1f);
         }},
        {"tabbar", &TabBar::styles(), 0xfe1cfc19u, 0,
         [](StyleRecord& r) {
             auto& states = TabBar::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(showsNine(states[4].mAsset, "grouped-list-header-background"));
             EXPECT_EQ(states[4].mPadding, 20u);
             EXPECT_EQ(states[4].mSpacing, 10);
             // The button style is kept as a name rather than an id or pointer, so renaming the
             // toggle button style means changing this text as well.
             EXPECT_EQ(states[4].mButtonStyle, "togglebutton");
         }},
        {"tabnavigator", &TabNavigator::styles(), 0xc0ec2595u, 0,
         [](StyleRecord& r) {
             auto& states = TabNavigator::Styles::of(&r)->mData.mStates;
             // Transitions are compared as whole values, so the expected one is made from the same
             // fade function through screenTransitionOf.
             EXPECT_TRUE(states[0].mTransition == screenTransitionOf<&fadeScreenTransition>());
             EXPECT_EQ(states[7].mTabBarStyle, "tabbar");
             EXPECT_EQ(states[7].mPadding, 0u);
         }},
        {"editabletext", &TextInput::styles(), 0x1ce5f162u, 0,
         [bold](StyleRecord& r) {
             auto& states = TextInput::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(usesFont(states[6].mText, bold, 0xffffffffu));
             EXPECT_EQ(states[6].mCursorColor, 0xffffffffu);
         }},
        {"textfield", &TextField::styles(), 0x15acf82au, 0,
         [](StyleRecord& r) {
             auto& states = TextField::Styles::of(&r)->mData.mStates;
             // Indices follow focus and error here, not press and selection: 0 is focused, 5 is
             // unfocused with an error, and 6 is focused with an error.
             EXPECT_TRUE(showsNine(states[0].mAsset, "textfield-fill-focused"));
             EXPECT_TRUE(showsNine(states[5].mAsset, "textfield-fill-unfocused-error"));
             EXPECT_TRUE(showsNine(states[6].mAsset, "textfield-fill-focused-error"));
             EXPECT_EQ(states[2].mFixedWidth, 200u);
             EXPECT_EQ(states[2].mPadding, 12u);
             EXPECT_EQ(states[2].mSpacing, 12);
             EXPECT_EQ(states[2].mInputStyle, "editabletext");
         }},
        {"togglebutton", &ToggleButton::styles(), 0x081a31b1u, 0,
         [](StyleRecord& r) {
             auto& states = ToggleButton::Styles::of(&r)->mData.mStates;
             // Index 5 keeps the plain up picture although 6 is a selected one, so the check box's
             // rule of adding 4 for the selected look does not carry over to this class.
             EXPECT_TRUE(showsNine(states[5].mAsset, "toggle-button-up"));
             EXPECT_TRUE(showsNine(states[6].mAsset, "toggle-button-selected-disabled"));
             EXPECT_EQ(states[7].mIconGap, 10u);
             EXPECT_EQ(states[7].mMinHeight, 56u);
         }},
        {"toggle child", &ToggleButton::styles(), 0x1474402cu, 0x081a31b1u, nullptr},
        {"tooltip", &Tooltip::styles(), 0xdefe5eb0u, 0,
         [regular](StyleRecord& r) {
             auto& states = Tooltip::Styles::of(&r)->mData.mStates;
             EXPECT_TRUE(usesFont(states[1].mLabel, regular, 0xffffffffu));
             EXPECT_EQ(states[1].mWidth, 400u);
             EXPECT_EQ(states[1].mPadding, 20u);
             EXPECT_TRUE(showsNine(states[0].mBackground, "background-light-border-skin"));
             EXPECT_TRUE(showsQuad(states[0].mArrowBot, "callout-arrow-bottom-skin"));
         }},
        {"dropdown", &Dropdown::styles(), 0x929d72d8u, 0,
         [regular](StyleRecord& r) {
             auto& states = Dropdown::Styles::of(&r)->mData.mStates;
             // The box, arrow and padding are the same in every state; only the text and the list
             // style checked after the loop vary.
             for (const DropdownStyle& look : states) {
                 EXPECT_TRUE(showsNine(look.mAsset, "inset-unselected"));
                 EXPECT_TRUE(showsQuad(look.mArrow, "callout-arrow-bottom-skin"));
                 EXPECT_EQ(look.mPadding, 10u);
             }
             EXPECT_TRUE(usesFont(states[0].mText, UiThemeAssets::kHeadingFont, 0xffffffffu));
             EXPECT_TRUE(usesFont(states[2].mText, UiThemeAssets::kHeadingFont, 0xffffffffu));
             EXPECT_TRUE(usesFont(states[1].mText, regular, 0xff909090u));
             EXPECT_EQ(states[2].mListStyle, "list");
             // An empty name is a valid value here: index 1 has no list style, while index 2 names
             // "list".
             EXPECT_EQ(states[1].mListStyle, "");
         }},
        {"waiting symbol", &WaitingSymbol::styles(), 0x3ceefc7cu, 0,
         [](StyleRecord& r) {
             EXPECT_TRUE(showsQuad(WaitingSymbol::Styles::of(&r)->mData.mStates[0].mAsset, "circle48"));
         }},
        {"inputdevice_button", &InputDeviceButtonImage::styles(), 0xaaa1c0f2u, 0,
         [](StyleRecord& r) {
             const InputDeviceButtonImageStyle& look = InputDeviceButtonImage::Styles::of(&r)->mData.mStates[3];
             EXPECT_TRUE(showsQuad(look.mKeyCap, "KeyboardKey_Small"));
             EXPECT_EQ(look.mTint, 0xffffffffu);
             // The ring is kept as atlas path and region name in text form, unlike the key cap,
             // whose asset already holds region hashes. The strings are therefore compared
             // directly.
             EXPECT_EQ(look.mRingAtlas, "build://MenuImages.atlas");
             EXPECT_EQ(look.mRingRegion, "ring");
             EXPECT_FLOAT_EQ(look.mRingMargin[1], 10.0f);
             EXPECT_FLOAT_EQ(look.mTimeToHold, 2.0f);
             EXPECT_FLOAT_EQ(look.mHoldInterval, 0.1f);
             EXPECT_EQ(look.mSymbolAtlas, "build://Controller.atlas");
             EXPECT_EQ(look.mKeyboardFont, "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font");
         }},
        {"inputdevice_button_big", &InputDeviceButtonImage::styles(), hash("inputdevice_button_big"), 0xaaa1c0f2u,
         [](StyleRecord& r) {
             const InputDeviceButtonImageStyle& look = InputDeviceButtonImage::Styles::of(&r)->mData.mStates[0];
             // The child's builder swaps the key cap "KeyboardKey_Small" and the keyboard font;
             // the hold time and the ring checked below are still the parent's values.
             EXPECT_TRUE(showsQuad(look.mKeyCap, "Loading_Popup"));
             EXPECT_EQ(look.mKeyboardFont, "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font");
             // The rest comes from "inputdevice_button".
             EXPECT_FLOAT_EQ(look.mTimeToHold, 2.0f);
             EXPECT_EQ(look.mRingRegion, "ring");
         }},
    };
    for (const Row& row : rows) {
        // Adds the row's name to any failure inside the loop, including those reported from within
        // its lambda.
        SCOPED_TRACE(row.mName);
        StyleTable* table = row.mpStyles->findTable(mThemeId);
        // Unlike the checks in the lambdas, a failure here ends the whole test, because the
        // following lines would go through a null pointer.
        ASSERT_NE(table, nullptr);
        StyleRecord* record = table->find(row.mId);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mParentId, row.mParent);
        EXPECT_EQ(record->mpTheme, findTheme(mThemeId));
        // Registering a style does not run its builder. This also shows that no earlier row built
        // this record as a side effect.
        EXPECT_FALSE(record->mbBuilt);
        // Building fills the registered record in place, so the pointer found beforehand must come
        // back unchanged.
        ASSERT_EQ(build(*row.mpStyles, row.mId), record);
        EXPECT_TRUE(record->mbBuilt);
        // Calling an empty std::function would throw, so rows without a check are passed over.
        if (row.mCheck)
            row.mCheck(*record);
    }
    // The image table falls back on an id that has no style.
    EXPECT_EQ(Image::styles().findTable(mThemeId)->mDefaultStyleId, kDefaultImageTableStyle);
    // find() reports an unknown id as null and does not substitute the default; falling back is a
    // separate step.
    EXPECT_EQ(Image::styles().findTable(mThemeId)->find(kDefaultImageTableStyle), nullptr);
}

TEST_F(DefaultThemeTest, ADerivedLabelStyleRunsTheParentBuilderFirst)
{
    // Built before "label" itself: the label builder writes the regular
    // font into the heading's own record, then the heading's builder
    // replaces it; "label" stays unbuilt.
    StyleRecord* heading = build(Label::styles(), hash("label-heading"));
    ASSERT_NE(heading, nullptr);
    auto& states = Label::Styles::of(heading)->mData.mStates;
    // The font comes from the heading's builder and the colours from the label's, so both ran on
    // this record, the parent's first. In the opposite order the regular font would have won.
    EXPECT_TRUE(usesFont(states[0].mText, UiThemeAssets::kHeadingFont, 0xffe4e4e4u));
    EXPECT_TRUE(usesFont(states[1].mText, UiThemeAssets::kHeadingFont, 0xff898989u));
    // Each derived record holds its own full copy of the look, so the parent's record is neither
    // needed nor touched.
    EXPECT_FALSE(Label::styles().findTable(mThemeId)->find(hash("label"))->mbBuilt);

    // A real label takes the look.
    Label label;
    label.mStyleId = hash("label-heading");
    // The label is never attached to a parent; applying the style directly is enough. It receives
    // the record built above and not a second copy.
    label.applyStyle();
    EXPECT_EQ(label.mpStyle, heading);
}

TEST_F(DefaultThemeTest, ThePressBouncesShrinkAndSpringBack)
{
    PushButton button;
    mpHarness->add(button);
    button.setPosition({20, 20});
    button.setSize(120, 56);
    button.applyStyle();
    mpHarness->step();
    // Points into the style record, which belongs to the table, and not into the button. The hooks
    // are called through it directly, without simulating any input.
    const PushButtonStyle* style = &PushButton::Styles::of(button.mpStyle)->mData.mStates[0];
    ASSERT_EQ(style->mpPressed, &pressBounce);
    // The bounce scales the content node inside the button, so the button's own position and size
    // are not what is measured.
    Kiv::Composite::LayoutNode* content = button.mpContent;
    ASSERT_NE(content, nullptr);

    // 0.025 s at 200 frames a second: five frames to 0.85.
    style->mpPressed(button);
    mpHarness->step(5, 200.0f);
    EXPECT_NEAR(content->mScale.x, 0.85f, 1e-4f);
    EXPECT_NEAR(content->mScale.y, 0.85f, 1e-4f);
    style->mpReleased(button);
    float highest = 0.0f;
    // Fifty frames at 200 a second cover 0.25 s. They are stepped one at a time because the
    // overshoot is visible only midway; the final scale alone would look the same without a
    // spring.
    for (int frame = 0; frame < 50; ++frame) {
        mpHarness->step(1, 200.0f);
        highest = std::max(highest, content->mScale.x);
    }
    EXPECT_GT(highest, 1.0f) << "the spring overshoots";
    EXPECT_NEAR(content->mScale.x, 1.0f, 1e-4f);

    // A disabled button does not bounce.
    button.setEnabled(false);
    // Since the hook is called directly, the refusal for a disabled button must lie in pressBounce
    // itself. The scale is 1.0 from the finished spring, so a shrink would show up after the same
    // five frames.
    style->mpPressed(button);
    mpHarness->step(5, 200.0f);
    EXPECT_NEAR(content->mScale.x, 1.0f, 1e-4f);
    // The button is a local object, so it leaves the tree here, before it is destroyed; the
    // harness lives on until TearDown.
    content->stopAllActions();
    button.removeFromParent(false);
}
