#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "Testing/FixedLayoutNode.h"
#include "Testing/LayoutPoolTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::Composite;

using namespace Kiv::Testing;

struct ItemSpec {
    uint32_t min, hint, max, stretch;
    uint16_t flags;
    Alignment alignment = ALIGN_LEFT;
};

class LayoutBoxTest : public Kiv::Testing::LayoutPoolTest {
protected:
    void TearDown() override
    {
        mOwner.reset();
        mNodes.clear();
        LayoutPoolTest::TearDown();
    }

    // A box on an owner of the given size holding one node per spec.
    LayoutBox* build(LayoutBox::Direction direction, float width, float height, const std::vector<ItemSpec>& specs)
    {
        mOwner.reset();
        mNodes.clear();
        mOwner = std::make_unique<LayoutNode>();
        mOwner->setSize(width, height);
        LayoutBox* box = LayoutBox::create();
        box->setDirection(direction);
        mOwner->setLayout(box);
        const bool horizontal = box->isHorizontal();
        for (const ItemSpec& spec : specs) {
            auto node = std::make_unique<FixedLayoutNode>();
            node->mHint = horizontal ? LayoutSize{spec.hint, 10} : LayoutSize{10, spec.hint};
            node->setMinSize(horizontal ? LayoutSize{spec.min, 0} : LayoutSize{0, spec.min});
            node->setMaxSize(horizontal ? LayoutSize{spec.max, 65535} : LayoutSize{65535, spec.max});
            node->setLayoutFlags(spec.flags);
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
    const struct {
        const char* name;
        float available;
        std::vector<ItemSpec> items;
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
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 30, 50, {{10, 30, 65535, 0, kPreferredFlags}});
    box->setPadding(40);
    box->setSpacing(-5);
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().x, 10.0f);
    EXPECT_EQ(mNodes[0]->mPosition.x, 40.0f);
    for (const BoxMeasure& record : box->getMeasures())
        EXPECT_EQ(record.mSize, 0u);
}

TEST_F(LayoutBoxTest, SpacingGoesBetweenItemsNotAroundSpacers)
{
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
    EXPECT_EQ(box->getMeasures()[0].mSpacing, 5u);
    EXPECT_EQ(box->getMeasures()[1].mSpacing, 0u);
    EXPECT_EQ(box->getMeasures()[2].mSpacing, 0u);
    EXPECT_EQ(box->sizeHint().mWidth, 55u);
}

TEST_F(LayoutBoxTest, PlacementTable)
{
    const struct {
        const char* name;
        LayoutBox::Direction direction;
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
    mNodes[0]->setFixedSize({20, 10});
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().y, 10.0f);
    // A growing policy across takes the whole row.
    mNodes[0]->setMaxSize({20, 65535});
    mNodes[0]->setLayoutFlags(0x1850);
    mOwner->invalidateLayout(false);
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().y, 50.0f);
}

TEST_F(LayoutBoxTest, HeightForWidthLowersTheMaximum)
{
    build(LayoutBox::TOP_TO_BOTTOM, 50, 200, {{0, 0, 65535, 0, kExpandingFlags}});
    mNodes[0]->mHeightForWidth = 40;
    arrange();
    EXPECT_EQ(mNodes[0]->getSize().y, 40.0f);
    EXPECT_EQ(mNodes[0]->getSize().x, 50.0f);
}

TEST_F(LayoutBoxTest, ItemsThatDoNotAffectTheParentAreNeitherMeasuredNorPlaced)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50,
                           {{0, 30, 65535, 0, kExpandingFlags}, {0, 30, 65535, 0, kExpandingFlags}});
    box->getItemAt(0)->setItemFlag(kItemAffectsParentSize, false);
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
    EXPECT_EQ(box->sizeHint().mWidth, 0u);
    EXPECT_EQ(box->sizeHint().mHeight, 0u);
    EXPECT_EQ(box->maximumSize().mWidth, 65535u);
    EXPECT_EQ(box->maximumSize().mHeight, 0u);
    EXPECT_TRUE(box->isEmpty());

    box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {{20, 20, 20, 0, kFixedFlags}});
    box->setPadding(10);
    box->invalidate();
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

TEST_F(LayoutBoxTest, OverridesAndExpansion)
{
    LayoutBox* box = build(LayoutBox::LEFT_TO_RIGHT, 100, 50, {{0, 30, 65535, 0, kPreferredFlags}});
    EXPECT_EQ(box->expandingDirections(), 0u);
    box->setMinimumWidth(50);
    EXPECT_EQ(box->sizeHint().mWidth, 50u);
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
    EXPECT_EQ(deep->getSize().x, 53.0f);
    EXPECT_EQ(deep->getSize().y, 50.0f);
    outer->insertNode(0, nullptr, 0, ALIGN_LEFT);
    auto first = std::make_unique<FixedLayoutNode>();
    outer->insertNode(0, first.get(), 0, ALIGN_LEFT);
    EXPECT_EQ(outer->getItemAt(0)->getNode(), first.get());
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
    EXPECT_EQ(mNodes[0]->getSize().x, 50.0f);
    // A box without an owner arranges within the rectangle it is given.
    LayoutBox* loose = LayoutBox::create();
    loose->setGeometry(0, 0, 10, 10);
    LayoutPool::release(loose);
}

} // namespace
