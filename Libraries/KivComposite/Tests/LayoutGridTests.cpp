/*
 * Checks the grid layout, which shares an area among columns and rows, and the stacked layout,
 * which lays pages over each other and can show one at a time. Both use the same owner node, a
 * plain member of the fixture that lives through the whole test. A test attaches a layout to it,
 * adds nodes made by the fixture, arranges through the owner and compares the results. Table tests
 * that reuse the owner must first release its layout, then detach its children, and then destroy
 * the nodes.
 */
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "Testing/FixedLayoutNode.h"
#include "Testing/LogCapture.h"
#include "Testing/LayoutPoolTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::Composite;

using namespace Kiv::Testing;

// The owner starts at 100 by 40, and the expected sizes follow from that unless a test sets
// another size.
class LayoutGridTest : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        mOwner.setSize(100, 40);
    }
    void TearDown() override
    {
        // The order matters: first the layout that refers to the nodes goes, then the owner lets
        // go of them as children, and then they are destroyed.
        mOwner.releaseLayout();
        mOwner.detachChildren(false, false);
        mNodes.clear();
        LayoutPoolTest::TearDown();
    }
    // The fixture keeps the node and the caller gets a plain pointer. It stays valid when the
    // vector grows, since only the unique_ptrs move. Nodes are stored in the order of the calls,
    // which the tests use as an index.
    FixedLayoutNode* node(LayoutSize hint, uint16_t flags)
    {
        mNodes.push_back(std::make_unique<FixedLayoutNode>(hint, flags));
        return mNodes.back().get();
    }
    LayoutNode mOwner;
    std::vector<std::unique_ptr<FixedLayoutNode>> mNodes;
};

TEST_F(LayoutGridTest, GrowingColumnsShareTheExtraEqually)
{
    // With 10 asked per column and row, the extra is 80 across and 20 down. Halved, it makes
    // columns of 10 + 40 = 50 and rows of 10 + 10 = 20.
    LayoutGrid* grid = LayoutGrid::create();
    mOwner.setLayout(grid);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            grid->addNode(node({10, 10}, kPreferredFlags), column, row, ALIGN_TOP_LEFT);
    }
    mOwner.arrangeChildren();
    EXPECT_EQ(grid->getRowCount(), 2u);
    EXPECT_EQ(grid->getColumnCount(), 2u);
    // In the order the nodes were added, row by row: the column changes first.
    const struct {
        float x, y, width, height;
    } expected[] = {{0, 0, 50, 20}, {50, 0, 50, 20}, {0, 20, 50, 20}, {50, 20, 50, 20}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mNodes[i]->mPosition.x, expected[i].x) << i;
        EXPECT_EQ(mNodes[i]->mPosition.y, expected[i].y) << i;
        EXPECT_EQ(mNodes[i]->getSize().x, expected[i].width) << i;
        EXPECT_EQ(mNodes[i]->getSize().y, expected[i].height) << i;
    }
    EXPECT_EQ(grid->sizeHint().mWidth, 20u);
    // In a grid the preferred flags are enough to make both directions expand, whereas a row box
    // with such an item reports none.
    EXPECT_EQ(grid->expandingDirections(), kExpandHorizontal | kExpandVertical);
}

