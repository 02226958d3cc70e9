// Tooltips: the side chosen by the room on screen, keeping on screen, the
// arrow's slide, asset and inset, dismissal by a tap, and the holder's
// requests, replacement and release of owned tooltips.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Tests/TextFixture.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::Testing::wide;
using Kiv::Math::Vector2;

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(1000, 2000);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("tooltip-test"));
        ASSERT_NE(mpTheme, nullptr);
        harness().add(mLayer);
    }
    void TearDown() override
    {
        mLayer.removeFromParent(false);
        mpHarness.reset();
        Tooltip::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
    }

    TooltipStyle& addStyle()
    {
        StyleRecord* record = Tooltip::styles().registerStyle(mpTheme, "tooltip", StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return Tooltip::Styles::of(record)->mData;
    }
    // An anchor of the layer at (x, y), w x h.
    Kiv::Composite::LayoutNode& anchorAt(float x, float y, float w, float h)
    {
        mAnchor.setPosition({x, y});
        mAnchor.setSize(w, h);
        if (!mAnchor.hasParent())
            mLayer.addChild(&mAnchor, true);
        return mAnchor;
    }
    static Vector2 topLeft(Kiv::Composite::Node& node) { return node.getWorldTransform().mTopLeft; }

    Kiv::Testing::UiHarness& harness() { return *mpHarness; }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    Kiv::Composite::LayoutNode mLayer;
    Kiv::Composite::LayoutNode mAnchor;
};

TEST_F(TooltipTest, AutomaticSideTakesTheMostRoomAndTiesKeepTheEarlier)
{
    Tooltip tooltip;
    mLayer.addChild(&tooltip, true);
    tooltip.show(wide(""), &anchorAt(450, 1850, 100, 100), Tooltip::kAutomatic);
    EXPECT_EQ(tooltip.position(), Tooltip::kAbove) << "bottom centre of a 1000 x 2000 screen";
    EXPECT_EQ(tooltip.mWidth, 350.0f);
    const float h = tooltip.mHeight;

    struct Case {
        const char* mName;
        float mX, mY, mW, mH;
        uint32_t mSide;
    };
    // Rooms: left = x - 350, above = y - h, right = 1000 - (x + w + 350),
    // below = 2000 - (y + height + h).
    const Case cases[] = {
        {"top left corner", 0, 0, 100, 100, Tooltip::kBelow},
        {"tall at the left", 0, 100, 100, 1800, Tooltip::kRight},
        {"tall at the right", 900, 100, 100, 1800, Tooltip::kLeft},
        {"left ties above", 600, 250 + h, 400, 1750 - h, Tooltip::kLeft},
        {"above ties right", 0, 550 + h, 100, 1450 - h, Tooltip::kAbove},
        {"right ties below", 0, 0, 100, 1450 - h, Tooltip::kRight},
        {"rooms round up", 600.5f, 250 + h, 399.5f, 1750 - h, Tooltip::kLeft},
    };
    for (const Case& c : cases) {
        tooltip.show(wide(""), &anchorAt(c.mX, c.mY, c.mW, c.mH), Tooltip::kAutomatic);
        EXPECT_EQ(tooltip.position(), c.mSide) << c.mName;
        EXPECT_EQ(tooltip.requestedPosition(), Tooltip::kAutomatic);
    }
    // A side asked for is kept; a value past automatic is automatic.
    tooltip.show(wide(""), &anchorAt(0, 0, 100, 100), Tooltip::kLeft);
    EXPECT_EQ(tooltip.position(), Tooltip::kLeft);
    tooltip.show(wide(""), &anchorAt(0, 0, 100, 100), 99);
    EXPECT_EQ(tooltip.position(), Tooltip::kBelow);
    tooltip.removeFromParent(false);
}

