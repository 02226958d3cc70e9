#include "KivBase/DecayGrid/DecayGrid.h"
#include "KivBase/DecayGrid/DecayGridSet.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Base::DecayGrid;
using Kiv::Base::DecayGridEntry;
using Kiv::Base::DecayGridSet;
using Kiv::Base::DecayGridSource;

std::vector<int> cells(const uint8_t* layer, const DecayGrid& grid)
{
    return std::vector<int>(layer, layer + grid.cellCount());
}

// Runs whole passes, one step each (cells per step = all cells).
void runPass(DecayGrid& grid)
{
    do
        grid.step();
    while (grid.cursor() != 0);
}

TEST(DecayGridSet, CreateWithZeroDoesNothing)
{
    DecayGridSet* before = DecayGridSet::instance();
    EXPECT_EQ(DecayGridSet::create(0), nullptr);
    EXPECT_EQ(DecayGridSet::instance(), before);
}

TEST(DecayGridSet, CreateMakesOneEmptySetWithPeriodOne)
{
    DecayGridSet* set = DecayGridSet::create(1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->gridCount(), 0u);
    EXPECT_EQ(set->period(), 1.0f);
    EXPECT_EQ(DecayGridSet::create(7), set);
    EXPECT_EQ(DecayGridSet::instance(), set);
}

TEST(DecayGridSet, AdvanceWithNoGridDoesNothing)
{
    // Before or after the set exists, with any delta.
    DecayGridSet::advance(0.016f);
    DecayGridSet* set = DecayGridSet::create(1);
    for (float delta : {0.0f, 0.016f, 5.0f, -1.0f})
        DecayGridSet::advance(delta);
    EXPECT_EQ(set->gridCount(), 0u);
    EXPECT_EQ(set->period(), 1.0f);
}

TEST(DecayGrid, InitRefusesBadShapes)
{
    struct Case {
        uint32_t width;
        uint32_t height;
        int32_t cellsPerStep;
    };
    const Case cases[] = {{0, 4, 1}, {4, 0, 1}, {DecayGrid::kMaxSide + 1, 4, 1}, {4, DecayGrid::kMaxSide + 1, 1},
                          {4, 4, 0}, {4, 4, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " step " << c.cellsPerStep);
        Kiv::Testing::LogCapture log;
        DecayGrid grid;
        EXPECT_FALSE(grid.init(c.width, c.height, 1.0f, 0.0f, 1.0f, 1.0f, c.cellsPerStep));
        EXPECT_EQ(grid.sources(), nullptr);
        EXPECT_EQ(log.count(), 1u);
        grid.step(); // harmless on an empty grid
    }
    DecayGrid big;
    EXPECT_TRUE(big.init(DecayGrid::kMaxSide, 2, 1.0f, 0.0f, 1.0f, 1.0f, 1));
    EXPECT_EQ(big.width(), DecayGrid::kMaxSide);
    EXPECT_EQ(big.height(), 2u);
}

