/*
 * Checks how a box layout shares its length among items and where it places them. The box tests
 * build a box on an owner node, then either arrange through the owner and compare node sizes and
 * positions, or ask the box for its hint, minimum and maximum. Sharing goes in passes: minima
 * first, then hints, then growth by stretch or by count, rounded on running totals so that the
 * cells add up to the length. The fixture keeps the nodes alive while the box refers to them by
 * plain pointer. The last test checks the rounding helper alone against a direct calculation.
 */
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutRounding.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "Testing/FixedLayoutNode.h"
#include "Testing/LayoutPoolTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Kiv::Composite;

using namespace Kiv::Testing;

// The three lengths apply along the box's axis: widths in a row, heights in a column. build()
// fills in the other axis itself.
struct ItemSpec {
    uint32_t min, hint, max, stretch;
    uint16_t flags;
    Alignment alignment = ALIGN_LEFT;
};

// Holds the owner and the nodes so that one test can build several boxes in turn. The node vector
// follows the order of the specs, which lets a test use the same index for a spec, its node and
// its item until something is inserted or erased.
class LayoutBoxTest : public Kiv::Testing::LayoutPoolTest {
protected:
    void TearDown() override
    {
        // The owner goes first, while the nodes its box points to still exist. The base fixture is
        // torn down last, after both are gone.
        mOwner.reset();
        mNodes.clear();
        LayoutPoolTest::TearDown();
    }

    // A box on an owner of the given size holding one node per spec.
    LayoutBox* build(LayoutBox::Direction direction, float width, float height, const std::vector<ItemSpec>& specs)
    {
        // Drops the result of an earlier call in the same order as TearDown, so the table tests
        // can call this in a loop. Callers must take the newly returned box and the new nodes
        // after each call.
        mOwner.reset();
        mNodes.clear();
        mOwner = std::make_unique<LayoutNode>();
        mOwner->setSize(width, height);
        LayoutBox* box = LayoutBox::create();
        box->setDirection(direction);
        mOwner->setLayout(box);
        // Read after setDirection, because it decides which axis of each node receives the numbers
        // of the spec.
        const bool horizontal = box->isHorizontal();
        for (const ItemSpec& spec : specs) {
            auto node = std::make_unique<FixedLayoutNode>();
            // Across the axis a node has hint 10, minimum 0 and maximum 65535, the value for no
            // limit. This is why the placement tests below reckon with a thickness of 10.
            node->mHint = horizontal ? LayoutSize{spec.hint, 10} : LayoutSize{10, spec.hint};
            node->setMinSize(horizontal ? LayoutSize{spec.min, 0} : LayoutSize{0, spec.min});
            node->setMaxSize(horizontal ? LayoutSize{spec.max, 65535} : LayoutSize{65535, spec.max});
            node->setLayoutFlags(spec.flags);
            // The box gets the plain pointer before ownership moves into the vector. Moving a
            // unique_ptr leaves the node at the same address, so the box's pointer stays good.
            box->addNode(node.get(), spec.stretch, spec.alignment);
            mNodes.push_back(std::move(node));
        }
        return box;
    }
    void arrange() { mOwner->arrangeChildren(); }

    std::unique_ptr<LayoutNode> mOwner;
    std::vector<std::unique_ptr<FixedLayoutNode>> mNodes;
};