TEST_F(TooltipTest, PlacementKeepsTheTooltipOnScreenAndSlidesTheArrow)
{
    Tooltip tooltip;
    mLayer.addChild(&tooltip, true);
    // Without a style the arrow has no picture and no size: the slide
    // keeps within half of the bubble's 350.
    struct Case {
        const char* mName;
        uint32_t mSide;
        float mX, mY, mW, mH;
        float mLeft, mSlide;
    };
    const Case cases[] = {
        {"left edge 10 from the origin moves to 0", Tooltip::kRight, -90, 500, 100, 100, 0, 0},
        {"right overflow ends 30 inside", Tooltip::kRight, 800, 500, 100, 100, 620, 0},
        {"room enough stays", Tooltip::kRight, 100, 500, 100, 100, 200, 0},
        {"below, pushed left: the arrow slides right", Tooltip::kBelow, 800, 100, 50, 100, 620, 30},
        {"below, far right: the slide is clamped", Tooltip::kBelow, 980, 100, 20, 100, 620, 175},
        {"above, left: the arrow slides left", Tooltip::kAbove, 0, 1000, 20, 20, 0, -165},
        {"above, past the left: clamped the other way", Tooltip::kAbove, -30, 1000, 20, 20, 0, -175},
    };
    for (const Case& c : cases) {
        tooltip.show(wide(""), &anchorAt(c.mX, c.mY, c.mW, c.mH), c.mSide);
        ASSERT_EQ(tooltip.mArrow.mWidth, 0.0f);
        EXPECT_FLOAT_EQ(topLeft(tooltip).x, c.mLeft) << c.mName;
        EXPECT_FLOAT_EQ(tooltip.slide(), c.mSlide) << c.mName;
    }
    // It follows its anchor every frame while shown.
    tooltip.show(wide(""), &anchorAt(100, 500, 100, 100), Tooltip::kRight);
    mAnchor.setPosition({150, 500});
    harness().step();
    EXPECT_FLOAT_EQ(topLeft(tooltip).x, 250.0f);
    tooltip.hide();
    mAnchor.setPosition({100, 500});
    harness().step();
    EXPECT_FLOAT_EQ(topLeft(tooltip).x, 250.0f) << "not while hidden";
    tooltip.removeFromParent(false);
}

TEST_F(TooltipTest, VerticalPlacementKeepsOnScreenAndSlidesAlongTheHeight)
{
    // Paddings of 20 make the bubble 40 high.
    for (TooltipStateStyle& state : addStyle().mStates)
        state.mPadding = 20;
    Tooltip tooltip;
    mLayer.addChild(&tooltip, true);
    tooltip.show(wide(""), &anchorAt(300, 1900, 100, 50), Tooltip::kBelow);
    ASSERT_EQ(tooltip.mHeight, 40.0f);
    EXPECT_FLOAT_EQ(topLeft(tooltip).y, 1930.0f) << "the bottom overflow ends 30 inside";
    EXPECT_FLOAT_EQ(tooltip.slide(), 0.0f) << "the arrow slides across, not along the move";
    tooltip.show(wide(""), &anchorAt(100, 0, 50, 20), Tooltip::kRight);
    EXPECT_FLOAT_EQ(topLeft(tooltip).y, 0.0f) << "the top edge above the origin moves to 0";
    EXPECT_FLOAT_EQ(tooltip.slide(), -10.0f);
    tooltip.show(wide(""), &anchorAt(600, -100, 50, 20), Tooltip::kLeft);
    EXPECT_FLOAT_EQ(topLeft(tooltip).y, 0.0f);
    EXPECT_FLOAT_EQ(tooltip.slide(), -20.0f) << "clamped to half of the height";
    tooltip.removeFromParent(false);
}

