// The scenario trace's log lines: their form, the recorder that writes them
// whatever sink is installed, the declared errors and the check's report.
#include "KivBase/Log/Log.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ScenarioLogRecorder.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Base::LogLevel;
using Kiv::Testing::LogCapture;
using Kiv::Testing::ScenarioLogRecorder;
using Kiv::Testing::ScenarioTrace;
using Lines = std::vector<std::string>;

// The text is passed as an argument to a "%s" format, so a percent sign in it would be printed as
// it stands. The source name and the 12 are fixed and show up in none of the expected trace lines.
void logAt(LogLevel level, const char* text) { Kiv::Base::logMessage(level, "World.cpp", 12, "%s", text); }

// Keeps the process's sink and puts it back: the recorder must work under
// any sink, so the cases install their own.
class ScenarioLogTest : public testing::Test {
protected:
    // Read before the test body installs a sink of its own. The captures and recorders are locals
    // of that body, so they are gone by the time TearDown writes the saved sink back.
    void SetUp() override { mSaved = Kiv::Base::getLogSink(); }
    void TearDown() override { Kiv::Base::setLogSink(mSaved); }

private:
    Kiv::Base::LogSink mSaved = nullptr;
};

TEST(ScenarioTraceLogged, EachLevelHasItsLineForm)
{
    struct Case {
        LogLevel mLevel;
        const char* mpText;
        const char* mpLine;
    };
    // The last three rows hold the edge cases: a line feed inside the text becomes '|' and those
    // at the end are dropped, so "two\nlines\n" gives "two|lines"; a closing CRLF goes as a whole;
    // an empty text still leaves a line, the bare prefix with its trailing space.
    const Case cases[] = {
        {Kiv::Base::kLogWarning, "AttributeSet: no schema", "log warning: AttributeSet: no schema"},
        {Kiv::Base::kLogError, "Components: no component type 7", "log error: Components: no component type 7"},
        {Kiv::Base::kLogCritical, "out of slots", "log critical: out of slots"},
        {Kiv::Base::kLogAlert, "a", "log alert: a"},
        {Kiv::Base::kLogEmergency, "e", "log emergency: e"},
        {Kiv::Base::kLogError, "two\nlines\n", "log error: two|lines"},
        {Kiv::Base::kLogWarning, "ends in CRLF\r\n", "log warning: ends in CRLF"},
        {Kiv::Base::kLogWarning, "", "log warning: "},
    };
    for (const Case& entry : cases) {
        // A fresh trace for each row, so that lines() must hold exactly the one line just logged.
        ScenarioTrace trace;
        trace.logged(entry.mLevel, entry.mpText);
        EXPECT_EQ(trace.lines(), Lines{entry.mpLine}) << entry.mpText;
    }
}

TEST(ScenarioTraceLogged, ErrorsAndWorseAreUndeclaredWarningsNever)
{
    ScenarioTrace trace;
    trace.logged(Kiv::Base::kLogWarning, "w");
    trace.logged(Kiv::Base::kLogError, "e");
    trace.logged(Kiv::Base::kLogCritical, "c");
    // Undeclared errors come back in their full trace form, prefix included, and in the order they
    // were logged.
    EXPECT_EQ(trace.undeclaredErrors(), (Lines{"log error: e", "log critical: c"}));
}

// One scenario's steps: declarations and logged lines in their order.
struct Step {
    // mCount is read for kExpect alone; the 0 in the kWarn and kError steps has no effect.
    enum Kind { kExpect, kWarn, kError } mKind;
    const char* mpText;
    int mCount;
};

// mUndeclared and mTrace hold whole lines with their prefix, while mUnmet holds bare fragments,
// one entry for each line still owed: "bad id" declared twice and never logged gives two entries.
struct ExpectationCase {
    const char* mpName;
    std::vector<Step> mSteps;
    Lines mUndeclared;
    Lines mUnmet;
    Lines mTrace;
};

