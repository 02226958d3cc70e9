/*
 * Checks how layout items measure themselves, how layouts work out margins, adopt nodes and skip
 * items, how points convert between nodes, and how an invalidation travels through a row of nested
 * layouts. Measures follow from a node's hint, its limits and its policy flags, so those tests are
 * tables of inputs and expected lengths. The invalidation tests share a fixture that builds
 * buttons in a row and counts how often their content is reached. Screen insets are global state,
 * and whatever a test sets has to be put back. Many nodes are locals or fixture members, so they
 * are unlinked from their parents before they go away.
 */
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Layout/SafeArea.h"
#include "Testing/FixedLayoutNode.h"
#include "Testing/LayoutPoolTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Math::Vector2;

using Kiv::Testing::FixedLayoutNode;

struct PlainRecord {
    LayoutItem* mpItem;
};

// A layout that records where it was asked to arrange and answers a fixed
// expansion.
class ProbeLayout : public LayoutRecords<PlainRecord> {
public:
    static ProbeLayout* create() { return LayoutPool::make<ProbeLayout>(); }
    uint32_t expandingDirections() const override { return mExpanding; }
    void setGeometry(float, float, float, float) override { ++mArranged; }
    // 0 lets the layout expand in neither direction until a test says otherwise.
    uint32_t mExpanding = 0;
    uint32_t mArranged = 0;
    uint32_t mStaleMarks = 0;

protected:
    // Counts without remembering that the layout is already stale, so repeated invalidations show
    // up one by one.
    void markStale() override { ++mStaleMarks; }
};

class LayoutTest : public Kiv::Testing::LayoutPoolTest {
protected:
    void TearDown() override
    {
        LayoutPoolTest::TearDown();
        // The insets are not part of the fixture and would otherwise leak into the next test. The
        // overlay insets are not reset here.
        setSafeAreaInsets(0, 0, 0, 0);
    }
};

using LayoutMeasure = LayoutTest;

TEST_F(LayoutMeasure, NodeItemSizesFollowThePolicy)
{
    // The hint and the minimum hint come from the content, and the node's limits are applied on
    // top. In "limits win" the hint of 30 is cut to the maximum of 25, and the minimum hint of 10
    // is raised to the minimum of 20. A fixed node has one length for all three measures, the
    // larger of hint and minimum: 30 against 40 gives 40.
    const struct {
        const char* name;
        uint32_t policy;
        LayoutSize hint, minHint, min, max;
        uint32_t hintWidth, minWidth, maxWidth;
    } cases[] = {
        {"fixed", SizePolicy::FIXED, {30, 5}, {10, 5}, {0, 0}, {65535, 65535}, 30, 30, 30},
        {"ignored", SizePolicy::IGNORED, {30, 5}, {10, 5}, {0, 0}, {65535, 65535}, 0, 0, 65535},
        {"maximum shrinks to the minimum hint", SizePolicy::MAXIMUM, {30, 5}, {10, 5}, {0, 0}, {65535, 65535}, 30,
         10, 30},
        {"minimum grows", SizePolicy::MINIMUM, {30, 5}, {10, 5}, {0, 0}, {65535, 65535}, 30, 30, 65535},
        {"limits win", SizePolicy::PREFERRED, {30, 5}, {10, 5}, {20, 0}, {25, 65535}, 25, 20, 25},
        {"fixed keeps the larger of hint and minimum", SizePolicy::FIXED, {30, 5}, {10, 5}, {40, 0},
         {65535, 65535}, 40, 40, 40},
        {"a minimum of 0 is cut to the maximum", SizePolicy::MINIMUM, {30, 5}, {10, 5}, {0, 0}, {12, 65535}, 12,
         12, 12},
        // 65535 is no limit: content longer than that keeps its length.
        {"no maximum cuts a longer content", SizePolicy::PREFERRED, {96656, 5}, {96656, 5}, {0, 0},
         {65535, 65535}, 96656, 96656, 65535},
        {"a fixed node as long as its content", SizePolicy::FIXED, {96656, 5}, {10, 5}, {0, 0}, {65535, 65535},
         96656, 96656, 96656},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedLayoutNode node;
        node.mHint = c.hint;
        node.mMinHint = c.minHint;
        node.setMinSize(c.min);
        node.setMaxSize(c.max);
        // Replaces the low four bits, the horizontal policy, and leaves the vertical one at its
        // default. That is why the checks on the height are the same for all cases.
        node.setLayoutFlags(uint16_t((kDefaultLayoutFlags & ~0xFu) | c.policy));
        LayoutNodeItem* item = LayoutNodeItem::create(&node, 0, ALIGN_LEFT);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->sizeHint().mWidth, c.hintWidth);
        EXPECT_EQ(item->minimumSize().mWidth, c.minWidth);
        EXPECT_EQ(item->maximumSize().mWidth, c.maxWidth);
        // The vertical axis keeps "PREFERRED".
        EXPECT_EQ(item->sizeHint().mHeight, 5u);
        EXPECT_EQ(item->maximumSize().mHeight, 65535u);
        LayoutPool::release(item);
        EXPECT_EQ(node.mOwnerItem.mpItem, nullptr);
    }
}

