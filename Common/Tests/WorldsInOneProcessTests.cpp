// Two worlds one after the other in one process: the second plays as the
// first did, as it would in a process of its own. Each run is a shipped one
// (the host role's start-up on the shipped data, fake clocks, seeded draws),
// and its trace holds what it played to its end and the device's save.
#include "Common/DesignData/StartupTypes.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Testing::ScenarioTrace;

// The first line where the two runs part, or an empty text.
std::string firstDifference(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    for (size_t i = 0; i < first.size() || i < second.size(); ++i) {
        const std::string a = i < first.size() ? first[i] : "<end>";
        const std::string b = i < second.size() ? second[i] : "<end>";
        if (a != b)
            return "line " + std::to_string(i + 1) + ":\n  first:  " + a + "\n  second: " + b;
    }
    return {};
}

using Play = void (*)(ScenarioTrace& trace);

void seed3(ScenarioTrace& trace) { Kiv::Testing::playShippedRunUnwatched(trace, 3, 90); }
void seed2(ScenarioTrace& trace) { Kiv::Testing::playShippedRunUnwatched(trace, 2, 60); }
void sewersChallenge(ScenarioTrace& trace) { Kiv::Testing::playArenaChallenge(trace, false); }

// A run, the worlds played between its two plays (none: the first play
// itself is the world before the second).
struct Case {
    const char* mpName;
    Play mpfnRun;
    Play mpfnBetween;
};

// The run of seed 3 takes its first rooms' rewards by draws that read the
// device's lifetime statistics. The arena challenge ends at the side hub,
// whose hero spawn spots are handed out in turn; the shipped run between
// its plays leaves the behaviour trees' evaluation pass elsewhere.
const Case kCases[] = {
    {"the shipped run of seed 3 for 90 s", &seed3, nullptr},
    {"the Sewers arena challenge to the side hub, 60 s of seed 2 between", &sewersChallenge, &seed2},
};

TEST(WorldsInOneProcess, ASecondPlayOfARunPlaysAsTheFirst)
{
    Kiv::Solvane::registerStartupTypes();
    for (const Case& c : kCases) {
        ScenarioTrace first;
        ScenarioTrace between;
        ScenarioTrace second;
        c.mpfnRun(first);
        if (c.mpfnBetween)
            c.mpfnBetween(between);
        c.mpfnRun(second);
        ASSERT_GT(first.lines().size(), 2u) << c.mpName;
        EXPECT_EQ(firstDifference(first.lines(), second.lines()), "") << c.mpName;
    }
}

} // namespace