TEST_F(LayoutBoxTest, SharingTable)
{
    // In the first case the minima take 30 of 90 and the hints ask for 20 more per item, which
    // fits exactly. With 45 available, 15 is left after the minima for a wish of 60, so each item
    // gets a quarter of its 20 and ends at 10 + 5 = 15.
    const struct {
        const char* name;
        // A length of 0 does not push nodes below their minimum: both stay 10 wide. Their cells
        // take no length, so both begin at 0 and overlap.
        float available;
        // Rounding works on running totals. By stretch 1 and 2, 33.3 gives 33 and the total of 100
        // leaves 67. By count, the totals 33.3, 66.7 and 100 give 33, then 67 - 33 = 34, then 33.
        // Rounding each share alone would give 33 three times and lose one unit.
        std::vector<ItemSpec> items;
        // Positions follow the cells, not the node sizes. With maxima 20 and 30 in a length of
        // 100, the 50 left over widens each cell by 25, to 45 and 55. The second node then starts
        // at 45, or when centred at 45 + 12 = 57, the half of 25 being cut down to 12.
        std::vector<float> sizes, positions;
    } cases[] = {
        {"minima then hints fill the length", 90,
         {{10, 30, 65535, 0, kPreferredFlags}, {10, 30, 65535, 0, kPreferredFlags}, {10, 30, 65535, 0, kPreferredFlags}},
         {30, 30, 30}, {0, 30, 60}},
        {"hints scaled down", 45,
         {{10, 30, 65535, 0, kPreferredFlags}, {10, 30, 65535, 0, kPreferredFlags}, {10, 30, 65535, 0, kPreferredFlags}},
         {15, 15, 15}, {0, 15, 30}},
        {"by stretch with running totals", 100, {{0, 0, 65535, 1, kExpandingFlags}, {0, 0, 65535, 2, kExpandingFlags}},
         {33, 67}, {0, 33}},
        {"by count with running totals", 100,
         {{0, 0, 65535, 0, kExpandingFlags}, {0, 0, 65535, 0, kExpandingFlags}, {0, 0, 65535, 0, kExpandingFlags}},
         {33, 34, 33}, {0, 33, 67}},
        {"saturated items grow their cells", 100, {{0, 0, 20, 0, kExpandingFlags}, {0, 0, 30, 0, kExpandingFlags}},
         {20, 30}, {0, 45}},
        {"saturated items centred in their cells", 100,
         {{0, 0, 20, 0, kExpandingFlags, ALIGN_CENTER}, {0, 0, 30, 0, kExpandingFlags, ALIGN_CENTER}}, {20, 30}, {12, 57}},
        // The fixed item takes its 10 in the minimum pass; only the growing
        // item's cell takes what its maximum leaves over.
        {"extra space only in growing cells", 100, {{0, 0, 20, 0, kExpandingFlags}, {10, 10, 10, 0, kFixedFlags}},
         {20, 10}, {0, 90}},
        {"nothing available: the minima", 0,
         {{10, 30, 65535, 0, kPreferredFlags}, {10, 30, 65535, 1, kExpandingFlags}}, {10, 10}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(LayoutBox::LEFT_TO_RIGHT, c.available, 50, c.items);
        arrange();
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(mNodes[i]->getSize().x, c.sizes[i]) << i;
            EXPECT_EQ(mNodes[i]->mPosition.x, c.positions[i]) << i;
        }
    }
}

TEST_F(LayoutBoxTest, NegativeAvailableLengthsGiveTheMinima)
{
    // The padding of 40 on both sides leaves 30 - 80 = -50 to share. The node must still get its
    // minimum of 10 and start behind the left padding.
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 30, 50, {{10, 30, 65535, 0, kPreferredFlags}});
    box->setPadding(40);
    box->setSpacing(-5);
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().x, 10.0f);
    EXPECT_EQ(mNodes[0]->mPosition.x, 40.0f);
    // A record holds the length of the cell, which may be smaller than the node in it. Here it
    // must be 0, since a negative length in an unsigned field would turn into a huge one.
    for (const BoxMeasure& record : box->getMeasures())
        EXPECT_EQ(record.mSize, 0u);
}