TEST(DecayGrid, StraightNeighboursUseTheCellWidthAndDiagonalsTheCellDiagonal)
{
    // Cell width 0: straight neighbours pass values on whole; cell height 100
    // makes the diagonal so long that nothing reaches along it. Vertical
    // neighbours count as straight ones, one cell width away.
    DecayGrid grid;
    ASSERT_TRUE(grid.init(3, 3, 1.0f, 1.0f, 0.0f, 100.0f, 9));
    grid.sources()[0] = 200; // corner (0, 0)
    runPass(grid);
    EXPECT_EQ(cells(grid.previous(), grid), (std::vector<int>{200, 200, 0, 200, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cells(grid.sources(), grid), std::vector<int>(9, 0));

    // Without sources the values keep spreading from the previous pass.
    runPass(grid);
    EXPECT_EQ(cells(grid.previous(), grid), (std::vector<int>{200, 200, 200, 200, 200, 0, 200, 0, 0}));
}

TEST(DecayGrid, ValuesWeakenWithDistance)
{
    // exp(-0.5 x 2) = 0.3679 per cell width of 2.
    DecayGrid grid;
    ASSERT_TRUE(grid.init(4, 1, 1.0f, 0.5f, 2.0f, 2.0f, 4));
    grid.sources()[0] = 250;
    runPass(grid);
    EXPECT_EQ(cells(grid.previous(), grid), (std::vector<int>{250, 91, 0, 0}));
    runPass(grid);
    // The source is gone: cell 0 now hears only its neighbour (91 x 0.3679).
    EXPECT_EQ(cells(grid.previous(), grid), (std::vector<int>{33, 91, 33, 0}));
}

TEST(DecayGrid, BlendMovesPartWayAndTruncates)
{
    DecayGrid grid;
    ASSERT_TRUE(grid.init(1, 1, 0.5f, 0.0f, 1.0f, 1.0f, 1));
    grid.sources()[0] = 101;
    runPass(grid);
    EXPECT_EQ(grid.previous()[0], 50); // 0 + (101 - 0) x 0.5 = 50.5
    runPass(grid);
    EXPECT_EQ(grid.previous()[0], 25); // 50 + (0 - 50) x 0.5
    runPass(grid);
    EXPECT_EQ(grid.previous()[0], 12); // 12.5
}

TEST(DecayGrid, BlendOutsideZeroToOneStaysInTheByteRange)
{
    DecayGrid grid;
    ASSERT_TRUE(grid.init(1, 1, 3.0f, 0.0f, 1.0f, 1.0f, 1));
    grid.sources()[0] = 200;
    runPass(grid);
    EXPECT_EQ(grid.previous()[0], 255);
}

TEST(DecayGrid, APassRunsOverSeveralStepsBeforeTheBuffersSwap)
{
    DecayGrid grid;
    ASSERT_TRUE(grid.init(2, 2, 1.0f, 0.0f, 1.0f, 1.0f, 3));
    grid.sources()[3] = 80;
    const uint8_t* previousBefore = grid.previous();

    grid.step();
    EXPECT_EQ(grid.cursor(), 3);
    EXPECT_EQ(grid.previous(), previousBefore);
    EXPECT_EQ(cells(grid.current(), grid), (std::vector<int>{80, 80, 80, 0}));
    EXPECT_EQ(grid.sources()[3], 80); // stamps last the whole pass

    grid.step();
    EXPECT_EQ(grid.cursor(), 0);
    EXPECT_NE(grid.previous(), previousBefore);
    EXPECT_EQ(cells(grid.previous(), grid), (std::vector<int>{80, 80, 80, 80}));
    EXPECT_EQ(grid.sources()[3], 0);
}

// Stamps a value into one cell and records the order of stamping.
class PointSource : public DecayGridSource {
public:
    PointSource(int32_t cell, uint8_t value, std::string* journal, char name)
        : mCell(cell), mValue(value), mpJournal(journal), mName(name) {}

    void stamp(DecayGrid& grid) override
    {
        grid.sources()[mCell] = mValue;
        mpJournal->push_back(mName);
    }

private:
    int32_t mCell;
    uint8_t mValue;
    std::string* mpJournal;
    char mName;
};

TEST(DecayGridEntry, SourcesStampInListOrderOnlyWhenAPassBegins)
{
    DecayGrid grid;
    ASSERT_TRUE(grid.init(2, 2, 1.0f, 0.0f, 1.0f, 1.0f, 2));
    std::string journal;
    PointSource first(0, 40, &journal, 'a');
    PointSource second(0, 90, &journal, 'b'); // stamps the same cell after 'a'
    first.mpNext = &second;
    DecayGridEntry entry;
    entry.mpGrid = &grid;
    entry.mpSources = &first;

    entry.mTimer = 2.75f;
    entry.runStep(1.0f);
    EXPECT_EQ(journal, "ab");
    EXPECT_EQ(entry.mTimer, 0.75f); // reduced modulo the period at the pass start
    EXPECT_EQ(grid.cursor(), 2);

    entry.mTimer = 1.5f;
    entry.runStep(1.0f); // pass continues: no stamping, timer kept
    EXPECT_EQ(journal, "ab");
    EXPECT_EQ(entry.mTimer, 1.5f);
    EXPECT_EQ(grid.cursor(), 0);
    EXPECT_EQ(cells(grid.previous(), grid), std::vector<int>(4, 90));

    entry.runStep(1.0f); // the next pass stamps again
    EXPECT_EQ(journal, "abab");
    EXPECT_EQ(entry.mTimer, 0.5f);
}

} // namespace
