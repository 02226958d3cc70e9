/*
 * Feeds an EventTally made-up times, so no test has to wait for the clock. Events are added until
 * the tally is due, then take returns one line for all of them and empties the tally. The interval
 * is one second.
 */
#include "KivGameplay/Server/EventTally.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Gameplay;

TEST(EventTallyTest, OneLineAtOnceThenOnePerInterval)
{
    EventTally tally;
    EXPECT_FALSE(tally.due(0.0));
    EXPECT_TRUE(tally.add(10.0, "short", 18));
    EXPECT_EQ(tally.take(10.0), "count=1 ids=18:1 reasons=short:1 in the last 1 s");
    EXPECT_TRUE(tally.empty());

    // Within the interval: counted, not due.
    EXPECT_FALSE(tally.add(10.2, "short", 18));
    // The ids come out in key order, so 9 stands before 18 although 18 was added first.
    EXPECT_FALSE(tally.add(10.5, "not-allowed", 9));
    EXPECT_FALSE(tally.add(10.6, "not-allowed", 9));
    EXPECT_FALSE(tally.due(10.9));
    EXPECT_TRUE(tally.due(11.0));
    EXPECT_EQ(tally.take(11.0), "count=3 ids=9:2,18:1 reasons=not-allowed:2,short:1 in the last 1 s");

    // Quiet for a while: the next one is reported at once again.
    EXPECT_FALSE(tally.due(30.0));
    // An event added without an id leaves the ids part out of the line.
    EXPECT_TRUE(tally.add(30.0, "full"));
    EXPECT_EQ(tally.take(30.0), "count=1 reasons=full:1 in the last 1 s");
    // A line taken late says how long it covers.
    tally.add(30.1, "full");
    tally.add(33.0, "full");
    EXPECT_EQ(tally.take(33.0), "count=2 reasons=full:2 in the last 3 s");
}

TEST(EventTallyTest, LinesNameAFewIdsAndCountTheRest)
{
    EventTally tally;
    for (int id = 0; id < 40; ++id)
        tally.add(1.0, "not-allowed", 100 + id);
    // Of the 40 ids, 100 to 115 are named, which is 16, and +24 counts the ids left out.
    const std::string line = tally.take(1.0);
    EXPECT_NE(line.find("ids=100:1,101:1,"), std::string::npos) << line;
    EXPECT_NE(line.find(",115:1,+24 reasons="), std::string::npos) << line;
    EXPECT_EQ(line.find("116:1"), std::string::npos) << line;
    EXPECT_EQ(countsText({}), "-");
    EXPECT_EQ(countsText({{1, 2}, {3, 4}}, 1), "1:2,+1");
}

} // namespace