TEST_F(LayoutBoxTest, SpacingGoesBetweenItemsNotAroundSpacers)
{
    // The width equals what the row needs: 20 for the first node, 5 of spacing, 10 for the spacer
    // and 20 for the last node. Nothing is left to grow, so the positions show the gaps directly.
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 55, 50, {{20, 20, 20, 0, kFixedFlags}});
    box->setSpacing(5);
    box->addSpacing(10, 0);
    auto last = std::make_unique<FixedLayoutNode>();
    last->mHint = {20, 10};
    last->setFixedSize({20, 10});
    last->setLayoutFlags(kFixedFlags);
    box->addNode(last.get());
    mNodes.push_back(std::move(last));
    arrange();
    EXPECT_EQ(mNodes[0]->mPosition.x, 0.0f);
    EXPECT_EQ(mNodes[1]->mPosition.x, 35.0f);
    ASSERT_EQ(box->getMeasures().count(), 3u);
    // A record carries the gap that follows its item. The first node has 5 before the spacer, the
    // spacer adds none before the next node, and the last item has nothing after it. The last node
    // thus starts at 20 + 5 + 10 = 35.
    EXPECT_EQ(box->getMeasures()[0].mSpacing, 5u);
    EXPECT_EQ(box->getMeasures()[1].mSpacing, 0u);
    EXPECT_EQ(box->getMeasures()[2].mSpacing, 0u);
    EXPECT_EQ(box->sizeHint().mWidth, 55u);
}

TEST_F(LayoutBoxTest, PlacementTable)
{
    const struct {
        const char* name;
        // The reversed directions start from the far end: in a width of 40 the first 20-wide item
        // sits at 20 and the second at 0. The column from the bottom does the same with y.
        LayoutBox::Direction direction;
        // The width of 35 gives a 20-wide node 15 to spare, an odd number on purpose for centring:
        // 7.5 must come out as 7. Down the row the spare room is 50 - 10 = 40, so the y values are
        // 0, 20 or 40.
        float width, height;
        std::vector<ItemSpec> items;
        std::vector<float> xs, ys;
    } cases[] = {
        {"right to left puts the last item at the left", LayoutBox::RIGHT_TO_LEFT, 40, 50,
         // "ALIGN_LEFT" also centres vertically: (50 - 10) / 2.
         {{20, 20, 20, 0, kFixedFlags}, {20, 20, 20, 0, kFixedFlags}}, {20, 0}, {20, 20}},
        {"centred in a 35-wide cell", LayoutBox::LEFT_TO_RIGHT, 35, 50, {{20, 20, 20, 0, kFixedFlags, ALIGN_CENTER}},
         {7}, {20}},
        {"top right of the row", LayoutBox::LEFT_TO_RIGHT, 35, 50, {{20, 20, 20, 0, kFixedFlags, ALIGN_TOP_RIGHT}}, {15},
         {0}},
        {"bottom left", LayoutBox::LEFT_TO_RIGHT, 35, 50, {{20, 20, 20, 0, kFixedFlags, ALIGN_BOTTOM_LEFT}}, {0}, {40}},
        {"a column from the bottom", LayoutBox::BOTTOM_TO_TOP, 50, 40,
         {{20, 20, 20, 0, kFixedFlags}, {20, 20, 20, 0, kFixedFlags}}, {0, 0}, {20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.direction, c.width, c.height, c.items);
        arrange();
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(mNodes[i]->mPosition.x, c.xs[i]) << i;
            EXPECT_EQ(mNodes[i]->mPosition.y, c.ys[i]) << i;
        }
    }
}

TEST_F(LayoutBoxTest, FixedHeightNodesKeepTheirHeightAcross)
{
    build(LayoutBox::LEFT_TO_RIGHT, 35, 50, {{20, 20, 20, 0, kFixedFlags}});
    // Sets minimum and maximum together, so the node stays 10 high in a row of 50.
    mNodes[0]->setFixedSize({20, 10});
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().y, 10.0f);
    // A growing policy across takes the whole row.
    mNodes[0]->setMaxSize({20, 65535});
    mNodes[0]->setLayoutFlags(0x1850);
    // The first pass has already measured the node, so the layout is invalidated before the second
    // one works with the new maximum and flags.
    mOwner->invalidateLayout(false);
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().y, 50.0f);
}