TEST_F(TooltipTest, TheArrowOfEachSideSitsOnTheBubbleWithTheInset)
{
    TooltipStyle& style = addStyle();
    for (TooltipStateStyle& state : style.mStates) {
        state.mArrowLeft.loadQuad(Kiv::Testing::kUiAtlas, "icon0");
        state.mArrowTop.loadQuad(Kiv::Testing::kUiAtlas, "icon1");
        state.mArrowBot.loadQuad(Kiv::Testing::kUiAtlas, "icon2");
        state.mArrowRight.loadQuad(Kiv::Testing::kUiAtlas, "tick");
        state.mBackground.loadQuad(Kiv::Testing::kUiAtlas, "background");
        state.mArrowInset = 4;
        state.mPadding = 6;
        state.mPaddingTop = 9;
    }
    Tooltip tooltip;
    mLayer.addChild(&tooltip, true);
    ASSERT_NE(tooltip.currentStateStyle(), nullptr);
    EXPECT_EQ(tooltip.mpContentLayout->mPadding[1], 9u);
    EXPECT_EQ(tooltip.mpContentLayout->mPadding[0], 6u);
    EXPECT_EQ(tooltip.mBackground.mpAsset, &style.mStates[0].mBackground);

    struct Case {
        uint32_t mSide;
        const ImageAsset* mpAsset;
        float mW, mH;
    };
    const TooltipStateStyle& s = style.mStates[0];
    const Case cases[] = {
        {Tooltip::kRight, &s.mArrowLeft, 16, 16},
        {Tooltip::kBelow, &s.mArrowTop, 16, 16},
        {Tooltip::kAbove, &s.mArrowBot, 16, 16},
        {Tooltip::kLeft, &s.mArrowRight, 2, 16},
    };
    for (const Case& c : cases) {
        tooltip.show(wide(""), &anchorAt(400, 900, 100, 100), c.mSide);
        EXPECT_EQ(tooltip.mArrow.mpAsset, c.mpAsset) << c.mSide;
        ASSERT_EQ(tooltip.mArrow.mWidth, c.mW) << c.mSide;
        ASSERT_EQ(tooltip.mArrow.mHeight, c.mH) << c.mSide;
        const Vector2 arrow = topLeft(tooltip.mArrow);
        const Vector2 bubble = topLeft(tooltip.mBackground);
        const float bw = tooltip.mBackground.mWidth, bh = tooltip.mBackground.mHeight;
        switch (c.mSide) {
        case Tooltip::kRight:
            EXPECT_FLOAT_EQ(arrow.x + c.mW, bubble.x + 4);
            EXPECT_FLOAT_EQ(arrow.y + c.mH / 2, bubble.y + bh / 2);
            break;
        case Tooltip::kBelow:
            EXPECT_FLOAT_EQ(arrow.y + c.mH, bubble.y + 4);
            EXPECT_FLOAT_EQ(arrow.x + c.mW / 2, bubble.x + bw / 2);
            break;
        case Tooltip::kAbove:
            EXPECT_FLOAT_EQ(arrow.y, bubble.y + bh - 4);
            EXPECT_FLOAT_EQ(arrow.x + c.mW / 2, bubble.x + bw / 2);
            break;
        default:
            EXPECT_FLOAT_EQ(arrow.x, bubble.x + bw - 4);
            EXPECT_FLOAT_EQ(arrow.y + c.mH / 2, bubble.y + bh / 2);
            break;
        }
        // The anchor is in the middle: the arrow points straight at it.
        EXPECT_EQ(tooltip.slide(), 0.0f);
    }
    // The disabled state takes the second record.
    tooltip.setEnabled(false);
    EXPECT_EQ(tooltip.getState(), 1u);
    EXPECT_EQ(tooltip.currentStateStyle(), &style.mStates[1]);
    tooltip.removeFromParent(false);
}

TEST_F(TooltipTest, ATapOnTheTooltipHidesIt)
{
    Tooltip tooltip;
    mLayer.addChild(&tooltip, true);
    tooltip.show(wide(""), &anchorAt(100, 500, 100, 100), Tooltip::kRight);
    harness().step();
    ASSERT_TRUE(tooltip.isVisible());
    const Vector2 inside{topLeft(tooltip).x + 100, topLeft(tooltip).y + tooltip.mHeight / 2};
    // A press elsewhere released over it is no tap on it.
    harness().press(900, 1900);
    harness().step();
    harness().release(inside.x, inside.y);
    harness().step();
    EXPECT_TRUE(tooltip.isVisible());
    harness().press(inside.x, inside.y);
    harness().step();
    EXPECT_TRUE(tooltip.isPressed());
    harness().release(inside.x, inside.y);
    harness().step();
    EXPECT_FALSE(tooltip.isVisible());
    EXPECT_FALSE(tooltip.isPressed());

    // showAgain shows the new text at the same anchor and side.
    tooltip.showAgain(wide(""));
    EXPECT_TRUE(tooltip.isVisible());
    EXPECT_EQ(tooltip.anchor(), &mAnchor);
    EXPECT_EQ(tooltip.position(), Tooltip::kRight);
    tooltip.removeFromParent(false);
}