TEST(ScenarioTraceExpectError, DeclaredLinesPassAndTheRestAreReported)
{
    using S = Step;
    // Each error line uses up one count of the oldest expectation whose fragment it holds. With
    // "id" and then "bad id" declared, "bad id 1" holds both and spends "id"; "id 2" then finds
    // only "bad id" left, does not hold it and is undeclared, and "bad id" stays unmet. Fragments
    // are compared with the joined form of the text, which is why "first|second" matches a text
    // with a line feed.
    const ExpectationCase cases[] = {
        {"nothing declared", {{S::kError, "bad id 4", 0}}, {"log error: bad id 4"}, {}, {"log error: bad id 4"}},
        {"declared, then logged",
         {{S::kExpect, "bad id", 1}, {S::kError, "bad id 4", 0}},
         {},
         {},
         {"log error (expected): bad id 4"}},
        {"declared after the line: too late",
         {{S::kError, "bad id 4", 0}, {S::kExpect, "bad id", 1}},
         {"log error: bad id 4"},
         {"bad id"},
         {"log error: bad id 4"}},
        {"a count of two, three lines",
         {{S::kExpect, "bad id", 2},
          {S::kError, "bad id 1", 0},
          {S::kError, "bad id 2", 0},
          {S::kError, "bad id 3", 0}},
         {"log error: bad id 3"},
         {},
         {"log error (expected): bad id 1", "log error (expected): bad id 2", "log error: bad id 3"}},
        {"declared, never logged", {{S::kExpect, "bad id", 2}}, {}, {"bad id", "bad id"}, {}},
        {"a warning meets no expectation",
         {{S::kExpect, "bad id", 1}, {S::kWarn, "bad id 4", 0}},
         {},
         {"bad id"},
         {"log warning: bad id 4"}},
        {"a line that does not hold the fragment",
         {{S::kExpect, "bad id", 1}, {S::kError, "no schema", 0}},
         {"log error: no schema"},
         {"bad id"},
         {"log error: no schema"}},
        {"the oldest matching expectation is met first",
         {{S::kExpect, "id", 1}, {S::kExpect, "bad id", 1}, {S::kError, "bad id 1", 0}, {S::kError, "id 2", 0}},
         {"log error: id 2"},
         {"bad id"},
         {"log error (expected): bad id 1", "log error: id 2"}},
        {"an empty fragment or no count declares nothing",
         {{S::kExpect, "", 1}, {S::kExpect, "bad", 0}, {S::kError, "bad id 1", 0}},
         {"log error: bad id 1"},
         {},
         {"log error: bad id 1"}},
        {"a fragment spanning a line feed",
         {{S::kExpect, "first|second", 1}, {S::kError, "first\nsecond", 0}},
         {},
         {},
         {"log error (expected): first|second"}},
    };
    for (const ExpectationCase& entry : cases) {
        ScenarioTrace trace;
        for (const Step& step : entry.mSteps) {
            // The steps must run in the order given: an expectation covers only lines logged after
            // it, and the "too late" case depends on that.
            if (step.mKind == S::kExpect)
                trace.expectError(step.mpText, step.mCount);
            else
                trace.logged(step.mKind == S::kWarn ? Kiv::Base::kLogWarning : Kiv::Base::kLogError, step.mpText);
        }
        EXPECT_EQ(trace.undeclaredErrors(), entry.mUndeclared) << entry.mpName;
        EXPECT_EQ(trace.unmetExpectations(), entry.mUnmet) << entry.mpName;
        // This also shows that a declaration writes nothing itself: the case that only declares
        // expects an empty trace.
        EXPECT_EQ(trace.lines(), entry.mTrace) << entry.mpName;
    }
}

TEST_F(ScenarioLogTest, LoggedLinesJoinTheTraceInOrderWithoutASink)
{
    // With no sink installed, whatever reaches the trace can only have come through the recorder.
    Kiv::Base::setLogSink(nullptr);
    ScenarioTrace trace;
    {
        // The trace is declared outside the block, so it outlives the recorder that writes to it
        // and can still be read once recording has ended.
        ScenarioLogRecorder recorder(trace);
        trace.line("step %d", 1);
        logAt(Kiv::Base::kLogWarning, "slow");
        logAt(Kiv::Base::kLogInfo, "below the threshold");
        logAt(Kiv::Base::kLogDebug, "below the threshold");
        trace.line("step %d", 2);
        logAt(Kiv::Base::kLogError, "broken");
    }
    // Logged after the recorder's scope has closed, so it must be missing from both results below.
    logAt(Kiv::Base::kLogError, "after the recorder");
    EXPECT_EQ(trace.lines(), (Lines{"step 1", "log warning: slow", "step 2", "log error: broken"}));
    EXPECT_EQ(trace.undeclaredErrors(), Lines{"log error: broken"});
}