TEST_F(LayoutBoxTest, HeightForWidthLowersTheMaximum)
{
    build(LayoutBox::TOP_TO_BOTTOM, 50, 200, {{0, 0, 65535, 0, kExpandingFlags}});
    // The item alone could grow to the whole 200, as its own maximum is open. The height it
    // reports for its width takes the place of that maximum and stops it at 40, while the width
    // still fills the 50 across.
    mNodes[0]->mHeightForWidth = 40;
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().y, 40.0f);
    EXPECT_EQ(mNodes[0]->getSize().x, 50.0f);
}

TEST_F(LayoutBoxTest, ItemsThatDoNotAffectTheParentAreNeitherMeasuredNorPlaced)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50,
                           {{0, 30, 65535, 0, kExpandingFlags}, {0, 30, 65535, 0, kExpandingFlags}});
    // Clearing the flag takes the item out of both the measuring and the sharing. The hint is then
    // 30 instead of 60 and the second node gets the full 100.
    box->getItemAt(0)->setItemFlag(kItemAffectsParentSize, false);
    // A position the arrangement would not produce here, so finding it unchanged proves that the
    // node was left alone.
    mNodes[0]->setPosition({-3, -3});
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().x, 0.0f);
    EXPECT_EQ(mNodes[0]->mPosition.x, -3.0f);
    EXPECT_EQ(mNodes[1]->getSize().x, 100.0f);
    EXPECT_EQ(mNodes[1]->mPosition.x, 0.0f);
    EXPECT_EQ(box->sizeHint().mWidth, 30u);
}

TEST_F(LayoutBoxTest, PaddingOnlyWithItemsAndTheAxisMaximumStaysOpen)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {});
    box->setPadding(10);
    // Padding counts once there is an item to surround. An empty box asks for nothing, although 10
    // was set on every side.
    EXPECT_EQ(box->sizeHint().mWidth, 0u);
    EXPECT_EQ(box->sizeHint().mHeight, 0u);
    // Along the axis the maximum is open even for an empty box, while across it is 0 because no
    // item gives it a value.
    EXPECT_EQ(box->maximumSize().mWidth, 65535u);
    EXPECT_EQ(box->maximumSize().mHeight, 0u);
    EXPECT_TRUE(box->isEmpty());

    box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {{20, 20, 20, 0, kFixedFlags}});
    box->setPadding(10);
    box->invalidate();
    // The node's 20 by 10 plus 10 of padding on each side gives 40 by 30. The maximum width below
    // stays at 65535 although the node itself may not exceed 20.
    EXPECT_EQ(box->sizeHint().mWidth, 40u);
    EXPECT_EQ(box->sizeHint().mHeight, 30u);
    EXPECT_EQ(box->minimumSize().mWidth, 40u);
    EXPECT_EQ(box->maximumSize().mWidth, 65535u);
    EXPECT_FALSE(box->isEmpty());
    arrange();
    EXPECT_EQ(mNodes[0]->mPosition.x, 10.0f);
    // Centred in the 30 left between the paddings.
    EXPECT_EQ(mNodes[0]->mPosition.y, 20.0f);
}