TEST_F(LayoutGridTest, SpansShareTheirHintAndFixedColumnsTakeNoExtra)
{
    const struct {
        const char* name;
        uint16_t firstFlags;
        LayoutSize firstHint;
        // With a span of 2 the hint of 100 is split into 50 per column. That covers the 10 of the
        // second node in column 1 and uses the whole width of 100, so its x is 50.
        int32_t firstSpan;
        float firstColumnWidth, secondColumnX;
    } cases[] = {
        // The spanning item asks 50 of each column; the extra (0) is shared.
        {"a span of two", kPreferredFlags, {100, 10}, 2, 50, 50},
        // Column 0 is fixed: its share is 0 and column 1 takes all 80 extra.
        {"fixed and growing", kFixedFlags, {20, 10}, 1, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is shared by both cases, so it is emptied in the same order as in TearDown
        // before the next grid is attached.
        mOwner.releaseLayout();
        mOwner.detachChildren(false, false);
        mNodes.clear();
        LayoutGrid* grid = LayoutGrid::create();
        mOwner.setLayout(grid);
        FixedLayoutNode* first = node(c.firstHint, c.firstFlags);
        // Limits the width to the hint and leaves the height open.
        first->setMaxSize({c.firstHint.mWidth, 65535});
        grid->addNode(first, 0, 0, c.firstSpan, 1, ALIGN_TOP_LEFT);
        FixedLayoutNode* second = node({10, 10}, kPreferredFlags);
        grid->addNode(second, 1, 1, ALIGN_TOP_LEFT);
        mOwner.arrangeChildren();
        // Guards the indexing below. The first two cells stand for columns 0 and 1 of the first
        // row.
        ASSERT_GE(grid->getCells().count(), 2u);
        EXPECT_EQ(float(grid->getCells()[0].mWidth), c.firstColumnWidth);
        EXPECT_EQ(second->mPosition.x, c.secondColumnX);
        if (c.firstFlags == kFixedFlags) {
            // The shares are fractions of the extra width. With 0 for the fixed column and 1 for
            // the other, column 1 ends up with all of 100 - 20 = 80.
            EXPECT_EQ(grid->getCells()[0].mShareH, 0.0f);
            EXPECT_EQ(grid->getCells()[1].mShareH, 1.0f);
            EXPECT_EQ(second->getSize().x, 80.0f);
            EXPECT_EQ(first->getSize().x, 20.0f);
        }
    }
}

TEST_F(LayoutGridTest, EmptyGridMeasuresNothing)
{
    // Without items the padding of 10 does not count, and the maximum is 0 both ways. An empty box
    // differs here, as its maximum stays open along its axis.
    LayoutGrid* grid = LayoutGrid::create();
    grid->setPadding(10);
    EXPECT_EQ(grid->sizeHint().mWidth, 0u);
    EXPECT_EQ(grid->minimumSize().mHeight, 0u);
    EXPECT_EQ(grid->maximumSize().mWidth, 0u);
    EXPECT_EQ(grid->maximumSize().mHeight, 0u);
    EXPECT_TRUE(grid->isEmpty());
    // Arranging without items or an owner must be harmless. The grid is then released by hand
    // because no owner holds it.
    grid->setGeometry(0, 0, 50, 50);
    LayoutPool::release(grid);
}

TEST_F(LayoutGridTest, CellsBeyondTheTableAreClampedWithAWarning)
{
    // Set up before the first node is added, so that it sees every warning of the test.
    Kiv::Testing::LogCapture log;
    LayoutGrid* grid = LayoutGrid::create();
    mOwner.setLayout(grid);
    const struct {
        // The table has 15 columns and 15 rows, so 14 is the last index. A span is at least 1 and
        // ends at the edge: from row 2 a span of 20 becomes 15 - 2 = 13.
        int32_t column, row, columnSpan, rowSpan;
        int32_t expectColumn, expectRow, expectColumnSpan, expectRowSpan;
        // One call gives one warning, however many of its values were corrected. The first case
        // changes all four.
        int warnings;
    } cases[] = {
        {20, 20, 0, 0, 14, 14, 1, 1, 1},
        {-3, 2, 1, 20, 0, 2, 1, 13, 1},
        {3, 4, 2, 2, 3, 4, 2, 2, 0},
    };
    // A running sum, because the log keeps the messages of the earlier cases.
    int warnings = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        grid->addNode(node({5, 5}, kPreferredFlags), c.column, c.row, c.columnSpan, c.rowSpan, ALIGN_TOP_LEFT);
        const GridItemRecord* record = grid->getRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mColumn, c.expectColumn) << i;
        EXPECT_EQ(record->mRow, c.expectRow) << i;
        EXPECT_EQ(record->mColumnSpan, c.expectColumnSpan) << i;
        EXPECT_EQ(record->mRowSpan, c.expectRowSpan) << i;
        warnings += c.warnings;
        size_t seen = 0;
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            seen += message.level == Kiv::Base::kLogWarning && message.text.find("composite grid") == 0;
        EXPECT_EQ(seen, size_t(warnings)) << i;
    }
    mOwner.setSize(150, 150);
    mOwner.arrangeChildren();
    EXPECT_EQ(grid->getRowCount(), 15u);
    EXPECT_EQ(grid->getColumnCount(), 15u);
    // The node in cell (14, 14) stretches the table to its full size: 15 * 15 cells, though just
    // three nodes are in it.
    EXPECT_EQ(grid->getCells().count(), 225u);
    // The last cell: a growing node fills it up to the far edges.
    EXPECT_FLOAT_EQ(mNodes[0]->mPosition.x + mNodes[0]->getSize().x, 150.0f);
    EXPECT_FLOAT_EQ(mNodes[0]->mPosition.y + mNodes[0]->getSize().y, 150.0f);
    // A node of its hint size pushed into the corner would also end at 150. Being wider than 5
    // shows that it grew with its cell.
    EXPECT_GT(mNodes[0]->getSize().x, 5.0f);
}

