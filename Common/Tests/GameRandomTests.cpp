/*
 * Pins down how GameRandom turns raw integer draws into unit floats and picks. A test hands
 * script() its draws, scriptedDraw feeds them in as the random source, and logDraw records what
 * GameRandom reports. Source and log are process-wide, so TearDown takes both out again.
 */
#include "Common/Helpers/GameRandom.h"

#include "KivBase/Math/Random.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Kiv::Solvane;

namespace {

std::vector<int> gScript;
size_t gNext = 0;
// Starts the script over when it runs out. The script needs at least one entry, as the index is
// taken modulo its size.
int scriptedDraw() { return gScript[gNext++ % gScript.size()]; }

std::vector<int> gLogged;
void logDraw(int draw) { gLogged.push_back(draw); }

class GameRandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNext = 0;
        gLogged.clear();
        GameRandom::setDrawLog(&logDraw);
    }
    void TearDown() override
    {
        GameRandom::setDrawLog(nullptr);
        Kiv::Base::setRandomSource(nullptr);
    }
    void script(std::vector<int> draws)
    {
        gScript = std::move(draws);
        gNext = 0;
        Kiv::Base::setRandomSource(&scriptedDraw);
    }
};

constexpr int kLargest = 0x7fffffff;

} // namespace

TEST_F(GameRandomTest, UnitValuesAtTheEnds)
{
    EXPECT_EQ(GameRandom::unitOf(0), 0.0f);
    EXPECT_EQ(GameRandom::unitOf(kLargest), 1.0f);
    // The largest draw that stays below 1: the next float down.
    EXPECT_LT(GameRandom::unitOf(kLargest - 64), 1.0f);
    script({0, kLargest});
    EXPECT_EQ(GameRandom::unit(), 0.0f);
    EXPECT_EQ(GameRandom::unit(), 1.0f);
    EXPECT_EQ(gLogged, (std::vector<int>{0, kLargest}));
}

TEST_F(GameRandomTest, ChancesAtTheEnds)
{
    // Floats just below 2^31 lie 128 apart. So kLargest - 64, which is 2^31 - 65, rounds down to
    // 2^31 - 128 and stays below 1, while kLargest - 63 lies exactly halfway and rounds up to
    // 2^31, which gives 1.
    const int draws[] = {0, 1, 12345, 1 << 30, kLargest - 64, kLargest - 63, kLargest};
    for (int draw : draws) {
        const float unit = GameRandom::unitOf(draw);
        EXPECT_FALSE(unit < 0.0f) << draw;
        const bool largest = draw >= kLargest - 63;
        EXPECT_EQ(unit < 1.0f, !largest) << draw;
    }
}

TEST_F(GameRandomTest, PickIsTheDrawModuloN)
{
    struct Case {
        int draw;
        int n;
        int expected;
    };
    const Case cases[] = {{0, 1, 0}, {7, 3, 1}, {kLargest, 10, 7}, {99, 100, 99}, {100, 100, 0}};
    for (const Case& c : cases) {
        script({c.draw});
        EXPECT_EQ(GameRandom::pick(c.n), c.expected) << c.draw << " % " << c.n;
    }
}

TEST_F(GameRandomTest, PickFromNothingDrawsNothingAndLogsOneError)
{
    script({5});
    for (int n : {0, -3}) {
        Kiv::Testing::LogCapture log;
        gLogged.clear();
        EXPECT_EQ(GameRandom::pick(n), 0);
        EXPECT_TRUE(gLogged.empty());
        // Still 0 means the scripted source was not asked at all, so a pick from nothing does not
        // shift the draws that follow.
        EXPECT_EQ(gNext, 0u);
        EXPECT_EQ(log.count(), 1u);
    }
}

TEST_F(GameRandomTest, OneSeedGivesOneSequence)
{
    // The scripted source has to be out here, or seeding with srand would have no effect on the
    // draws.
    Kiv::Base::setRandomSource(nullptr);
    auto run = [] {
        std::srand(1234);
        std::vector<int> draws;
        for (int i = 0; i < 16; ++i)
            draws.push_back(GameRandom::pick(1000));
        return draws;
    };
    EXPECT_EQ(run(), run());
}