// A column longer than 65535 (a long scrolling list) measures its whole
// length, and laid out over that length every item gets its own height
// right after the one before it: no item is squeezed into its neighbours.
TEST_F(LayoutBoxTest, AColumnLongerThanTheNoLimitValueKeepsItsLength)
{
    // The minima come to 92400 and the hints to 96360, both above 65535. That number means no
    // limit in a maximum, and a sum of lengths must not be cut down to it.
    std::vector<ItemSpec> specs(132, ItemSpec{700, 730, 65535, 0, kPreferredFlags});
    LayoutBox* box = build(LayoutBox::TOP_TO_BOTTOM, 1000, 100, specs);
    box->setSpacing(2);
    box->setPadding(0, 40, 0, 40);
    // There is one gap fewer than items, 131 for 132, and the padding is 40 above and 40 below.
    const uint32_t spacing = 2 * 131, padding = 80;
    EXPECT_EQ(box->minimumSize().mHeight, 132u * 700 + spacing + padding);
    EXPECT_EQ(box->sizeHint().mHeight, 132u * 730 + spacing + padding);
    EXPECT_EQ(box->maximumSize().mHeight, 65535u) << "along the axis the maximum stays open";
    // Over its hint, as a scroll view sizes its content.
    mOwner->setSize(1000, float(box->sizeHint().mHeight));
    arrange();
    float next = 40.0f;
    for (size_t i = 0; i < mNodes.size(); ++i) {
        ASSERT_EQ(mNodes[i]->getSize().y, 730.0f) << "item " << i;
        // The position is that of the node's anchor point, so the anchor's share of the height is
        // taken off to get the top edge. All values are whole numbers that a float holds exactly,
        // which allows an exact comparison.
        ASSERT_EQ(mNodes[i]->mPosition.y - mNodes[i]->mAnchor.y * 730.0f, next) << "item " << i;
        // Each top edge lies one height and one gap below the last: 40, 772, 1504 and so on.
        next += 730.0f + 2.0f;
    }
    // A horizontal box likewise, and its maximum across stays no limit.
    box = build(LayoutBox::LEFT_TO_RIGHT, 100, 100, specs);
    // The new box has neither spacing nor padding, so the results are the plain products.
    EXPECT_EQ(box->sizeHint().mWidth, 132u * 730);
    EXPECT_EQ(box->minimumSize().mWidth, 132u * 700);
    EXPECT_EQ(box->maximumSize().mHeight, 65535u);
}

TEST_F(LayoutBoxTest, OverridesAndExpansion)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {{0, 30, 65535, 0, kPreferredFlags}});
    EXPECT_EQ(box->expandingDirections(), 0u);
    box->setMinimumWidth(50);
    EXPECT_EQ(box->sizeHint().mWidth, 50u);
    // The maximum may be set below the minimum of 50. The hint then follows the maximum, while
    // minimumSize and maximumSize go on reporting the two values as they were set.
    box->setMaximumWidth(40);
    EXPECT_EQ(box->sizeHint().mWidth, 40u);
    EXPECT_EQ(box->minimumSize().mWidth, 50u);
    EXPECT_EQ(box->maximumSize().mWidth, 40u);
    box->setFixedHeight(12);
    EXPECT_EQ(box->minimumSize().mHeight, 12u);
    EXPECT_EQ(box->maximumSize().mHeight, 12u);
    box->setExpanding(true, false);
    EXPECT_EQ(box->expandingDirections(), kExpandHorizontal);
    // An item with stretch makes the box expand along its axis.
    auto stretched = std::make_unique<FixedLayoutNode>();
    box->addNode(stretched.get(), 2, ALIGN_LEFT);
    mNodes.push_back(std::move(stretched));
    // An explicit setting decides both axes. The stretched item would call for horizontal growth,
    // yet the result is vertical alone.
    box->setExpanding(false, true);
    EXPECT_EQ(box->expandingDirections(), kExpandVertical);
}

TEST_F(LayoutBoxTest, NestedLayoutsAndSpacers)
{
    LayoutBox* outer = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {{0, 20, 20, 0, kFixedFlags}});
    LayoutBox* inner = LayoutBox::createVertical();
    auto deep = std::make_unique<FixedLayoutNode>();
    deep->mHint = {30, 10};
    deep->setLayoutFlags(kExpandingFlags);
    inner->addNode(deep.get(), ALIGN_TOP_LEFT);
    outer->addLayout(inner, 1, ALIGN_TOP_LEFT);
    // The node was added to the inner box before that box had an owner. Adding the inner box to
    // the outer one gives the node the owner as its parent, not a layout.
    EXPECT_EQ(deep->mpParent, mOwner.get());
    EXPECT_EQ(inner->getStretch(), 1u);
    EXPECT_EQ(inner->getAlignment(), uint32_t(ALIGN_TOP_LEFT));
    outer->addStretch(1, 0);
    outer->addStrut(5, false);
    EXPECT_EQ(outer->getItemCount(), 4u);
    arrange();
    // Minima 20 + 5, the nested hint 30, then 45 shared by the two
    // stretches (22.5 each, rounded on the running total: 23 and 22).
    EXPECT_EQ(deep->mPosition.x, 20.0f);
    // The nested box gets its hint of 30 plus the first rounded share of 23.
    EXPECT_EQ(deep->getSize().x, 53.0f);
    EXPECT_EQ(deep->getSize().y, 50.0f);
    outer->insertNode(0, nullptr, 0, ALIGN_LEFT);
    auto first = std::make_unique<FixedLayoutNode>();
    outer->insertNode(0, first.get(), 0, ALIGN_LEFT);
    EXPECT_EQ(outer->getItemAt(0)->getNode(), first.get());
    // Keeps both nodes alive until TearDown has destroyed the owner.
    mNodes.push_back(std::move(deep));
    mNodes.push_back(std::move(first));
}

