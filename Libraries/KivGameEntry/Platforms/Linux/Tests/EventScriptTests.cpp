/*
 * Checks the parser that turns script lines such as "frame 3: background" into HostEvent values.
 * Single lines go through parseOne() when they must succeed, and through parseEventLine() when the
 * test needs the error text or the flag that tells an event from a skipped line. Whole scripts go
 * through parseEventScript(), and files through loadEventScript(), where frame order, line numbers
 * and the state of the output after a failure are checked too.
 */
#include "KivGameEntry/Platforms/Linux/EventScript.h"

#include "ScriptLines.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::GameEntry;
using Kiv::GameEntry::Testing::parseOne;

namespace {

TEST(EventScript, ReadsEveryEvent)
{
    struct Case {
        const char* mpLine;
        HostEventKind mKind;
        uint32_t mFrame;
    };
    // Spaces before "frame" and before the colon are allowed, and frame 0 is valid. The address
    // shows that a colon after the first one belongs to the argument. Some arguments may be left
    // out: memory-warning and activity stand alone here, and touch has no tap count.
    const Case cases[] = {
        {"frame 3: background", HostEventKind::Background, 3},
        {"  frame 0 :foreground", HostEventKind::Foreground, 0},
        {"frame 4: expire", HostEventKind::Expire, 4},
        {"frame 9: terminate", HostEventKind::Terminate, 9},
        {"frame 1: memory-warning", HostEventKind::MemoryWarning, 1},
        {"frame 1: open-url https://a.b/c?d=e:f", HostEventKind::OpenUrl, 1},
        {"frame 1: activity", HostEventKind::Activity, 1},
        {"frame 1: call incoming", HostEventKind::Call, 1},
        {"frame 1: battery full 1", HostEventKind::Battery, 1},
        {"frame 1: push-token abcd", HostEventKind::PushToken, 1},
        {"frame 1: push-failed \"no network\"", HostEventKind::PushFailed, 1},
        {"frame 1: remote-notification alert=Hi", HostEventKind::RemoteNotification, 1},
        {"frame 1: local-notification reminder-1", HostEventKind::LocalNotification, 1},
        {"frame 1: touch began 1 2 3", HostEventKind::Touch, 1},
        {"frame 1: layout 800 400", HostEventKind::Layout, 1},
        {"frame 5: share-done", HostEventKind::ShareDone, 5},
        {"frame 6: gamecenter-login cancel", HostEventKind::GameCenterLogin, 6},
        {"frame 5: advance-clock 86400", HostEventKind::AdvanceClock, 5},
        {"frame 7: autoplay on", HostEventKind::AutoPlay, 7},
    };
    for (const Case& entry : cases) {
        HostEvent event = parseOne(entry.mpLine);
        EXPECT_EQ(event.mKind, entry.mKind) << entry.mpLine;
        EXPECT_EQ(event.mFrame, entry.mFrame) << entry.mpLine;
    }
}

TEST(EventScript, ReadsArguments)
{
    HostEvent warnings = parseOne("frame 2: memory-warning 601");
    EXPECT_EQ(warnings.mCount, 601u);

    for (const char* answer : {"ok", "cancel", "offline"})
        EXPECT_EQ(parseOne(std::string("frame 2: gamecenter-login ") + answer).mText, answer);

    HostEvent url = parseOne("frame 2: open-url https://a.b/c?d=e:f");
    EXPECT_EQ(url.mText, "https://a.b/c?d=e:f");

    HostEvent failed = parseOne("frame 2: push-failed \"no \\\"network\\\" \\\\ here\"");
    EXPECT_EQ(failed.mText, "no \"network\" \\ here");

    // The words after "call" set independent flags and can be combined; a flag that is not named
    // stays false. Repeating a word or pairing incoming with outgoing is refused further down.
    HostEvent call = parseOne("frame 2: call outgoing ended");
    EXPECT_TRUE(call.mbOutgoing);
    EXPECT_FALSE(call.mbConnected);
    EXPECT_TRUE(call.mbEnded);
    HostEvent connected = parseOne("frame 2: call connected");
    EXPECT_FALSE(connected.mbOutgoing);
    EXPECT_TRUE(connected.mbConnected);

    // The state may be a number as well as a word such as "full"; 4 is out of range and refused
    // below.
    HostEvent battery = parseOne("frame 2: battery 2 0.25");
    EXPECT_EQ(battery.mBatteryState, 2);
    EXPECT_FLOAT_EQ(battery.mBatteryLevel, 0.25f);

    // The alert-body= form sets both mbHasAlert and mbAlertIsBody, and u= fills the user data.
    // Without m= there is no message.
    HostEvent remote = parseOne("frame 2: remote-notification alert-body=\"Sale on\" u=42");
    EXPECT_TRUE(remote.mbHasAlert);
    EXPECT_TRUE(remote.mbAlertIsBody);
    EXPECT_EQ(remote.mAlert, "Sale on");
    EXPECT_FALSE(remote.mbHasMessage);
    EXPECT_TRUE(remote.mbHasUserData);
    EXPECT_EQ(remote.mUserData, "42");

    // The arguments are phase, id, x, y and an optional tap count. Coordinates may be negative or
    // fractional.
    HostEvent touch = parseOne("frame 2: touch ended 7 10.5 -3 2");
    EXPECT_EQ(touch.mTouchPhase, Kiv::Input::TouchPhase::Ended);
    EXPECT_EQ(touch.mTouchId, 7u);
    EXPECT_FLOAT_EQ(touch.mX, 10.5f);
    EXPECT_FLOAT_EQ(touch.mY, -3.0f);
    EXPECT_EQ(touch.mTapCount, 2u);

    EXPECT_EQ(parseOne("frame 2: advance-clock 2505600").mSeconds, 2505600u);
    EXPECT_EQ(parseOne("frame 2: advance-clock 0").mSeconds, 0u);

    EXPECT_TRUE(parseOne("frame 2: autoplay on").mbOn);
    EXPECT_FALSE(parseOne("frame 2: autoplay off").mbOn);

    HostEvent layout = parseOne("frame 2: layout 390 844");
    EXPECT_FLOAT_EQ(layout.mWidth, 390.0f);
    EXPECT_FLOAT_EQ(layout.mHeight, 844.0f);
}

TEST(EventScript, SkipsBlankAndCommentLines)
{
    for (const char* line : {"", "   ", "\t\r", "# frame 1: background", "  # note"}) {
        HostEvent event;
        // Starts as true so that the check below proves the parser cleared it. A skipped line is a
        // success that yields no event, not an error.
        bool isEvent = true;
        std::string error;
        EXPECT_TRUE(parseEventLine(line, event, isEvent, error)) << line;
        EXPECT_FALSE(isEvent) << line;
    }
}

TEST(EventScript, RefusesBadLines)
{
    // Each line breaks one rule: a missing colon or frame, an unknown word, a missing, extra or
    // repeated argument, or a value out of range. Words are case-sensitive, so "ON" is refused.
    // 4294967296 is 2^32, one more than 32 bits can hold, so it must be refused rather than wrap
    // to 0.
    const char* const cases[] = {
        "background",
        "frame: background",
        "frame x: background",
        "frame -1: background",
        "frame 99999999999: background",
        "frames 1: background",
        "frame 1:",
        "frame 1: sideways",
        "frame 1: background now",
        "frame 1: memory-warning 0",
        "frame 1: memory-warning lots",
        "frame 1: open-url",
        "frame 1: open-url a b",
        "frame 1: call",
        "frame 1: call ringing",
        "frame 1: call incoming outgoing",
        "frame 1: call ended ended",
        "frame 1: battery charging",
        "frame 1: battery 4 0.5",
        "frame 1: battery full 2",
        "frame 1: battery full nan",
        "frame 1: remote-notification body=x",
        "frame 1: remote-notification m=a m=b",
        "frame 1: touch began 1 2",
        "frame 1: touch tapped 1 2 3",
        "frame 1: touch began x 2 3",
        "frame 1: touch began 1 2 inf",
        "frame 1: layout 0 400",
        "frame 1: layout 800",
        "frame 1: push-failed \"unterminated",
        "frame 1: share-done now",
        "frame 1: gamecenter-login",
        "frame 1: gamecenter-login yes",
        "frame 1: gamecenter-login ok ok",
        "frame 1: advance-clock",
        "frame 1: advance-clock -60",
        "frame 1: advance-clock 1.5",
        "frame 1: advance-clock 4294967296",
        "frame 1: advance-clock 60 60",
        "frame 1: autoplay",
        "frame 1: autoplay yes",
        "frame 1: autoplay ON",
        "frame 1: autoplay on off",
    };
    for (const char* line : cases) {
        HostEvent event;
        bool isEvent = false;
        std::string error;
        EXPECT_FALSE(parseEventLine(line, event, isEvent, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(EventScript, ScriptSortsByFrameAndNamesTheBadLine)
{
    std::vector<HostEvent> events;
    std::string error;
    ASSERT_TRUE(parseEventScript("# test\nframe 5: foreground\nframe 2: background\n\nframe 5: terminate\n", events,
                                 error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].mKind, HostEventKind::Background);
    EXPECT_EQ(events[0].mLine, 3u);
    EXPECT_EQ(events[1].mKind, HostEventKind::Foreground);
    EXPECT_EQ(events[1].mLine, 2u);
    EXPECT_EQ(events[2].mKind, HostEventKind::Terminate);

    // The vector still holds the three events of the first script, so finding it empty afterwards
    // shows that a failed parse leaves neither old nor partial results. The good first line is
    // dropped as well.
    EXPECT_FALSE(parseEventScript("frame 1: background\n\n# fine\nframe 2: backgrund\n", events, error));
    // rfind() with position 0 matches at the start of the text only, so this tests that the
    // message begins with the line number.
    EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << error;
    EXPECT_TRUE(events.empty());
}

TEST(EventScript, LoadsFiles)
{
    Kiv::Testing::TempDir folder;
    ASSERT_TRUE(folder.write("ok.events", "frame 1: expire\n"));
    std::vector<HostEvent> events;
    std::string error;
    ASSERT_TRUE(loadEventScript(folder.file("ok.events"), events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mKind, HostEventKind::Expire);

    EXPECT_FALSE(loadEventScript(folder.file("missing.events"), events, error));
    EXPECT_NE(error.find("missing.events"), std::string::npos);
    // The path is the folder itself: a directory is refused like a missing file.
    EXPECT_FALSE(loadEventScript(folder.path(), events, error));

    // The second line lacks its colon. The loader's error must still carry the line number found
    // by the parser, wherever it stands in the message.
    ASSERT_TRUE(folder.write("bad.events", "frame 1: expire\nframe 2 expire\n"));
    EXPECT_FALSE(loadEventScript(folder.file("bad.events"), events, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(EventScript, NamesOfKinds)
{
    EXPECT_STREQ(hostEventName(HostEventKind::MemoryWarning), "memory-warning");
    EXPECT_STREQ(hostEventName(HostEventKind::RemoteNotification), "remote-notification");
    EXPECT_STREQ(hostEventName(HostEventKind::AdvanceClock), "advance-clock");
}

} // namespace
