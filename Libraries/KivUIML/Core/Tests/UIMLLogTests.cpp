/*
 * Captures what uimlLog and its error macro pass to the engine log: the prefix chosen by level,
 * the unchanged file and line, the level threshold and the length limit.
 */
#include "KivUIML/Core/UIMLLog.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UIMLLog, LevelsChooseTheirPrefix)
{
    struct Row {
        Kiv::Base::LogLevel mLevel;
        const char* mText;
    };
    // WARN and INFO carry a second space so that their text starts in the same column as after
    // ERROR; the levels below them in this table get no prefix.
    const Row rows[] = {
        {Kiv::Base::kLogError, "[UIML] ERROR message 7"},
        {Kiv::Base::kLogWarning, "[UIML] WARN  message 7"},
        {Kiv::Base::kLogInfo, "[UIML] INFO  message 7"},
        {Kiv::Base::kLogNotice, "message 7"},
        {Kiv::Base::kLogDebug, "message 7"},
        {Kiv::Base::kLogCritical, "message 7"},
        {Kiv::Base::kLogEmergency, "message 7"},
    };
    for (const Row& row : rows) {
        // A new capture for each row keeps index 0 the message of that row, and kAllLevels lets
        // through the levels a default capture drops.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        Kiv::UI::uimlLog(row.mLevel, "File.cpp", 12, "message %d", 7);
        ASSERT_EQ(log.count(), 1u) << int(row.mLevel);
        EXPECT_EQ(log.messages()[0].text, row.mText);
        EXPECT_EQ(log.messages()[0].level, row.mLevel);
        EXPECT_EQ(log.messages()[0].file, "File.cpp");
        EXPECT_EQ(log.messages()[0].line, 12);
    }
}

TEST(UIMLLog, TheEngineThresholdApplies)
{
    Kiv::Testing::LogCapture log;
    Kiv::UI::uimlLog(Kiv::Base::kLogInfo, "File.cpp", 1, "dropped");
    EXPECT_EQ(log.count(), 0u);
}

TEST(UIMLLog, LongMessagesAreCutAfterACompletePrefix)
{
    const std::string message(5000, 'x');
    Kiv::Testing::LogCapture log;
    Kiv::UI::uimlLog(Kiv::Base::kLogError, "File.cpp", 1, "%s", message.c_str());
    ASSERT_EQ(log.count(), 1u);
    // The prefix takes 13 characters, so 13 + 4082 gives 4095 in all and the other 918 of the 5000
    // are cut.
    EXPECT_EQ(log.messages()[0].text, "[UIML] ERROR " + std::string(4082, 'x'));
    // Percent signs in the text are not read again.
    log.clear();
    Kiv::UI::uimlLog(Kiv::Base::kLogError, "File.cpp", 1, "%s", "100%s %d");
    EXPECT_EQ(log.messages()[0].text, "[UIML] ERROR 100%s %d");
    log.clear();
    KIV_UIML_ERROR("from %s", "here");
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].text, "[UIML] ERROR from here");
}

} // namespace
