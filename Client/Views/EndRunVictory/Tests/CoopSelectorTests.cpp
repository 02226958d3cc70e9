// The co-op overlay over its shipped layout: a clear backdrop that takes the
// presses under the panel, the view above it, and the spacing that places
// the panel, truncated, never negative or unknown.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/CoopSelector/CoopSelector.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

class CoopSelectorTest : public Testing::HudMarkupTest {
protected:
    CoopSelectorTest() : HudMarkupTest({"UI/Layouts/HomeScreen/CoopSelector.xaml"}, {}, 640, 360) {}
};

TEST_F(CoopSelectorTest, AClearBackdropTakesThePressesUnderTheView)
{
    CoopSelector selector;
    ASSERT_NE(selector.view().document(), nullptr);
    C::RectNode* backdrop = selector.backdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(*backdrop->getColor(), CoopSelector::kBackdropColour);
    EXPECT_TRUE(backdrop->hasFlag(C::kNodeHittable));
    // The backdrop first, the view above it; both children of the node.
    EXPECT_EQ(selector.mpFirstChild, backdrop);
    ASSERT_NE(backdrop->mpNextSibling, nullptr);
    EXPECT_EQ(backdrop->mpNextSibling, selector.view().getView());
}

TEST_F(CoopSelectorTest, TheSpacingIsAWholeNumberNeverNegativeOrUnknown)
{
    CoopSelector selector;
    mHarness.host(selector);
    const struct {
        float mX;
        float mY;
        uint32_t mWidth;
        uint32_t mHeight;
    } rows[] = {
        {120.9f, 40.2f, 120, 40},
        {-5.0f, 0.5f, 0, 0},
        {std::nanf(""), 12.0f, 0, 12},
        {200.0f, std::nanf(""), 200, 0},
    };
    C::LayoutNode* spacerX = selector.view().findNamedNode(hashFnv1a("SpacerX"));
    C::LayoutNode* spacerY = selector.view().findNamedNode(hashFnv1a("SpacerY"));
    ASSERT_NE(spacerX, nullptr);
    ASSERT_NE(spacerY, nullptr);
    mHarness.step(1);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.mX) + ", " + std::to_string(r.mY));
        selector.setSpacing(r.mX, r.mY);
        // The spacers' fixed sizes.
        EXPECT_EQ(spacerX->minimumSize().mWidth, r.mWidth);
        EXPECT_EQ(spacerX->maximumSize().mWidth, r.mWidth);
        EXPECT_EQ(spacerY->minimumSize().mHeight, r.mHeight);
    }
    mHarness.unhost(selector);
}

} // namespace
} // namespace Kiv::Solvane