TEST_F(TooltipTest, WithoutAnAnchorItIsSizedButNotPlaced)
{
    Tooltip tooltip;
    mLayer.addChild(&tooltip, true);
    tooltip.setPosition({5, 6});
    tooltip.show(wide(""), nullptr, Tooltip::kAutomatic);
    EXPECT_TRUE(tooltip.isVisible());
    EXPECT_EQ(tooltip.position(), Tooltip::kAbove) << "the side stays";
    EXPECT_EQ(tooltip.mWidth, 350.0f);
    harness().step();
    EXPECT_EQ(tooltip.mPosition.x, 5.0f);
    EXPECT_EQ(tooltip.mPosition.y, 6.0f);
    tooltip.removeFromParent(false);
}

TEST_F(TooltipTest, HolderRequestsToggleAndHideById)
{
    TooltipHolder holder;
    // Nothing happens without a tooltip.
    holder.showTooltip(wide("x"), &anchorAt(100, 500, 100, 100), TooltipRequest{7}, 0, true);
    holder.hideTooltip(0);

    auto* tooltip = new Tooltip();
    mLayer.addChild(tooltip, true);
    holder.setTooltip(tooltip, false, true);
    EXPECT_FALSE(tooltip->isVisible());
    holder.showTooltip(wide(""), &mAnchor, TooltipRequest{7}, Tooltip::kRight, true);
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->id(), 7u);
    holder.showTooltip(wide(""), &mAnchor, TooltipRequest{7}, Tooltip::kRight, false);
    EXPECT_TRUE(tooltip->isVisible()) << "without toggle a second request shows";
    holder.showTooltip(wide(""), &mAnchor, TooltipRequest{7}, Tooltip::kBelow, true);
    EXPECT_FALSE(tooltip->isVisible()) << "the same id again with toggle hides";
    EXPECT_EQ(tooltip->position(), Tooltip::kBelow) << "after updating it";
    holder.showTooltip(wide(""), &mAnchor, TooltipRequest{7}, Tooltip::kRight, true);
    EXPECT_TRUE(tooltip->isVisible()) << "a hidden tooltip shows again";
    holder.showTooltip(wide(""), &mAnchor, TooltipRequest{0}, Tooltip::kRight, true);
    EXPECT_EQ(tooltip->id(), 7u) << "id 0 keeps the id";

    holder.hideTooltip(8);
    EXPECT_TRUE(tooltip->isVisible());
    holder.hideTooltip(7);
    EXPECT_FALSE(tooltip->isVisible());
    holder.showTooltip(wide(""), &mAnchor, TooltipRequest{9}, Tooltip::kRight, true);
    holder.hideTooltip(0);
    EXPECT_FALSE(tooltip->isVisible()) << "0 hides any";
    // The holder's end destroys the owned tooltip (ASan tells a leak).
}

TEST_F(TooltipTest, ReplacingAnOwnedTooltipTakesItOutOfTheTreeAfterTheFrame)
{
    TooltipHolder holder;
    auto* first = new Tooltip();
    mLayer.addChild(first, true);
    holder.setTooltip(first, true, true);
    EXPECT_TRUE(first->isVisible());
    Tooltip second;
    mLayer.addChild(&second, true);
    holder.setTooltip(&second, true, false);
    EXPECT_FALSE(first->isVisible()) << "hidden at once";
    EXPECT_EQ(mLayer.getChildCount(), 2u);
    harness().step();
    EXPECT_EQ(mLayer.getChildCount(), 1u) << "out of the tree after the frame";
    EXPECT_EQ(holder.tooltip(), &second);

    // A tooltip that is not owned is only forgotten.
    Tooltip third;
    holder.setTooltip(&third, false, false);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.mpParent, &mLayer);
    harness().step();
    EXPECT_EQ(second.mpParent, &mLayer);
    holder.clearTooltip();
    EXPECT_EQ(holder.tooltip(), nullptr);
    second.removeFromParent(false);
}