TEST_F(LayoutBoxTest, BadInputDoesNotCrash)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {{0, 30, 65535, 0, kExpandingFlags}});
    box->addItem(nullptr);
    box->addNode(nullptr);
    box->addNode(nullptr, 1, ALIGN_CENTER);
    box->addLayout(nullptr, 0);
    // A box given itself as a child must refuse, as accepting it would make measuring and
    // arranging recurse without end. The count of 1 below shows that none of these calls added an
    // item.
    box->addLayout(box, 0);
    box->insertItem(99, nullptr);
    EXPECT_EQ(box->getItemCount(), 1u);
    // Node units under a zero scale give 0 rather than a division by it.
    box->setOption(kLayoutNodeUnits, true);
    mNodes[0]->setScale({0.0f, 1.0f});
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().x, 0.0f);
    EXPECT_EQ(mNodes[0]->getSize().y, 50.0f);
    mNodes[0]->setScale({2.0f, 1.0f});
    mOwner->invalidateLayout(false);
    arrange();
    // The cell is 100 wide and the node is drawn at twice its size, so it gets 100 / 2 = 50 in its
    // own units.
    EXPECT_EQ(mNodes[0]->getSize().x, 50.0f);
    // A box without an owner arranges within the rectangle it is given.
    LayoutBox* loose = LayoutBox::create();
    loose->setGeometry(0, 0, 10, 10);
    // No owner holds this box, so the test hands it back to the pool itself.
    LayoutPool::release(loose);
}

// A node destroyed while its item stays in the box: the item is empty, takes
// no place and the other items share the length.
TEST_F(LayoutBoxTest, ADestroyedNodeLeavesAnEmptyItemThatIsNotPlaced)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 90, 50,
                           {{0, 0, 65535, 0, kExpandingFlags}, {0, 0, 65535, 0, kExpandingFlags},
                            {0, 0, 65535, 0, kExpandingFlags}});
    box->setSpacing(6);
    arrange();
    // Two gaps of 6 leave 78, or 26 for each of the three nodes, so the third starts at 2 * (26 +
    // 6) = 64.
    EXPECT_EQ(mNodes[2]->mPosition.x, 64.0f);
    // The vector closes the gap but the box does not: afterwards mNodes[1] is the node of item 2,
    // and item 1 is the empty one.
    mNodes.erase(mNodes.begin() + 1);
    ASSERT_EQ(box->getItemCount(), 3u);
    EXPECT_TRUE(box->getItemAt(1)->isEmpty());
    mOwner->invalidateLayout(false);
    arrange();
    // One spacing between the two nodes left, which share the rest.
    EXPECT_EQ(mNodes[0]->getSize().x, 42.0f);
    EXPECT_EQ(mNodes[1]->mPosition.x, 48.0f);
    EXPECT_EQ(mNodes[1]->getSize().x, 42.0f);
}

// A node whose resizing destroys a later sibling of the same box: the box
// goes on with that sibling's item as empty instead of touching the node.
class SiblingEraser : public FixedLayoutNode {
public:
    // Runs while the box is still in its pass, at the moment this node gets its new size. The
    // pointer is dropped afterwards, so a later resize erases nothing.
    void onSizeChanged(float, float) override
    {
        if (mpVictim)
            (*mpVictim).reset();
        mpVictim = nullptr;
    }
    // Points to the test's unique_ptr rather than to the node, so that erasing also leaves the
    // test's own pointer null.
    std::unique_ptr<FixedLayoutNode>* mpVictim = nullptr;
};

