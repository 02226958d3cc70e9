// The peer state a record file ends with: written after the frames and split
// off again whatever the frames hold, files without one refused, and two
// blocks compared line by line.
#include "Testing/Scenarios/PeerState.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Testing::peerStateDifferences;
using Kiv::Testing::peerStateRecord;
using Kiv::Testing::splitPeerStateRecord;
using Lines = std::vector<std::string>;

// A record is plain concatenation, frames then block, with nothing escaped in the frames. The
// split must therefore go by the block at the very end and not by the first tag or line feed it
// meets, and an empty block must still leave a record that can be found.
TEST(PeerStateRecord, SplitsOffTheBlockAfterAnyFrames)
{
    struct Case {
        const char* mpWhat;
        std::string mFrames;
        Lines mBlock;
    };
    // Frames that hold a zero byte, line feeds and a state tag of their own.
    static const char kBinary[] = "\x01\x00\n\xff gpscenario-state 3\n";
    // The binary frames are built with an explicit length because their second byte is zero: from
    // the pointer alone the string would end after one byte. The minus one leaves out the
    // literal's own terminator.
    const std::vector<Case> cases = {
        {"no frames, empty block", "", {}},
        {"binary frames", std::string(kBinary, sizeof kBinary - 1), {"state  hero 1", "actor 1 team 0"}},
        {"frames ending in a line feed", "abc\n", {"actor 2 team 1 buffs abilities"}},
        {"frames holding a line feed, empty block", "a\nb", {}},
        {"frames holding a tag, empty block", std::string(kBinary, sizeof kBinary - 1), {}},
        {"an empty line in the block", "xy", {"", "actor 3"}},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the first case, whose frames are empty, fails if the split
        // succeeds without writing them.
        std::string frames = "untouched";
        Lines block;
        ASSERT_TRUE(splitPeerStateRecord(c.mFrames + peerStateRecord(c.mBlock), frames, block)) << c.mpWhat;
        EXPECT_EQ(frames, c.mFrames) << c.mpWhat;
        EXPECT_EQ(block, c.mBlock) << c.mpWhat;
    }
}

// A refusal must leave both outputs as they were, so a caller's values survive a body that has no
// block.
TEST(PeerStateRecord, RefusesABodyWithoutAWholeBlock)
{
    // In turn: nothing at all, no tag, a lone line feed, a tag without its closing line feed, a
    // number too large for the three bytes before the tag, a word for the number, no number, and a
    // number that does not fit 32 bits.
    for (const std::string& body : {std::string(), std::string("frames only"), std::string("frames\n"),
                                    std::string("gpscenario-state 3"), std::string("ab\ngpscenario-state 9\n"),
                                    std::string("abc\ngpscenario-state x\n"), std::string("abc\ngpscenario-state \n"),
                                    std::string("ab\ngpscenario-state 99999999999\n")}) {
        std::string frames = "untouched";
        Lines block{"kept"};
        EXPECT_FALSE(splitPeerStateRecord(body, frames, block)) << body;
        EXPECT_EQ(frames, "untouched");
        EXPECT_EQ(block, Lines{"kept"});
    }
}

