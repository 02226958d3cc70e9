// The host's clock kept beside recorded frames: the trailer is taken off the
// frames, whose bytes stay as written, and read into one time per frame.
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Testing::takeFrameClock;

TEST(RecordedFrameClock, TheTrailerLeavesTheFramesAsWrittenAndGivesOneTimePerFrame)
{
    // Frame bytes may hold anything, newlines and zeros included.
    const std::string frames("\x2e\x00\n\x01\xff\n", 6);
    struct Case {
        const char* name;
        std::string recorded;
        std::string framesAfter;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"no clock kept", frames, frames, {}},
        {"a time per frame", frames + "\ngpscenario-clock\n0.0200\n0.5000\n", frames, {0.02f, 0.5f}},
        {"a clock of no frames", frames + "\ngpscenario-clock\n", frames, {}},
        {"the last trailer counts", frames + "\ngpscenario-clock\n1.0000\n" + "\ngpscenario-clock\n2.0000\n",
         frames + "\ngpscenario-clock\n1.0000\n", {2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string recorded = c.recorded;
        EXPECT_EQ(takeFrameClock(recorded), c.times);
        EXPECT_EQ(recorded, c.framesAfter);
    }
}

} // namespace
