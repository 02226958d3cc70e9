// The image button: its members in the content node, their placement over
// the button, the style's main and overlay assets and the caption's text
// style, and the measure taken from the main image.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Tests/TextFixture.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Math::Vector2;

// Exercises the image button on a live UI harness. add() creates a button, names its style if one
// is given and steps the harness once, so that a test reads its members after layout and styling
// have run. addStyle() hands out the per-state block of a style registered with the fixture's
// theme, and the tests fill it before any button names that style. Buttons, harness, style
// registries and theme registry are shared by these helpers; SetUp builds them from the task
// system upwards, and TearDown drops the buttons first because they refer to the rest.
class ImageButtonTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        ASSERT_NE(fixedSet(Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mFontHold.setFont(Kiv::Testing::kUiLabelFont, 0xffffffffu);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("image-button-test"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The buttons are attached to the harness and point at style data, so they go while both
        // still exist.
        mButtons.clear();
        mFontHold.releaseFont();
        mpHarness.reset();
        // The style registries are reached through static functions and outlive the test. They are
        // emptied here, while the theme their styles were registered with is still there.
        ImageButton::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // Registers a style without a builder callback and returns a reference to the data inside its
    // record, not a copy. What a test writes through the reference is what the buttons read later.
    ImageButtonStyleStates& addStyle(const char* name)
    {
        StyleRecord* record = ImageButton::styles().registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return ImageButton::Styles::of(record)->mData;
    }

    // A null name leaves the button on its default style. The vector owns the button through a
    // pointer, so the returned reference stays valid when later calls make the vector grow.
    ImageButton& add(const char* style)
    {
        mButtons.push_back(std::make_unique<ImageButton>());
        ImageButton& button = *mButtons.back();
        if (style)
            button.setStyleName(style);
        mpHarness->add(button);
        mpHarness->step();
        return button;
    }

    // Takes the middle of the pixel rectangle, so nodes with different parents are compared in one
    // common space.
    static Vector2 centre(Kiv::Composite::Node& node)
    {
        Vector2 min, max;
        node.getPixelRect(min, max);
        return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    TextStyle mFontHold;
    Theme* mpTheme = nullptr;
    std::vector<std::unique_ptr<ImageButton>> mButtons;
};

TEST_F(ImageButtonTest, MembersAreTheLastChildrenOfTheContent)
{
    ImageButton& button = add(nullptr);
    EXPECT_EQ(button.defaultStyleId(), 0x7de11fa2u);
    EXPECT_EQ(ImageButton::kDefaultStyleId, Kiv::Base::hashFnv1a("imagebutton"));
    EXPECT_TRUE(button.hasByteFlag(Kiv::Composite::kNodeAcceptsFocus));
    ASSERT_NE(button.content(), nullptr);
    std::vector<Kiv::Composite::Node*> children;
    for (Kiv::Composite::Node* child = button.content()->mpFirstChild; child; child = child->mpNextSibling)
        children.push_back(child);
    // Stops the test before end() - 3 could reach in front of the first child. Other children may
    // come earlier; only the last three and their order are fixed.
    ASSERT_GE(children.size(), 3u);
    const std::vector<Kiv::Composite::Node*> last(children.end() - 3, children.end());
    EXPECT_EQ(last, (std::vector<Kiv::Composite::Node*>{&button.mMainImage, &button.mOverlayImage,
                                                        &button.mOverlayLabel}));
}

TEST_F(ImageButtonTest, MembersTakeTheButtonsSizeCentred)
{
    ImageButton& button = add(nullptr);
    button.setPosition({30.0f, 20.0f});
    button.setSize(120.0f, 40.0f);
    button.invalidateLayout(false); // as the parent's layout asks after it sizes a child
    mpHarness->step();
    const Vector2 expected = centre(button);
    for (Kiv::Composite::LayoutNode* member : std::vector<Kiv::Composite::LayoutNode*>{
             &button.mMainImage, &button.mOverlayImage, &button.mOverlayLabel}) {
        EXPECT_EQ(member->getSize().x, 120.0f);
        EXPECT_EQ(member->getSize().y, 40.0f);
        const Vector2 at = centre(*member);
        EXPECT_EQ(at.x, expected.x);
        EXPECT_EQ(at.y, expected.y);
    }
    // Left 30 plus half of 120 is 90, and top 20 plus half of 40 is 40: the position is the
    // top-left corner, and one point is one pixel here.
    EXPECT_EQ(expected.x, 90.0f);
    EXPECT_EQ(expected.y, 40.0f);

    // A second size follows.
    button.setSize(60.0f, 30.0f);
    button.invalidateLayout(false);
    mpHarness->step();
    EXPECT_EQ(button.mOverlayLabel.getSize().x, 60.0f);
    EXPECT_EQ(centre(button.mOverlayImage).x, centre(button).x);
}

TEST_F(ImageButtonTest, TheStyleGivesTheAssetsAndTheCaption)
{
    ImageButtonStyleStates& states = addStyle("faces");
    // Each state gets the same values, so the result does not depend on the state the button is
    // in.
    for (ImageButtonStyle& state : states.mStates) {
        state.mMainAsset.loadQuad(Kiv::Testing::kUiAtlas, "plaque");
        state.mMainAsset.mColor = 0xff8080ffu;
        state.mOverlayAsset.loadQuad(Kiv::Testing::kUiAtlas, "icon1");
        state.mCaption.setFont(Kiv::Testing::kUiLabelFont, 0xff00ff00u);
        state.mCaption.mShadowOption = 1;
        state.mCaption.mShadowColour = 0xff112233u;
        state.mCaption.mShadowOffsetX = 3;
        state.mCaption.mShadowOffsetY = -1;
    }
    ImageButton& button = add("faces");
    const ImageButtonStyle* style = button.currentImageButtonStyle();
    ASSERT_NE(style, nullptr);
    // Compares addresses: the image draws from the asset inside the style block and holds no copy
    // of it.
    EXPECT_EQ(button.mMainImage.assetInForce(), &style->mMainAsset);
    EXPECT_EQ(button.mMainImage.getColor(), 0xff8080ffu);
    EXPECT_EQ(button.mOverlayImage.assetInForce(), &style->mOverlayAsset) << "the second asset is the overlay's";
    const Kiv::Composite::TextNode& text = button.mOverlayLabel.mTextNode;
    EXPECT_EQ(text.getFont(), style->mCaption.mFont);
    EXPECT_EQ(text.mColor, 0xff00ff00u);
    EXPECT_EQ(text.mShadowColor, 0xff112233u);

    // The measure is the main image's: its picture's natural size.
    EXPECT_EQ(button.sizeHint().mWidth, button.mMainImage.sizeHint().mWidth);
    EXPECT_EQ(button.sizeHint().mWidth, 32u);
    EXPECT_EQ(button.sizeHint().mHeight, 32u);
    // A measured size replaces the natural 32 x 32. The button's hint follows without another
    // step, so it is asked from the image at the time of the call.
    button.mMainImage.setMeasuredSize(70, 20);
    EXPECT_EQ(button.sizeHint().mWidth, 70u);
    EXPECT_EQ(button.sizeHint().mHeight, 20u);
}

TEST_F(ImageButtonTest, AStyleWithoutContentOrFontLeavesTheMembers)
{
    ImageButtonStyleStates& states = addStyle("bare");
    // Only the colour is filled in. The main asset has no picture and the caption no font, which
    // is the case under test.
    for (ImageButtonStyle& state : states.mStates)
        state.mMainAsset.mColor = 0xff0000ffu;
    // Built by hand instead of through add(), because the picture, font and shadow must be set
    // before the style is applied.
    mButtons.push_back(std::make_unique<ImageButton>());
    ImageButton& button = *mButtons.back();
    button.mMainImage.setImage(Kiv::Testing::kUiAtlas, "fill");
    Kiv::Composite::TextNode& text = button.mOverlayLabel.mTextNode;
    text.setFontByName(Kiv::Testing::kUiLabelFont, 0xff123456u);
    text.setShadow(true);
    text.setShadowColor(0xff654321u);
    const uint8_t font = text.getFont();
    // Without a real font here, the comparison after styling could pass with no font on both
    // sides.
    ASSERT_NE(font, Kiv::Composite::kNoFontSet);
    button.setStyleName("bare");
    mpHarness->add(button);
    mpHarness->step();
    ASSERT_EQ(button.currentImageButtonStyle()->mCaption.mFont, TextStyle::kNoFont);
    EXPECT_EQ(button.mMainImage.mImageName, "fill") << "a main asset without content keeps the image's own";
    EXPECT_NE(button.mMainImage.mpAsset, nullptr);
    EXPECT_EQ(button.mMainImage.getColor(), 0xff0000ffu) << "the colour is taken all the same";
    EXPECT_EQ(button.mOverlayImage.mpAsset, nullptr);
    EXPECT_EQ(text.getFont(), font);
    EXPECT_EQ(text.mColor, 0xff123456u);
    EXPECT_EQ(text.mShadowColor, 0xff654321u);
}

} // namespace