TEST_F(ScenarioLogTest, ACaptureInstalledInsideStillSeesItsLinesAndTheTraceAllOfThem)
{
    ScenarioTrace trace;
    ScenarioLogRecorder recorder(trace);
    {
        // The capture takes all levels and so counts three lines, while the trace gets two of
        // them: the info line stays below the recorder's threshold even when a sink accepts it.
        LogCapture capture(LogCapture::kAllLevels);
        logAt(Kiv::Base::kLogInfo, "info");
        logAt(Kiv::Base::kLogWarning, "warned");
        logAt(Kiv::Base::kLogError, "failed");
        EXPECT_EQ(capture.count(), 3u);
        EXPECT_EQ(capture.countExact(Kiv::Base::kLogError, "failed"), 1u);
    }
    // The capture is gone and no sink is left, yet the recorder is still alive, so "no sink" has
    // to be the trace's third line.
    Kiv::Base::setLogSink(nullptr);
    logAt(Kiv::Base::kLogError, "no sink");
    EXPECT_EQ(trace.lines(), (Lines{"log warning: warned", "log error: failed", "log error: no sink"}));
}

TEST_F(ScenarioLogTest, ACaptureInstalledOutsideKeepsSeeingTheLines)
{
    // Here the capture comes first. Creating a recorder afterwards must not displace it as the
    // sink.
    LogCapture capture;
    ScenarioTrace trace;
    {
        ScenarioLogRecorder recorder(trace);
        logAt(Kiv::Base::kLogError, "seen by both");
    }
    // A count of exactly one also rules out the line being delivered to the capture twice.
    EXPECT_EQ(capture.countExact(Kiv::Base::kLogError, "seen by both"), 1u);
    EXPECT_EQ(trace.lines(), Lines{"log error: seen by both"});
}

TEST_F(ScenarioLogTest, TheNewestRecorderRecordsUntilItIsGone)
{
    Kiv::Base::setLogSink(nullptr);
    ScenarioTrace outer;
    ScenarioTrace inner;
    {
        ScenarioLogRecorder outerRecorder(outer);
        logAt(Kiv::Base::kLogWarning, "one");
        {
            // While this recorder lives it takes the lines alone: "two" goes to inner and not to
            // outer as well. When it ends, the outer one resumes with "three".
            ScenarioLogRecorder innerRecorder(inner);
            logAt(Kiv::Base::kLogWarning, "two");
        }
        logAt(Kiv::Base::kLogWarning, "three");
    }
    // Both recorders have ended, so "four" must appear in neither trace.
    logAt(Kiv::Base::kLogWarning, "four");
    EXPECT_EQ(outer.lines(), (Lines{"log warning: one", "log warning: three"}));
    EXPECT_EQ(inner.lines(), Lines{"log warning: two"});
}

TEST(ScenarioErrorReport, NamesTheScenarioTheFirstLinesAndTheUnmetExpectations)
{
    ScenarioTrace clean;
    clean.logged(Kiv::Base::kLogWarning, "only a warning");
    // Without a count the expectation stands for one line, which "bad id 3" then meets. The
    // warning needs no declaration, so nothing is left to report and the report is empty.
    clean.expectError("bad id");
    clean.logged(Kiv::Base::kLogError, "bad id 3");
    EXPECT_EQ(Kiv::Testing::undeclaredErrorReport("clean", clean, 5), "");

    ScenarioTrace faulty;
    for (const char* text : {"first", "second", "third"})
        faulty.logged(Kiv::Base::kLogError, text);
    faulty.expectError("missing");
    // The limit of 2 shortens the list but not the count: three errors are announced and the first
    // two shown. The unmet expectation gets a line of its own outside that limit.
    EXPECT_EQ(Kiv::Testing::undeclaredErrorReport("faulty", faulty, 2),
              "faulty: 3 undeclared error lines\n"
              "  log error: first\n"
              "  log error: second\n"
              "faulty: an expected error holding \"missing\" was not logged\n");

    ScenarioTrace single;
    single.logged(Kiv::Base::kLogCritical, "only");
    // One error takes the singular "line", and a limit above the number of errors adds nothing.
    EXPECT_EQ(Kiv::Testing::undeclaredErrorReport("single.replay", single, 5),
              "single.replay: 1 undeclared error line\n  log critical: only\n");
}

} // namespace