TEST(FrameTimesRecord, KeepsEachFramesTimeAndWhereInTheHostsFrameItWasSent)
{
    // Five times but four points: the last time has no point of its own and must read back as 0.
    const std::vector<float> times = {0.0f, 0.05f, 0.05f, 0.1f, 0.15f};
    // Before the pump, after it, between frames; the recording's end has none.
    const std::vector<uint8_t> points = {2, 0, 1, 2};
    const std::string body = "frames" + Kiv::Testing::frameTimesRecord(times, points);
    std::string frames;
    std::vector<float> read;
    std::vector<uint8_t> readPoints;
    ASSERT_TRUE(Kiv::Testing::splitFrameTimesRecord(body, frames, read, &readPoints));
    EXPECT_EQ(frames, "frames");
    EXPECT_EQ(read, times);
    EXPECT_EQ(readPoints, (std::vector<uint8_t>{2, 0, 1, 2, 0}));
    // A record without points (an older file) reads as sent before the pump.
    ASSERT_TRUE(Kiv::Testing::splitFrameTimesRecord("x" + Kiv::Testing::frameTimesRecord(times), frames, read,
                                                    &readPoints));
    EXPECT_EQ(readPoints, std::vector<uint8_t>(times.size(), 0));
    // Only the known words read after a time.
    const auto record = [](const std::string& line) {
        // The size in the tag counts the line feed: "0.500000 between" is 16 characters, so its
        // tag says 17. With the size right for any line, a refusal below can only come from the
        // line's text.
        const std::string text = line + "\n";
        return "x" + text + "gpscenario-times " + std::to_string(text.size()) + "\n";
    };
    ASSERT_TRUE(Kiv::Testing::splitFrameTimesRecord(record("0.500000 between"), frames, read, &readPoints));
    EXPECT_EQ(readPoints, std::vector<uint8_t>{2});
    // An unknown word, a trailing space, a missing separator and a word without a time.
    for (const char* line : {"0.500000 late", "0.500000 between ", "0.500000between", "between"}) {
        std::string untouched = "untouched";
        EXPECT_FALSE(Kiv::Testing::splitFrameTimesRecord(record(line), untouched, read, &readPoints)) << line;
        EXPECT_EQ(untouched, "untouched") << line;
    }
}

// Lines are matched as a multiset: order does not matter, but each copy needs a partner of its
// own, so two "a" against one leaves one over. The host's leftovers come before the replay's.
TEST(PeerStateDifferences, ListsEachSidesOwnLines)
{
    struct Case {
        const char* mpWhat;
        Lines mHost;
        Lines mReplay;
        Lines mDifferences;
    };
    // The cases hold the tolerance between two bounds: decimals 0.01 and 0.02 apart pass as equal,
    // 0.10 apart are reported. It covers only free-standing decimals; whole numbers and digits
    // inside a name must match exactly.
    const std::vector<Case> cases = {
        {"equal", {"a", "b"}, {"a", "b"}, {}},
        {"another order", {"a", "b"}, {"b", "a"}, {}},
        {"a changed line", {"a", "b 1"}, {"a", "b 0"}, {"host:   b 1", "replay: b 0"}},
        {"an actor the replay lacks", {"a", "x"}, {"a"}, {"host:   x"}},
        {"a duplicate only on one side", {"a", "a"}, {"a"}, {"host:   a"}},
        {"an extra replay line", {}, {"z"}, {"replay: z"}},
        {"decimals within the drift", {"shot 1 at (-11.08 32.27)"}, {"shot 1 at (-11.07 32.25)"}, {}},
        {"a decimal beyond it", {"health 99.90"}, {"health 99.80"}, {"host:   health 99.90", "replay: health 99.80"}},
        {"whole numbers exactly", {"Chain1 1", "x2"}, {"Chain1 2", "x2"}, {"host:   Chain1 1", "replay: Chain1 2"}},
        {"a name with digits", {"Buff_A1.5x"}, {"Buff_A1.6x"}, {"host:   Buff_A1.5x", "replay: Buff_A1.6x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(peerStateDifferences(c.mHost, c.mReplay), c.mDifferences) << c.mpWhat;
}

TEST(PeerStateBlock, TakesTheIndentedLinesUnderTheLastStateHeading)
{
    Kiv::Testing::ScenarioTrace trace;
    trace.line("host state");
    trace.line("  old");
    trace.line("more");
    // A heading may carry more text after its first words. This later one replaces the block begun
    // above, so "old" must not appear in the result.
    trace.line("host state: 2 seen");
    trace.line("  hero 1");
    trace.line("  enemy gone");
    // The first line without an indent ends the block; the indented line after it no longer
    // belongs.
    trace.line("connection 0 received 4 packets");
    trace.line("  after the counts");
    const Lines block = Kiv::Testing::peerStateBlock(trace);
    // Each line keeps its two-space indent behind the "state" put in front, which gives the double
    // space.
    EXPECT_EQ(block, (Lines{"state  hero 1", "state  enemy gone"}));
}

} // namespace
