/*
 * Sends messages through logMessage and checks what reaches the installed sink, the observer and
 * LogCapture. The sink and the observer are global function pointers, so tests that replace them
 * put the earlier value back. Other tests cover the printed line of the default sink, the level
 * labels and the separately kept error text.
 */
#include "KivBase/Log/Log.h"
#include "KivBase/Log/LogObserver.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Base;

TEST(Log, ThresholdDropsLevelsBelowWarning)
{
    Kiv::Testing::LogCapture capture;
    for (LogLevel level = 0; level <= 7; ++level)
        logMessage(level, "f.cpp", 1, "level %d", level);
    auto messages = capture.messages();
    // Levels 3 to 7 pass, which makes five; 0, 1 and 2 are dropped.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.front().level, 3);
    EXPECT_EQ(messages.front().text, "level 3");
    EXPECT_EQ(messages.front().file, "f.cpp");
}

TEST(Log, EmptyTextIsDropped)
{
    Kiv::Testing::LogCapture capture;
    // The format is not empty but its result is, so the check has to come after formatting.
    logMessage(kLogError, "f.cpp", 1, "%s", "");
    EXPECT_EQ(capture.count(), 0u);
}

TEST(Log, LongTextIsCutTo8195)
{
    Kiv::Testing::LogCapture capture;
    std::string text(10000, 'a');
    logMessage(kLogError, "f.cpp", 1, "%s", text.c_str());
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_EQ(capture.messages()[0].text.size(), 8195u);
}

namespace {
// A sink is a plain function pointer and can carry no state, so the sink it forwards to and the
// call count live in globals.
LogSink gSaved = nullptr;
int gForwarded = 0;
void forwardingSink(LogLevel level, const char* file, int line, const char* text)
{
    ++gForwarded;
    gSaved(level, file, line, text);
}
} // namespace

TEST(Log, ChainedSinkForwardsUnchanged)
{
    Kiv::Testing::LogCapture capture;
    // Read after the capture is in place, so the forwarding sink passes messages on to it. Saved
    // before the replacement, or the sink would call itself without end.
    gSaved = getLogSink();
    gForwarded = 0;
    setLogSink(&forwardingSink);
    logMessage(kLogWarning, "g.cpp", 7, "hello %s", "there");
    setLogSink(gSaved);
    EXPECT_EQ(gForwarded, 1);
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_EQ(capture.messages()[0].text, "hello there");
    EXPECT_EQ(capture.messages()[0].line, 7);
}

TEST(Log, NoSinkDropsEverything)
{
    LogSink saved = getLogSink();
    setLogSink(nullptr);
    // Even the highest level must return without calling through the null sink; getting past this
    // line is the test.
    logMessage(kLogEmergency, "f.cpp", 1, "dropped");
    setLogSink(saved);
    SUCCEED();
}

TEST(Log, DefaultSinkLineForm)
{
    testing::internal::CaptureStdout();
    defaultLogSink(kLogError, "f.cpp", 1, "x");
    std::string line = testing::internal::GetCapturedStdout();
    // "[Wed Dec 16 07:09:28 2026] Error:     x\n": asctime's 24 characters.
    ASSERT_EQ(line.size(), 1 + 24 + 2 + 10 + 3u) << line;
    EXPECT_EQ(line[0], '[');
    EXPECT_EQ(line.substr(25), "] Error:     x\n");
    EXPECT_EQ(line[4], ' ');
    EXPECT_EQ(line[14], ':');
    EXPECT_EQ(line[17], ':');
}

TEST(Log, LabelsAndOutOfRange)
{
    EXPECT_STREQ(logLevelLabel(0), "Debug:    ");
    EXPECT_STREQ(logLevelLabel(7), "Emergency:");
    // Labels exist for levels 0 to 7. Others give null, which must not be passed on as a string.
    EXPECT_EQ(logLevelLabel(8), nullptr);
    EXPECT_EQ(logLevelLabel(-1), nullptr);
}

TEST(Log, ErrorTextKeeps255AndIgnoresNull)
{
    Kiv::Testing::LogCapture capture;
    setErrorText(std::string(300, 'e').c_str());
    EXPECT_EQ(std::string(getErrorText()), std::string(255, 'e'));
    // Null leaves the earlier text in place, so the 255 characters are still there.
    setErrorText(nullptr);
    EXPECT_EQ(std::string(getErrorText()).size(), 255u);
    setErrorText("Inconsistency");
    EXPECT_STREQ(getErrorText(), "Inconsistency");
    // Setting the error text does not log anything.
    EXPECT_EQ(capture.count(), 0u);
}

TEST(Log, BelowThresholdLinesReachOnlyTheTestHook)
{
    {
        // The inner scope ends this capture before the one for all levels starts, so the two never
        // overlap.
        Kiv::Testing::LogCapture sinkOnly;
        logMessage(kLogInfo, "f.cpp", 2, "info %d", 1);
        logMessage(kLogDebug, "f.cpp", 3, "debug");
        EXPECT_EQ(sinkOnly.count(), 0u);
    }
    Kiv::Testing::LogCapture all(Kiv::Testing::LogCapture::kAllLevels);
    logMessage(kLogInfo, "f.cpp", 2, "info %d", 1);
    logMessage(kLogDebug, "f.cpp", 3, "debug");
    logMessage(kLogError, "f.cpp", 4, "error");
    const auto messages = all.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].level, kLogInfo);
    EXPECT_EQ(messages[0].text, "info 1");
    EXPECT_EQ(messages[0].line, 2);
    // Level and text must both match, so the same text under another level counts 0.
    EXPECT_EQ(all.countExact(kLogDebug, "debug"), 1u);
    EXPECT_EQ(all.countExact(kLogInfo, "debug"), 0u);
}

namespace {
// The observer and the sink write to one list, so it records their order as well as their calls.
std::vector<std::string> gOrder;
void observingSink(LogLevel, const char* file, int line, const char* text)
{
    gOrder.push_back(std::string("observer ") + file + ":" + std::to_string(line) + " " + text);
}
void orderingSink(LogLevel, const char*, int, const char* text) { gOrder.push_back(std::string("sink ") + text); }
} // namespace

TEST(Log, ObserverSeesTheSinkLevelsFirstWhateverTheSink)
{
    const LogSink savedSink = getLogSink();
    gOrder.clear();
    // setLogObserver returns the observer it replaces; null shows that no earlier test left one
    // installed.
    EXPECT_EQ(setLogObserver(&observingSink), nullptr);
    setLogSink(&orderingSink);
    logMessage(kLogWarning, "a.cpp", 3, "w %d", 1);
    logMessage(kLogInfo, "a.cpp", 4, "below");
    setLogSink(nullptr);
    logMessage(kLogError, "a.cpp", 5, "no sink");
    {
        // Capturing all levels does not widen what the observer gets: the capture counts both
        // messages, the observer sees only the critical one.
        Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
        logMessage(kLogDebug, "a.cpp", 6, "debug");
        logMessage(kLogCritical, "a.cpp", 7, "captured");
        EXPECT_EQ(capture.count(), 2u);
    }
    EXPECT_EQ(setLogObserver(nullptr), &observingSink);
    logMessage(kLogError, "a.cpp", 8, "unobserved");
    setLogSink(savedSink);
    const std::vector<std::string> expected = {"observer a.cpp:3 w 1", "sink w 1", "observer a.cpp:5 no sink",
                                               "observer a.cpp:7 captured"};
    EXPECT_EQ(gOrder, expected);
}