TEST_F(TooltipTest, SettingTheHeldTooltipAgainKeepsItAlive)
{
    TooltipHolder holder;
    auto* tooltip = new Tooltip();
    mLayer.addChild(tooltip, true);
    holder.setTooltip(tooltip, false, true);
    holder.setTooltip(tooltip, true, true);
    harness().step(3);
    // Used after the frames: freed memory would show here under ASan.
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->mpParent, &mLayer);
    holder.showTooltip(wide(""), &anchorAt(100, 500, 100, 100), TooltipRequest{1}, Tooltip::kRight, false);
    EXPECT_TRUE(holder.ownsTooltip());
    // Handing it over as not owned: the holder's end leaves it alone.
    holder.setTooltip(tooltip, false, false);
    EXPECT_FALSE(holder.ownsTooltip());
    holder.clearTooltip();
    harness().step();
    EXPECT_EQ(tooltip->mpParent, &mLayer);
    Kiv::Composite::deleteNode(tooltip);
}

TEST_F(TooltipTest, OwnedTooltipsGoEvenWithoutActionsOrATree)
{
    TooltipHolder holder;
    // Not in any tree: queued for release at once.
    holder.setTooltip(new Tooltip(), true, true);
    holder.clearTooltip();
    EXPECT_EQ(Kiv::Composite::getDeferredReleaseCount(), 1u);
    harness().step();
    EXPECT_EQ(Kiv::Composite::getDeferredReleaseCount(), 0u);

    // With no action to spare it leaves the tree at once.
    auto* tooltip = new Tooltip();
    mLayer.addChild(tooltip, true);
    holder.setTooltip(tooltip, true, true);
    Kiv::Composite::ActionPool::destroy();
    holder.clearTooltip();
    Kiv::Composite::ActionPool::create();
    EXPECT_EQ(mLayer.getChildCount(), 0u);
    harness().step();
    EXPECT_EQ(Kiv::Composite::getDeferredReleaseCount(), 0u);
}

// The text with the fixed font: the tooltip is as high as the text plus
// the content's paddings, and the "Label" text style's font and colour
// reach the text node.
class TooltipTextTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(1000, 2000);
        ASSERT_NE(fixedSet(Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("tooltip-text"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        mpHarness.reset();
        Tooltip::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
};

TEST_F(TooltipTextTest, TheTextSetsTheHeightAndTakesTheStylesFont)
{
    StyleRecord* record = Tooltip::styles().registerStyle(mpTheme, "tooltip", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    for (TooltipStateStyle& state : Tooltip::Styles::of(record)->mData.mStates) {
        state.mLabel.setFont(Kiv::Testing::kUiLabelFont, 0xff00ff00u);
        state.mPadding = 3;
        state.mPaddingTop = 10;
        state.mPaddingBottom = 5;
        state.mWidth = 120; // read, not used: the tooltip stays 350 wide
    }
    Kiv::Composite::LayoutNode anchor;
    anchor.setPosition({100, 500});
    anchor.setSize(50, 50);
    mpHarness->add(anchor);
    Tooltip tooltip;
    mpHarness->add(tooltip);
    tooltip.show(wide("abcdef"), &anchor, Tooltip::kRight);
    const uint32_t textHeight = tooltip.mText.sizeHint().mHeight;
    ASSERT_GT(textHeight, 0u);
    EXPECT_EQ(tooltip.mWidth, 350.0f);
    EXPECT_EQ(tooltip.mHeight, float(textHeight + 15));
    EXPECT_EQ(*tooltip.mText.mTextNode.getColor(), 0xff00ff00u);
    // An empty text on the next request leaves the paddings.
    tooltip.show(wide(""), &anchor, Tooltip::kRight);
    EXPECT_EQ(tooltip.mHeight, 15.0f);
    tooltip.removeFromParent(false);
    anchor.removeFromParent(false);
}

} // namespace