TEST_F(LayoutGridTest, OverridesFollowTheGridRules)
{
    LayoutGrid* grid = LayoutGrid::create();
    mOwner.setLayout(grid);
    grid->addNode(node({30, 30}, kFixedFlags), 0, 0, ALIGN_TOP_LEFT);
    // A minimum of 0 and a maximum of 65535 stand for no override, so the values still come from
    // the fixed node of 30.
    grid->setMinimumWidth(0);
    grid->setMaximumWidth(65535);
    EXPECT_EQ(grid->sizeHint().mWidth, 30u);
    EXPECT_EQ(grid->maximumSize().mWidth, 30u);
    grid->setFixedWidth(40);
    EXPECT_EQ(grid->sizeHint().mWidth, 40u);
    EXPECT_EQ(grid->minimumSize().mWidth, 40u);
    EXPECT_EQ(grid->maximumSize().mWidth, 40u);
    // Takes back the lower half of the fixed width, and the minimum falls from 40 to the node's
    // own 30.
    grid->setMinimumWidth(0);
    EXPECT_EQ(grid->minimumSize().mWidth, 30u);
    // The override wins over the content: the maximum is 7 although the node is 30 high.
    grid->setFixedHeight(7);
    EXPECT_EQ(grid->maximumSize().mHeight, 7u);
    grid->setExpanding(true, true);
    EXPECT_EQ(grid->expandingDirections(), kExpandHorizontal | kExpandVertical);
    // A nested layout in a cell.
    LayoutGrid* inner = LayoutGrid::create();
    grid->addLayout(inner, 1, 0, 1, 1);
    EXPECT_EQ(inner->getParentLayout(), grid);
    grid->addNode(nullptr, 0, 0, ALIGN_LEFT);
    grid->addLayout(nullptr, 0, 0, 1, 1);
    // The node and the nested grid. The two null calls added nothing.
    EXPECT_EQ(grid->getItemCount(), 2u);
}

class CountingEngine : public FocusEngine {};

// Takes the owner, the node factory and the teardown from the grid fixture.
class LayoutStackedTest : public LayoutGridTest {
protected:
    // The pages have no margins and fill the owner, without anchoring. Page i of the stack is
    // mNodes[i], provided the vector was empty before the call.
    LayoutStacked* stackWithPages(int pages)
    {
        LayoutStacked* stack = LayoutStacked::create();
        mOwner.setLayout(stack);
        for (int i = 0; i < pages; ++i)
            stack->addNode(node({10, 10}, kPreferredFlags), ALIGN_TOP_LEFT, 0, 0, 0, 0, true, false);
        return stack;
    }
    // Lists the nodes in order of creation, including one that has been removed from the stack,
    // because the fixture still holds it.
    std::vector<bool> visibility() const
    {
        std::vector<bool> visible;
        for (const auto& page : mNodes)
            visible.push_back(page->isVisible());
        return visible;
    }
};

