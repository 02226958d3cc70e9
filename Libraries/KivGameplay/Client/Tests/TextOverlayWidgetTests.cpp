// The text overlay widget: its two elements join it only in setup, the
// badge is styled by id and sized 250 x 250, and the measure adds the two.
#include "KivGameplay/Client/UI/TextOverlayWidget.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Tests/PlaqueFixture.h"

#include <gtest/gtest.h>

namespace {

using Kiv::Gameplay::TextOverlayWidget;

// Adds nothing to PlaqueTest; the derived name gives these tests a suite of their own on the
// shared fixture.
class TextOverlayWidgetTest : public Kiv::Testing::PlaqueTest {};

TEST_F(TextOverlayWidgetTest, SetupAttachesTheElementsAndStylesTheBadgeById)
{
    struct Case {
        uint32_t mBadgeStyle;
        uint32_t mExpectedStyleId;
    };
    const uint32_t icons = Kiv::Base::hashFnv1a("icon-label");
    // Row one passes 0 and expects 0, so a newly built badge must carry style id 0; row two
    // expects the hashed id back unchanged.
    const Case cases[] = {{0, 0}, {icons, icons}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mBadgeStyle);
        // Each case builds its own widget, so a style id set in one case cannot carry over into
        // the next.
        TextOverlayWidget widget("overlay");
        widget.setup(12, Kiv::Base::WString("x3"), c.mBadgeStyle);
        EXPECT_EQ(widget.styleValue(), 12);
        EXPECT_EQ(widget.getChildCount(), 2u);
        // Checks order as well as membership: the text must be the first child and the badge its
        // next sibling.
        EXPECT_EQ(widget.mpFirstChild, &widget.mText);
        EXPECT_EQ(widget.mText.mpNextSibling, &widget.mBadge);
        EXPECT_EQ(widget.mBadge.mStyleId, c.mExpectedStyleId) << "id 0 leaves the badge's style as built";
        EXPECT_EQ(widget.mBadge.mWidth, 250.0f);
        EXPECT_EQ(widget.mBadge.mHeight, 250.0f);
        EXPECT_EQ(widget.mBadge.mAnchor.y, 0.0f);
        EXPECT_EQ(widget.mBadge.mAnchor.x, 0.5f);
        EXPECT_EQ(widget.mText.mAnchor.y, 1.0f);
        EXPECT_EQ(widget.mAnchor.x, 0.5f);
        EXPECT_EQ(widget.mAnchor.y, 0.5f);
        EXPECT_TRUE(widget.isLayoutRequested());
        EXPECT_EQ(widget.mText.getText(), Kiv::Base::WString("x3"));
        // A second setup does not add the elements twice.
        widget.setup(13, Kiv::Base::WString("x4"), 0);
        EXPECT_EQ(widget.getChildCount(), 2u);
        EXPECT_EQ(widget.styleValue(), 13);
        widget.setText(Kiv::Base::WString("x5"));
        EXPECT_EQ(widget.mText.getText(), Kiv::Base::WString("x5"));
        widget.setTextStyle(Kiv::Base::hashFnv1a("label-plain"));
        EXPECT_NE(widget.mText.labelStyle(), nullptr);
        // In the first case the id is still 0 here, so this shows the style can be set after setup
        // too.
        widget.setBadgeStyle(icons);
        EXPECT_EQ(widget.mBadge.mStyleId, icons);
    }
}

TEST_F(TextOverlayWidgetTest, WithoutSetupItHasNoChildrenAndMeasuresBothElements)
{
    TextOverlayWidget widget;
    EXPECT_EQ(widget.getChildCount(), 0u);
    EXPECT_FALSE(widget.mText.hasParent());
    EXPECT_FALSE(widget.mBadge.hasParent());
    // An empty text and a new image, which is 50 x 50.
    EXPECT_EQ(widget.preferredSize().x, 50.0f);
    // The sizes differ on both axes so that the sums can be told apart from a maximum: 30 + 20 =
    // 50 wide and 10 + 5 = 15 high. The width was already 50 before these calls, so the height is
    // what shows that the new sizes were picked up.
    widget.mText.setSize(30.0f, 10.0f);
    widget.mBadge.setSize(20.0f, 5.0f);
    EXPECT_EQ(widget.preferredSize().x, 50.0f);
    EXPECT_EQ(widget.preferredSize().y, 15.0f);
    EXPECT_EQ(widget.sizeHint().mWidth, 50u);
}

} // namespace