TEST_F(LayoutBoxTest, ANodeDestroyedDuringTheArrangementIsNotTouched)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 90, 50, {});
    auto eraser = std::make_unique<SiblingEraser>();
    eraser->setLayoutFlags(kExpandingFlags);
    auto victim = std::make_unique<FixedLayoutNode>(LayoutSize{10, 10}, kExpandingFlags);
    // The eraser must come before the victim, so that the victim is destroyed while its item is
    // still waiting to be placed.
    box->addNode(eraser.get(), 0, ALIGN_LEFT);
    box->addNode(victim.get(), 0, ALIGN_LEFT);
    eraser->mpVictim = &victim;
    arrange();
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(box->getItemAt(1)->isEmpty());
    // The hint pass gave the victim 10; the rest went by count.
    EXPECT_EQ(eraser->getSize().x, 40.0f);
    mOwner->invalidateLayout(false);
    arrange();
    EXPECT_EQ(eraser->getSize().x, 90.0f);
    // The eraser is a local that the fixture does not hold, so the owner is destroyed here, before
    // the eraser goes out of scope.
    mOwner.reset();
}

// The grants of a pass, worked out without waiting on each other, are those
// of rounding each running total less what was granted before.
TEST(LayoutRounding, RunningGrantsMatchRoundingEachDifference)
{
    // A fixed seed repeats the same sequence of raw numbers on every run.
    std::mt19937 random(7);
    const auto shareOf = [&random](int kind, int32_t available, uint32_t count) -> float {
        switch (kind) {
        case 0: // quarters and halves: many totals end in one half
            return float(random() % 400) * 0.25f;
        case 1: // an even share of a length
            return float(available) / float(count);
        case 2: // weighted shares of a length
            // The weights 1 to 15 average 8, so dividing by eight times the count brings the total
            // close to the available length.
            return float(available) * float(1 + random() % 15) / float(count * 8);
        default: // anything, zero included
            return std::uniform_real_distribution<float>(0.0f, 3000.0f)(random) * float(random() % 2);
        }
    };
    for (int round = 0; round < 4000; ++round) {
        const int kind = round % 4;
        // Every seventh round uses a length below kExactBelow. As 4 and 7 have no common factor,
        // each of the four kinds of share meets both short and longer lengths.
        const int32_t available =
            round % 7 == 0 ? int32_t(random() % RunningGrants::kExactBelow) : int32_t(random() % 5000);
        // At least 1, because the shares above divide by it.
        const uint32_t count = 1 + random() % 80;
        RunningGrants fast(available);
        float cumulative = 0.0f;
        int32_t granted = 0;
        for (uint32_t i = 0; i < count; ++i) {
            cumulative += shareOf(kind, available, count);
            // The reference rounds what is still owed, and builds its sum from its own results. An
            // error in the helper therefore cannot slip into the expected values.
            const int32_t expected = roundHalfAway(cumulative - float(granted));
            granted += expected;
            ASSERT_EQ(fast.grant(cumulative), expected)
                << "round " << round << " item " << i << " total " << cumulative;
        }
        EXPECT_EQ(fast.getGranted(), granted);
    }
    // Halves round away from what was granted.
    RunningGrants grants(100);
    EXPECT_EQ(grants.grant(0.5f), 1);
    // The same total again: 0.5 less the 1 already granted is -0.5, which rounds away from zero to
    // -1. A grant can thus be negative, and the sum is back at 0 before the next total of 2.5
    // gives 3.
    EXPECT_EQ(grants.grant(0.5f), -1);
    EXPECT_EQ(grants.grant(2.5f), 3);
    EXPECT_EQ(grants.getGranted(), 3);
}

} // namespace