TEST_F(LayoutStackedTest, NewStackShowsAllWithNoIndex)
{
    LayoutStacked* stack = LayoutStacked::create();
    EXPECT_EQ(stack->getMode(), LayoutStacked::STACK_ALL);
    EXPECT_EQ(stack->getCurrentIndex(), -1);
    EXPECT_EQ(stack->maximumSize().mWidth, 65535u);
    stack->setMaximumSize({30, 40});
    EXPECT_EQ(stack->maximumSize().mHeight, 40u);
    // A fixed size sets the minimum and the hint as well, even for a stack without pages.
    stack->setFixedSize({5, 6});
    EXPECT_EQ(stack->minimumSize().mWidth, 5u);
    EXPECT_EQ(stack->sizeHint().mHeight, 6u);
    LayoutPool::release(stack);
}

TEST_F(LayoutStackedTest, OnePageAtATime)
{
    const struct {
        const char* name;
        // The index must go on naming the same page. Removing page 0 moves page 1 down to 0,
        // removing page 2 changes nothing, and removing the current page leaves no selection,
        // which is -1.
        uint32_t removed;
        int32_t indexAfter;
    } cases[] = {
        {"removing the current page", 1, -1},
        {"removing a page before it", 0, 0},
        {"removing a page after it", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mOwner.releaseLayout();
        mOwner.detachChildren(false, false);
        mNodes.clear();
        LayoutStacked* stack = stackWithPages(3);
        stack->setMode(LayoutStacked::STACK_ONE);
        // The index is still -1 at this point, so showing one page at a time hides all of them.
        EXPECT_EQ(visibility(), (std::vector<bool>{false, false, false}));
        stack->setCurrentIndex(1);
        EXPECT_EQ(visibility(), (std::vector<bool>{false, true, false}));
        // Out of range or unchanged: ignored.
        for (const int32_t index : {-1, 3, 7, 1})
            stack->setCurrentIndex(index);
        EXPECT_EQ(stack->getCurrentIndex(), 1);
        // The stack lets go of the page but the fixture still owns it, so the pointer stays valid.
        EXPECT_TRUE(stack->removeNode(mNodes[c.removed].get()));
        EXPECT_EQ(stack->getCurrentIndex(), c.indexAfter);
    }
    // A page added under "STACK_ONE" is hidden unless it is the current one.
    LayoutStacked* stack = static_cast<LayoutStacked*>(mOwner.mpLayout);
    stack->addNode(node({10, 10}, kPreferredFlags), ALIGN_TOP_LEFT, 0, 0, 0, 0, true, false);
    EXPECT_FALSE(mNodes.back()->isVisible());
    stack->setMode(LayoutStacked::STACK_ALL);
    EXPECT_TRUE(mNodes.back()->isVisible());
}

// A page shown by a switch was skipped by the last pass: the switch asks the
// owner for another, which gives the page its place and size.
TEST_F(LayoutStackedTest, ASwitchArrangesThePageItShows)
{
    LayoutStacked* stack = stackWithPages(2);
    stack->setMode(LayoutStacked::STACK_ONE);
    stack->setCurrentIndex(0);
    mOwner.arrangeChildren();
    // A request still pending from the setup would make the first step pass without proving
    // anything.
    ASSERT_FALSE(mOwner.isLayoutRequested());
    EXPECT_EQ(mNodes[1]->getSize().x, 0.0f) << "hidden pages are skipped";

    // The steps build on each other, each starting from the mode and index the one before left. In
    // the fourth the index stays 1, so the request comes from the mode alone; in the last the mode
    // stays and the index moves from 1 to 0.
    const struct {
        const char* name;
        LayoutStacked::Mode mode;
        int32_t index;
        bool requested;
    } steps[] = {
        {"another index", LayoutStacked::STACK_ONE, 1, true},
        {"the same index", LayoutStacked::STACK_ONE, 1, false},
        {"an index out of range", LayoutStacked::STACK_ONE, 5, false},
        {"every page", LayoutStacked::STACK_ALL, 1, true},
        {"an index with every page shown", LayoutStacked::STACK_ALL, 0, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        stack->setMode(step.mode);
        stack->setCurrentIndex(step.index);
        EXPECT_EQ(mOwner.isLayoutRequested(), step.requested);
        // Arranging settles the request, so that the next step starts without one.
        if (mOwner.isLayoutRequested())
            mOwner.arrangeChildren();
        for (const auto& page : mNodes) {
            // Hidden pages are left out, as the pass skips them and their size may be old or still
            // 0.
            if (page->isVisible()) {
                EXPECT_EQ(page->getSize().x, 100.0f);
                EXPECT_EQ(page->getSize().y, 40.0f);
            }
        }
    }
}

TEST_F(LayoutStackedTest, PlacementTable)
{
    const struct {
        const char* name;
        uint16_t flags;
        LayoutSize hint;
        Alignment alignment;
        // Margins limit the place. With a left margin of 30, a centred x of (200 - 160) / 2 = 20
        // is moved to 30. With a right margin of 35 the page must end at 165, so x becomes 165 -
        // 160 = 5.
        int32_t left, top, right, bottom;
        // Filling stretches a growing page over the content less the margins, 200 - 20 by 100 -
        // 20. With useAnchor the position is the alignment point of the content itself, here (100,
        // 100) at the bottom centre, not the page's top-left corner.
        bool fill, useAnchor;
        float x, y, width, height;
    } cases[] = {
        {"fill with margins", kExpandingFlags, {10, 10}, ALIGN_TOP_LEFT, 10, 10, 10, 10, true, false, 10, 10, 180, 80},
        {"no fill keeps the hint", kExpandingFlags, {10, 10}, ALIGN_TOP_LEFT, 10, 10, 10, 10, false, false, 10, 10, 10,
         10},
        {"centred, a larger left margin wins", kFixedFlags, {160, 20}, ALIGN_CENTER, 30, 0, 0, 0, false, false, 30, 40,
         160, 20},
        {"centred within the right margin", kFixedFlags, {160, 20}, ALIGN_CENTER, 0, 0, 35, 0, false, false, 5, 40, 160,
         20},
        {"bottom right", kFixedFlags, {40, 20}, ALIGN_BOTTOM_RIGHT, 0, 0, 5, 5, false, false, 155, 75, 40, 20},
        {"anchored at the bottom centre", kFixedFlags, {40, 20}, ALIGN_BOTTOM_CENTER, 0, 0, 0, 0, false, true, 100, 100,
         40, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mOwner.releaseLayout();
        mOwner.detachChildren(false, false);
        mNodes.clear();
        mOwner.setSize(200, 100);
        LayoutStacked* stack = LayoutStacked::create();
        mOwner.setLayout(stack);
        FixedLayoutNode* page = node(c.hint, c.flags);
        // Fixed pages may not exceed their hint, while the growing ones keep an open maximum so
        // that filling can stretch them.
        if (c.flags == kFixedFlags)
            page->setMaxSize(c.hint);
        stack->addNode(page, c.alignment, c.left, c.top, c.right, c.bottom, c.fill, c.useAnchor);
        mOwner.arrangeChildren();
        EXPECT_EQ(page->mPosition.x, c.x);
        EXPECT_EQ(page->mPosition.y, c.y);
        EXPECT_EQ(page->getSize().x, c.width);
        EXPECT_EQ(page->getSize().y, c.height);
    }
}

// A node that keeps a size of its own (it measures its children itself)
// and offers the layout no hint.
class OwnSizeNode : public LayoutNode {
public:
    explicit OwnSizeNode(Kiv::Math::Vector2 size) : mOwnSize(size) {}
    // Returns the node's own size whatever the layout has set, so offered and taken size differ.
    Kiv::Math::Vector2 getSize() const override { return mOwnSize; }
    Kiv::Math::Vector2 mOwnSize;
};

// The item is placed by the size the node took, not by the one it was
// offered: a bottom-right node of its own size, anchored at its own
// bottom-right corner, ends at the content's corner less the margins.
TEST_F(LayoutStackedTest, PlacesANodeOfItsOwnSizeByTheSizeItTook)
{
    const struct {
        const char* name;
        Alignment alignment;
        Kiv::Math::Vector2 anchor;
        // The margins put the corner at (150, 70). Anchored there, the node's position is that
        // corner; anchored at the top left, it is 150 - 60 = 90 and 70 - 40 = 30. The last case
        // starts at (0, 0), so its bottom-right anchor lies at (60, 40).
        float x, y;
    } cases[] = {
        {"bottom right, anchored there", ALIGN_BOTTOM_RIGHT, {1.0f, 1.0f}, 150, 70},
        {"bottom right, anchored top-left", ALIGN_BOTTOM_RIGHT, {0.0f, 0.0f}, 90, 30},
        {"centred", ALIGN_CENTER, {0.0f, 0.0f}, 70, 30},
        {"top left", ALIGN_TOP_LEFT, {1.0f, 1.0f}, 60, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mOwner.releaseLayout();
        mOwner.setSize(200, 100);
        // Lives for one round of the loop. The layout and the child link must be gone before the
        // round ends, or the owner would keep a pointer to a destroyed node.
        OwnSizeNode tray({60, 40});
        tray.setAnchor(c.anchor);
        tray.setLayoutFlags(0x1800);
        LayoutStacked* stack = LayoutStacked::create();
        mOwner.setLayout(stack);
        stack->addNode(&tray, c.alignment, 0, 0, 50, 30, true, false);
        mOwner.arrangeChildren();
        EXPECT_EQ(tray.mPosition.x, c.x);
        EXPECT_EQ(tray.mPosition.y, c.y);
        mOwner.releaseLayout();
        mOwner.detachChildren(false, false);
    }
}

TEST_F(LayoutStackedTest, MeasuresTakeMarginsAndPadding)
{
    LayoutStacked* stack = LayoutStacked::create();
    mOwner.setLayout(stack);
    // The hint takes the largest page on each axis. This one needs 30 + 5 + 5 = 40 across, and
    // with 2 of padding on both sides that makes 44.
    stack->addNode(node({30, 10}, kPreferredFlags), ALIGN_TOP_LEFT, 5, 1, 5, 1, true, false);
    // Gives the height, 40 + 4 = 44. Its left margin of -50 brings its width below zero, which
    // must not reduce or wrap the width of the stack.
    stack->addNode(node({20, 40}, kPreferredFlags), ALIGN_TOP_LEFT, -50, 0, 0, 0, true, false);
    stack->setPadding(2);
    stack->invalidate();
    EXPECT_EQ(stack->sizeHint().mWidth, 44u);
    EXPECT_EQ(stack->sizeHint().mHeight, 44u);
    // A hidden page is skipped.
    mNodes[1]->setFlag(kNodeVisible, false);
    stack->invalidate();
    // With the tall page hidden, the first one decides: 10 + 1 + 1 of margins + 4 of padding = 16.
    EXPECT_EQ(stack->sizeHint().mHeight, 16u);
    EXPECT_FALSE(stack->isEmpty());
    LayoutStacked* nested = LayoutStacked::create();
    stack->addLayout(nested);
    EXPECT_EQ(nested->getParentLayout(), stack);
    stack->addLayout(nullptr);
    stack->addNode(nullptr, ALIGN_LEFT, 0, 0, 0, 0, true, false);
    EXPECT_EQ(stack->getItemCount(), 3u);
}

// A page longer than 65535 (a long scrolling column) keeps its length and
// the padding on top of it; the stack's maximum stays no limit.
TEST_F(LayoutStackedTest, APageLongerThanTheNoLimitValueKeepsItsLength)
{
    LayoutStacked* stack = LayoutStacked::create();
    mOwner.setLayout(stack);
    LayoutNode* page = node({30, 96656}, kPreferredFlags);
    page->setMinSize({0, 90000});
    stack->addNode(page, ALIGN_TOP_LEFT, 0, 0, 0, 0, true, false);
    stack->setPadding(0, 40, 0, 40);
    stack->invalidate();
    // The hint of 96656 plus 80 of padding, and below it the minimum of 90000 plus 80. The open
    // maximum gets no padding added, because 65535 means no limit there and is not a length.
    EXPECT_EQ(stack->sizeHint().mHeight, 96736u);
    EXPECT_EQ(stack->minimumSize().mHeight, 90080u);
    EXPECT_EQ(stack->maximumSize().mHeight, 65535u);
}

} // namespace