TEST_F(LayoutMeasure, ExpandingDirections)
{
    // An axis expands if its policy does. Otherwise it expands if the node's layout does, the flag
    // for that axis allows it (bit 11 horizontal, bit 12 vertical) and the policy can grow at all.
    // With 0x0855 and a layout that expands both ways, the horizontal direction is left. A
    // layoutExpands of 0 means that the node gets no layout.
    const struct {
        const char* name;
        uint16_t flags;
        uint32_t layoutExpands;
        uint32_t expected;
    } cases[] = {
        {"policy expands", 0x1877, 0, kExpandHorizontal | kExpandVertical},
        {"preferred without a layout", kDefaultLayoutFlags, 0, 0},
        {"with an expanding layout", kDefaultLayoutFlags, kExpandHorizontal | kExpandVertical,
         kExpandHorizontal | kExpandVertical},
        {"bit 11 only", 0x0855, kExpandHorizontal | kExpandVertical, kExpandHorizontal},
        {"bit 12 only", 0x1055, kExpandHorizontal | kExpandVertical, kExpandVertical},
        {"fixed may not grow", 0x1800, kExpandHorizontal | kExpandVertical, 0},
        {"layout expands one way", kDefaultLayoutFlags, kExpandVertical, kExpandVertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedLayoutNode node;
        node.setLayoutFlags(c.flags);
        if (c.layoutExpands) {
            ProbeLayout* layout = ProbeLayout::create();
            layout->mExpanding = c.layoutExpands;
            node.setLayout(layout);
        }
        LayoutNodeItem* item = LayoutNodeItem::create(&node, 0, ALIGN_LEFT);
        EXPECT_EQ(item->expandingDirections(), c.expected);
        LayoutPool::release(item);
    }
}

TEST_F(LayoutMeasure, SpacerSizes)
{
    // Policies apply per axis. FIXED keeps 8 as hint, minimum and maximum. EXPANDING may shrink to
    // 0 and grow without limit around its hint of 20. MINIMUM grows from 20 without limit too, but
    // does not report itself as expanding, while MINIMUM_EXPANDING does.
    const struct {
        uint32_t horizontal, vertical;
        LayoutSize hint, min, max;
        uint32_t expanding;
    } cases[] = {
        {SizePolicy::FIXED, SizePolicy::FIXED, {20, 8}, {20, 8}, {20, 8}, 0},
        {SizePolicy::EXPANDING, SizePolicy::FIXED, {20, 8}, {0, 8}, {65535, 8}, kExpandHorizontal},
        {SizePolicy::MINIMUM, SizePolicy::MINIMUM_EXPANDING, {20, 8}, {20, 8}, {65535, 65535}, kExpandVertical},
    };
    for (const auto& c : cases) {
        LayoutSpacer* spacer = LayoutSpacer::create(20, 8, 2, c.horizontal, c.vertical);
        ASSERT_NE(spacer, nullptr);
        EXPECT_EQ(spacer->sizeHint().mWidth, c.hint.mWidth);
        EXPECT_EQ(spacer->sizeHint().mHeight, c.hint.mHeight);
        EXPECT_EQ(spacer->minimumSize().mWidth, c.min.mWidth);
        EXPECT_EQ(spacer->minimumSize().mHeight, c.min.mHeight);
        EXPECT_EQ(spacer->maximumSize().mWidth, c.max.mWidth);
        EXPECT_EQ(spacer->maximumSize().mHeight, c.max.mHeight);
        EXPECT_EQ(spacer->expandingDirections(), c.expanding);
        // A spacer counts as empty and still answers its lengths, unlike a node item, which
        // measures zero once it is empty.
        EXPECT_TRUE(spacer->isEmpty());
        EXPECT_EQ(spacer->getStretch(), 2u);
        EXPECT_EQ(spacer->getAlignment(), 0u);
        EXPECT_EQ(spacer->mPolicy & 0x1800, 0x1800);
        LayoutPool::release(spacer);
    }
}

TEST_F(LayoutMeasure, EmptyNodeItemsMeasureZero)
{
    // An item becomes empty in two ways: its node is destroyed, or its node is still there but
    // inactive. Both must give the same measures.
    for (const bool destroyFirst : {false, true}) {
        SCOPED_TRACE(destroyFirst);
        auto* node = new FixedLayoutNode;
        node->mHint = {30, 30};
        // With this policy the item would expand both ways, so the zero further down shows that
        // emptiness comes before the policy.
        node->setLayoutFlags(0x1877);
        LayoutNodeItem* item = LayoutNodeItem::create(node, 0, ALIGN_LEFT);
        ASSERT_FALSE(item->isEmpty());
        if (destroyFirst) {
            deleteNode(node);
            EXPECT_EQ(item->getNode(), nullptr);
            // With no node to ask, the item answers the default flags, and setting flags or
            // geometry has nothing to act on.
            EXPECT_EQ(item->getLayoutFlags(), kDefaultLayoutFlags);
            item->setLayoutFlags(0);
            item->setGeometry(0, 0, 10, 10);
        } else {
            node->setFlag(kNodeActive, false);
        }
        EXPECT_TRUE(item->isEmpty());
        for (const LayoutSize size : {item->sizeHint(), item->minimumSize(), item->maximumSize()}) {
            EXPECT_EQ(size.mWidth, 0u);
            EXPECT_EQ(size.mHeight, 0u);
        }
        EXPECT_EQ(item->expandingDirections(), 0u);
        LayoutPool::release(item);
        // On the other path the node is already gone, and deleting it here would be a second
        // delete.
        if (!destroyFirst)
            deleteNode(node);
    }
}

TEST_F(LayoutMeasure, ItemFlagWordAtConstruction)
{
    LayoutNodeItem* item = LayoutNodeItem::create(nullptr, 21, ALIGN_BOTTOM_RIGHT);
    EXPECT_EQ(item->getAlignment(), uint32_t(ALIGN_BOTTOM_RIGHT));
    EXPECT_EQ(item->getStretch(), 5u); // the low four bits of 21
    EXPECT_TRUE(item->hasItemFlag(kItemGeometryDirty | kItemEnabled | kItemAffectsParentSize));
    // Bits 13 to 15 start clear. 21 is binary 10101, so its fifth bit does not fit the stretch and
    // must not spill into another flag.
    EXPECT_EQ(item->mItemFlags & 0xE000, 0);
    EXPECT_FALSE(item->hasLengthRule());
    // -1 again means that there is no rule linking the two lengths.
    EXPECT_EQ(item->lengthRule(10), -1);
    EXPECT_EQ(item->asLayout(), nullptr);
    LayoutPool::release(item);
}

TEST_F(LayoutTest, SkipRule)
{
    // A disabled item is skipped whatever else is set. An enabled one is skipped if its node is
    // hidden and neither the node's own option nor the layout's kLayoutHiddenItems keeps its
    // place.
    const struct {
        bool visible, whenHidden, hiddenItems, enabled, skipped;
    } cases[] = {
        {true, false, false, true, false},  {false, false, false, true, true}, {false, true, false, true, false},
        {false, false, true, true, false},  {true, false, false, false, true}, {false, true, true, false, true},
    };
    for (const auto& c : cases) {
        FixedLayoutNode node;
        node.setFlag(kNodeVisible, c.visible);
        node.setLayoutOption(c.whenHidden);
        ProbeLayout* layout = ProbeLayout::create();
        layout->setOption(kLayoutHiddenItems, c.hiddenItems);
        LayoutNodeItem* item = LayoutNodeItem::create(&node, 0, ALIGN_LEFT);
        item->setItemFlag(kItemEnabled, c.enabled);
        layout->addItem(item);
        EXPECT_EQ(layout->isSkipped(item), c.skipped)
            << c.visible << c.whenHidden << c.hiddenItems << c.enabled;
        // The item goes with the layout that holds it, so it needs no release of its own.
        LayoutPool::release(layout);
    }
}

TEST_F(LayoutTest, SafeAreaMargins)
{
    // Collapsing takes the larger of padding and inset, as with 10 and 44 giving 44; otherwise
    // they add up to 54. For the right edge under a parent, the owner ends at 600 and the usable
    // screen at 640 - 60 = 580, so 20 counts. With an inset of 20 the usable screen ends at 620,
    // beyond the owner, and only the padding of 10 is left. Without a parent the position is not
    // consulted and the insets count in full: 5 + 20 = 25.
    const struct {
        const char* name;
        bool underParent, respect, collapse;
        uint32_t padding;
        ScreenInsets insets;
        LayoutMargins expected;
    } cases[] = {
        {"collapsed into the padding", true, true, true, 10, {44, 0, 0, 0}, {44, 10, 10, 10}},
        {"added to the padding", true, true, false, 10, {44, 0, 0, 0}, {54, 10, 10, 10}},
        // The owner (600 x 400) is smaller than the screen (640 x 480): the
        // screen's inner corner (580, 380) lies 20 inside the owner's
        // right and bottom edges, not the 60 and 100 of the insets.
        {"right and bottom from the screen size", true, true, true, 10, {0, 0, 60, 100}, {10, 10, 20, 20}},
        {"right and bottom added", true, true, false, 10, {0, 0, 60, 100}, {10, 10, 30, 30}},
        {"the insets inside the owner only", true, true, true, 10, {0, 0, 20, 30}, {10, 10, 10, 10}},
        {"without a parent the insets directly", false, true, false, 5, {44, 3, 20, 30}, {49, 8, 25, 35}},
        {"without the option only the padding", true, false, false, 7, {44, 3, 20, 30}, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSafeAreaInsets(c.insets.mLeft, c.insets.mTop, c.insets.mRight, c.insets.mBottom);
        Node parent;
        LayoutNode owner;
        owner.setSize(600, 400);
        if (c.underParent)
            parent.addChild(&owner, true);
        ProbeLayout* layout = ProbeLayout::create();
        layout->setPadding(c.padding);
        layout->setSafeArea(c.respect, c.collapse);
        owner.setLayout(layout);
        const LayoutMargins margins = layout->computeMargins();
        EXPECT_EQ(margins.mLeft, c.expected.mLeft);
        EXPECT_EQ(margins.mTop, c.expected.mTop);
        EXPECT_EQ(margins.mRight, c.expected.mRight);
        EXPECT_EQ(margins.mBottom, c.expected.mBottom);
        owner.removeFromParent(false);
    }
    // A nested layout's margins come from the top layout's owner.
    setSafeAreaInsets(44, 0, 0, 0);
    ProbeLayout* outer = ProbeLayout::create();
    ProbeLayout* inner = ProbeLayout::create();
    // The parent layout is set by hand so that the inner layout can look upwards before it is an
    // item. The outer one has no owner either, so the insets apply directly: 44 against a padding
    // of 0.
    inner->setParentLayout(outer);
    inner->setSafeArea(true, true);
    EXPECT_EQ(inner->getOwnerNode(), nullptr);
    EXPECT_EQ(inner->computeMargins().mLeft, 44.0f);
    // From here on the inner layout belongs to the outer one, so the single release below covers
    // both.
    outer->addItem(inner);
    LayoutPool::release(outer);
}

TEST_F(LayoutTest, CallersOfAnExhaustedPoolGoOnWithout)
{
    LayoutNode owner;
    FixedLayoutNode child;
    ProbeLayout* layout = ProbeLayout::create();
    owner.setLayout(layout);
    std::vector<LayoutItem*> filler;
    // Takes slots until the pool answers null. The layout was created before, so it holds one of
    // the slots itself.
    while (LayoutItem* item = LayoutSpacer::create(1, 1, 0, 0, 0))
        filler.push_back(item);
    EXPECT_EQ(LayoutPool::getCount(), LayoutPool::kSlotCount);
    // The creator answers null and the layout ignores it. As adoption happens through the item,
    // the child stays without a parent.
    layout->addItem(LayoutNodeItem::create(&child, 0, ALIGN_LEFT));
    layout->addItem(nullptr);
    EXPECT_EQ(layout->getItemCount(), 0u);
    EXPECT_EQ(child.mpParent, nullptr);
    // A creator's null replaces the layout with none.
    owner.setLayout(ProbeLayout::create());
    EXPECT_FALSE(owner.hasLayout());
    for (LayoutItem* item : filler)
        LayoutPool::release(item);
}

TEST_F(LayoutTest, OverlayInsetsAreKeptApart)
{
    setOverlayInsets(1, 2, 3, 4);
    EXPECT_EQ(getOverlayInsets().mBottom, 4u);
    EXPECT_EQ(getSafeAreaInsets().mLeft, 0u);
    // The fixture's TearDown resets the safe area only, so this test has to clean up the overlay
    // insets itself.
    setOverlayInsets(0, 0, 0, 0);
}

TEST_F(LayoutTest, PaddingSpacingAndParents)
{
    ProbeLayout* layout = ProbeLayout::create();
    // -1 marks the spacing as not set. This layout has neither owner nor parent at this point, and
    // the getter then answers 0.
    EXPECT_EQ(layout->mSpacing, -1);
    EXPECT_EQ(layout->getSpacing(), 0u);
    EXPECT_EQ(layout->mOptions, kLayoutParentIsNode | kLayoutCollapseSafeArea);
    layout->setSpacing(-7);
    // A negative spacing is stored as -1 whatever its size, so -7 also means not set.
    EXPECT_EQ(layout->mSpacing, -1);
    layout->setSpacing(6);
    EXPECT_EQ(layout->getSpacing(), 6u);
    layout->setPadding(1, 2, 3, 4);
    uint32_t left = 0, bottom = 0;
    // Sides that are not wanted may be passed as null.
    layout->getPadding(&left, nullptr, nullptr, &bottom);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(bottom, 4u);

    LayoutNode owner;
    ProbeLayout* inner = ProbeLayout::create();
    owner.setLayout(layout);
    inner->setParentLayout(layout);
    // The inner layout has no owner of its own; the answer is found by going up through its parent
    // layout.
    EXPECT_EQ(inner->getOwnerNode(), &owner);
    EXPECT_EQ(inner->getParentLayout(), layout);
    EXPECT_EQ(layout->getParentLayout(), nullptr);
    layout->addItem(inner);
    EXPECT_EQ(layout->getItemAt(0), inner);
    EXPECT_EQ(layout->getItemAt(1), nullptr);
    EXPECT_EQ(inner->asLayout(), inner);
}

TEST_F(LayoutTest, AddingAdoptsParentlessNodesAndRemovalKeepsOrder)
{
    LayoutNode owner, elsewhere;
    FixedLayoutNode a, b, c;
    // b already has a parent, so the layout may arrange it but must not take it away from there.
    elsewhere.addChild(&b, true);
    ProbeLayout* layout = ProbeLayout::create();
    owner.setLayout(layout);
    layout->addItem(LayoutNodeItem::create(&a, 0, ALIGN_LEFT));
    layout->addItem(LayoutNodeItem::create(&b, 0, ALIGN_LEFT));
    layout->addItem(LayoutNodeItem::create(&c, 0, ALIGN_LEFT));
    EXPECT_EQ(a.mpParent, &owner);
    EXPECT_EQ(b.mpParent, &elsewhere);
    EXPECT_EQ(c.mpParent, &owner);
    EXPECT_EQ(owner.mpFirstChild, &a);
    // b is an item between a and c but not a child of the owner, so a is followed directly by c
    // among the siblings.
    EXPECT_EQ(a.mpNextSibling, &c);

    const uint32_t marks = layout->mStaleMarks;
    EXPECT_TRUE(layout->removeNode(&b));
    // Asks for more marks, not for an exact number: what matters is that a removal does not leave
    // the layout with stale measures.
    EXPECT_GT(layout->mStaleMarks, marks);
    ASSERT_EQ(layout->getItemCount(), 2u);
    EXPECT_EQ(layout->getItemAt(0)->getNode(), &a);
    EXPECT_EQ(layout->getItemAt(1)->getNode(), &c);
    EXPECT_EQ(b.mOwnerItem.mpItem, nullptr);
    // The first removal took the item away, so there is nothing left to find for this node.
    EXPECT_FALSE(layout->removeNode(&b));
    EXPECT_FALSE(layout->removeNode(nullptr));

    // A nested layout passes adoption on.
    FixedLayoutNode d;
    ProbeLayout* nested = ProbeLayout::create();
    nested->addItem(LayoutNodeItem::create(&d, 0, ALIGN_LEFT));
    // The nested layout cannot reach an owner yet. Adding it to a layout that has one adopts its
    // nodes as well, into the same owner.
    EXPECT_EQ(d.mpParent, nullptr);
    nested->setParentLayout(layout);
    layout->addItem(nested);
    EXPECT_EQ(d.mpParent, &owner);

    // Detaching the owner's children empties its layout.
    owner.detachChildren(true, false);
    // The layout itself survives this and still belongs to the owner; what it loses are its items,
    // the nested layout included.
    EXPECT_EQ(layout->getItemCount(), 0u);
    EXPECT_EQ(owner.getChildCount(), 0u);
    elsewhere.detachChildren(false, false);
}

TEST_F(LayoutTest, CoordinateHelpersRoundTripThroughNestedScales)
{
    Node root;
    LayoutNode parent, child, other;
    root.addChild(&parent, true);
    parent.addChild(&child, true);
    root.addChild(&other, true);
    parent.setPosition({10, 20});
    parent.setScale({2, 3});
    child.setPosition({4, 5});
    child.setScale({0.5f, 2});
    other.setPosition({-7, 9});
    other.setScale({4, 0.25f});
    for (const Vector2 point : {Vector2{0, 0}, Vector2{3, -4}, Vector2{120.5f, 7.25f}}) {
        const Vector2 world = child.localToWorld(point);
        const Vector2 back = child.worldToLocal(world);
        EXPECT_FLOAT_EQ(back.x, point.x);
        EXPECT_FLOAT_EQ(back.y, point.y);
        const Vector2 there = Node::convertPoint(point, &child, &other);
        const Vector2 again = Node::convertPoint(there, &other, &child);
        // Compared with a tolerance because the point goes through two conversions with different
        // scales, and the rounding errors add up.
        EXPECT_NEAR(again.x, point.x, 1e-4f);
        EXPECT_NEAR(again.y, point.y, 1e-4f);
    }
    // child's children are measured from (10 + 4 x 2, 20 + 5 x 3) with scale (1, 6).
    const Vector2 world = child.localToWorld({1, 1});
    EXPECT_EQ(world.x, 19.0f);
    EXPECT_EQ(world.y, 41.0f);
    // Null stands for world space on either side, so with two nulls the point comes back
    // unchanged.
    EXPECT_EQ(Node::convertPoint({1, 1}, nullptr, nullptr).x, 1.0f);

    // A zero scale on one axis: that axis keeps the difference, the other
    // is still divided.
    parent.setScale({0, 3});
    // The child's origin is now x = 10 + 4 x 0 = 10 and y = 20 + 5 x 3 = 35. In x the combined
    // scale is 0, so the plain difference of 40 is kept instead of dividing by zero. In y it is 3
    // x 2 = 6, which gives 15 / 6 = 2.5.
    const Vector2 local = child.worldToLocal({50, 50});
    EXPECT_EQ(local.x, 50.0f - 10.0f);
    EXPECT_TRUE(std::isfinite(local.y));
    EXPECT_FLOAT_EQ(local.y, (50.0f - 35.0f) / 6.0f);
    const Vector2 converted = Node::convertPoint({50, 50}, nullptr, &child);
    EXPECT_EQ(converted.x, local.x);
    EXPECT_TRUE(std::isfinite(converted.y));
    parent.removeFromParent(false);
    child.removeFromParent(false);
    other.removeFromParent(false);
}

TEST_F(LayoutTest, NormalizedPointsAndVisiblePixels)
{
    LayoutNode node;
    node.setSize(100, 50);
    node.setPosition({10, 10});
    node.setAnchor({0.5f, 0.5f});
    // The anchor lies in the middle of the node, so the normalized centre falls on the position
    // itself. The far corner is half a size further on: 10 + 50 = 60 and 10 + 25 = 35.
    const Vector2 centre = node.normalizedToParent({0.5f, 0.5f});
    EXPECT_EQ(centre.x, 10.0f);
    const Vector2 corner = node.normalizedToParent({1, 1});
    EXPECT_EQ(corner.x, 60.0f);
    EXPECT_EQ(corner.y, 35.0f);
    // (-40, -15) to (60, 35) on a 640 x 480 screen.
    const Vector2 visible = node.getVisiblePixelSize();
    EXPECT_EQ(visible.x, 60.0f);
    EXPECT_EQ(visible.y, 35.0f);
    node.setPosition({630, 470});
    // The node now spans 580 to 680 in x, and the screen ends at 640, so 60 remain visible. The
    // first check cut the node at the left and top, this one cuts it at the far side.
    EXPECT_EQ(node.getVisiblePixelSize().x, 60.0f);
}

// An item that counts how often an invalidation reaches it.
class CountingItem : public LayoutItem {
public:
    // The counter is borrowed and may be shared by several items, which then add to one total.
    explicit CountingItem(uint32_t* count) : LayoutItem(0, ALIGN_NONE), mpCount(count) {}
    void invalidate() override
    {
        ++*mpCount;
        LayoutItem::invalidate();
    }
    uint32_t* mpCount;
};

// A row of "buttons": nodes in a box, each with a stacked layout over one
// node of its own, as a page of controls is built.
class InvalidationRow : public LayoutTest {
protected:
    void TearDown() override
    {
        // The nodes are unlinked from row and buttons first, while they all still exist; then the
        // nodes are destroyed, and the row's layout is released. The base teardown comes last,
        // when nothing here holds a layout any more.
        mRow.detachChildren(true, false);
        for (auto& button : mButtons)
            button->detachChildren(true, false);
        mButtons.clear();
        mFaces.clear();
        mRow.releaseLayout();
        LayoutTest::TearDown();
    }
    LayoutBox* makeRow()
    {
        LayoutBox* box = LayoutBox::createHorizontal();
        mRow.setSize(400, 40);
        mRow.setLayout(box);
        return box;
    }
    // A button with a face of the given width and a counting item.
    LayoutNode* addButton(LayoutBox* row, uint32_t faceWidth)
    {
        // Held by pointer because items and parents keep the node's address, which must not change
        // when the vector grows.
        mButtons.push_back(std::make_unique<LayoutNode>());
        mFaces.push_back(std::make_unique<FixedLayoutNode>(LayoutSize{faceWidth, 10}, Kiv::Testing::kPreferredFlags));
        LayoutNode* button = mButtons.back().get();
        LayoutStacked* stack = LayoutStacked::create();
        button->setLayout(stack);
        // This item sits in the button's own layout, so it counts the invalidations that get
        // through the button to its content, not those that stop at the row.
        stack->addItem(LayoutPool::make<CountingItem>(&mReached));
        row->addNode(button, 0, ALIGN_LEFT);
        // The face arrives once the button is in the row, and asks for a
        // forced relayout, as a text does when it is attached.
        stack->addNode(mFaces.back().get(), ALIGN_CENTER, 0, 0, 0, 0, true, false);
        mFaces.back()->invalidateLayout(true);
        return button;
    }
    // The node must be in a layout: its item is followed without a check.
    static bool dirty(const LayoutNode& node) { return node.mOwnerItem.mpItem->hasItemFlag(kItemGeometryDirty); }

    LayoutNode mRow;
    std::vector<std::unique_ptr<LayoutNode>> mButtons;
    std::vector<std::unique_ptr<FixedLayoutNode>> mFaces;
    uint32_t mReached = 0;
};

TEST_F(InvalidationRow, BuildingARowInvalidatesEachButtonAFewTimes)
{
    constexpr uint32_t kButtons = 40;
    LayoutBox* row = makeRow();
    for (uint32_t i = 0; i < kButtons; ++i)
        addButton(row, 10);
    // Walking every earlier button again for each one added reaches the
    // items about kButtons * kButtons times.
    EXPECT_LE(mReached, 4 * kButtons);
    // The low count must not come from leaving items out: the faces all still have to be marked.
    for (const auto& face : mFaces)
        EXPECT_TRUE(dirty(*face));
}

TEST_F(InvalidationRow, InvalidatingAgainAfterLayingOutOrMeasuring)
{
    LayoutBox* row = makeRow();
    addButton(row, 10);
    addButton(row, 10);
    row->invalidate();

    // Laying out cleans the items; the next invalidation dirties them again.
    mRow.arrangeChildren();
    ASSERT_FALSE(dirty(*mFaces[0]));
    // Starts the count afresh, as building the row has already reached the items. The expected 2
    // is one call for each of the two buttons.
    mReached = 0;
    row->invalidate();
    EXPECT_TRUE(dirty(*mFaces[0]));
    EXPECT_TRUE(dirty(*mButtons[1]));
    EXPECT_EQ(mReached, 2u);

    // Measuring caches the buttons' sizes; after a change and an
    // invalidation from the top the new size is measured.
    EXPECT_EQ(row->sizeHint().mWidth, 20u);
    // Writing the hint directly tells nobody, so without the invalidation the cached 20 would be
    // answered again. With it the row measures 30 + 10 = 40.
    mFaces[0]->mHint = {30, 10};
    row->invalidate();
    EXPECT_EQ(row->sizeHint().mWidth, 40u);

    // A button laid out on its own, then added to a row that is still
    // invalid, is invalid again.
    auto loose = std::make_unique<LayoutNode>();
    auto looseFace = std::make_unique<FixedLayoutNode>(LayoutSize{5, 10}, Kiv::Testing::kPreferredFlags);
    LayoutStacked* stack = LayoutStacked::create();
    loose->setLayout(stack);
    stack->addNode(looseFace.get(), ALIGN_CENTER, 0, 0, 0, 0, true, false);
    loose->setSize(5, 10);
    // The row is made invalid first and the loose button laid out afterwards, so a dirty row is
    // about to receive a clean button. If adding stopped at the row because it is already dirty,
    // the face would stay clean and keep old measures.
    row->invalidate();
    loose->arrangeChildren();
    ASSERT_FALSE(dirty(*looseFace));
    row->addNode(loose.get(), 0, ALIGN_LEFT);
    EXPECT_TRUE(dirty(*looseFace));
    // 30 + 10 from the first two buttons, plus 5 from the new one.
    EXPECT_EQ(row->sizeHint().mWidth, 45u);
    // The loose button and its face are locals that end before the fixture's TearDown runs, so
    // they have to be unlinked here.
    mRow.detachChildren(true, false);
    loose->detachChildren(true, false);
}

TEST_F(InvalidationRow, ALayoutOfAnotherKindIsAlwaysReached)
{
    LayoutBox* row = makeRow();
    LayoutNode* button = addButton(row, 10);
    ProbeLayout* probe = ProbeLayout::create();
    // Replaces the button's stacked layout, so its counting item is gone and the probe's own marks
    // are counted instead.
    button->setLayout(probe);
    const uint32_t marks = probe->mStaleMarks;
    row->invalidate();
    row->invalidate();
    // The second call finds the row already invalid and must go down all the same: a layout of
    // another kind may have become clean without the row knowing.
    EXPECT_EQ(probe->mStaleMarks, marks + 2);

    // Added under a row that is still invalid, it is reached too.
    auto other = std::make_unique<LayoutNode>();
    ProbeLayout* second = ProbeLayout::create();
    other->setLayout(second);
    row->addNode(other.get(), 0, ALIGN_LEFT);
    // Read after the button was added, so marks caused by adding it do not count.
    const uint32_t secondMarks = second->mStaleMarks;
    row->invalidate();
    EXPECT_EQ(second->mStaleMarks, secondMarks + 1);
    mRow.detachChildren(true, false);
}

} // namespace
