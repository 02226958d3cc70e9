// The notification centre's requests on its own clock, kept in the device
// root's file across processes.
#include "Platform/Foundation/HostProfile.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kiv::Platform;

namespace {

constexpr double kStart = 1'800'000'000.0;

UNNotificationRequest makeRequest(const std::string& identifier, double interval, bool repeats)
{
    UNNotificationRequest request;
    request.mIdentifier = identifier;
    request.mContent.mTitle = "Come back";
    request.mContent.mBody = "The hex awaits";
    request.mContent.mBadge = 1;
    request.mTrigger.mTimeInterval = interval;
    request.mTrigger.mbRepeats = repeats;
    return request;
}

// A device root of the test's own and a wall clock set by hand.
class UserNotificationsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(HostProfile::current().setDeviceRoot(mRoot.path()));
        centre().reset();
        centre().reload();
        UIApplication::sharedApplication().reset();
    }
    void TearDown() override
    {
        centre().reset();
        UIApplication::sharedApplication().reset();
        HostProfile::current().setDeviceRoot("");
    }
    static UNUserNotificationCenter& centre() { return UNUserNotificationCenter::currentNotificationCenter(); }

    // The added request's answer: empty when it was taken.
    std::string add(const UNNotificationRequest& request)
    {
        std::string answer = "not answered";
        EXPECT_TRUE(centre().addNotificationRequest(request, [&](const std::string& error) { answer = error; }));
        centre().waitForAnswers();
        return answer;
    }

    static std::vector<std::string> identifiers(const std::vector<UNNotification>& notifications)
    {
        std::vector<std::string> out;
        for (const UNNotification& notification : notifications)
            out.push_back(notification.mIdentifier);
        return out;
    }

    Kiv::Testing::TempDir mRoot;
    Kiv::Testing::ScopedWallClock mClock{kStart};
};

// What the system refuses, it refuses through the answer, and keeps nothing.
TEST_F(UserNotificationsFile, TriggersThePlatformRefusesAreAnsweredWithAnError)
{
    struct Case {
        double mInterval;
        bool mbRepeats;
        bool mbTaken;
    };
    const Case cases[] = {
        {0.0, false, false}, {-5.0, false, false}, {0.0, true, false},    {30.0, true, false},
        {59.9, true, false}, {60.0, true, true},   {0.5, false, true},    {86400.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mInterval) + (c.mbRepeats ? " repeating" : ""));
        centre().removeAllPendingNotificationRequests();
        const std::string error = add(makeRequest("r", c.mInterval, c.mbRepeats));
        EXPECT_EQ(error.empty(), c.mbTaken) << error;
        EXPECT_EQ(centre().pendingNotificationRequests().size(), c.mbTaken ? 1u : 0u);
    }
}

// Due requests are delivered on the centre's clock in date order; a repeating
// one every interval until removed; each delivery sets the badge.
TEST_F(UserNotificationsFile, AdvancingTheClockDeliversWhatIsDue)
{
    ASSERT_EQ(add(makeRequest("every-minute", 60.0, true)), "");
    ASSERT_EQ(add(makeRequest("once", 90.0, false)), "");
    EXPECT_TRUE(centre().advanceClock(59.0).empty());
    EXPECT_EQ(identifiers(centre().advanceClock(1.0)), (std::vector<std::string>{"every-minute"}));
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), 1);
    EXPECT_EQ(identifiers(centre().advanceClock(120.0)),
              (std::vector<std::string>{"once", "every-minute", "every-minute"}));
    const std::vector<UNNotification> delivered = centre().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered[0].mDate, kStart + 60.0);
    EXPECT_EQ(delivered[1].mDate, kStart + 90.0);
    EXPECT_EQ(delivered[3].mDate, kStart + 180.0);
    EXPECT_EQ(delivered[1].mTitle, "Come back");
    ASSERT_EQ(centre().pendingNotificationRequests().size(), 1u);
    EXPECT_EQ(centre().pendingNotificationRequests()[0].mFireDate, kStart + 240.0);
    centre().removeAllPendingNotificationRequests();
    EXPECT_TRUE(centre().advanceClock(3600.0).empty());
    // The host's own clock moves the centre's too.
    ASSERT_EQ(add(makeRequest("later", 100.0, false)), "");
    mClock.advance(100.0);
    EXPECT_EQ(identifiers(centre().advanceClock(0.0)), (std::vector<std::string>{"later"}));
}

// A new process reads what the last one left: pending requests with their
// dates and the delivered list.
TEST_F(UserNotificationsFile, RequestsOutliveTheProcess)
{
    ASSERT_EQ(add(makeRequest("a", 86400.0, false)), "");
    ASSERT_EQ(add(makeRequest("b", 120.0, true)), "");
    ASSERT_EQ(add(makeRequest("a", 3600.0, false)), ""); // replaces the first
    centre().advanceClock(120.0);
    const std::vector<UNNotificationRequest> before = centre().pendingNotificationRequests();

    centre().reset();
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());
    // After a reset the centre keeps to memory: the file still holds them.
    centre().removeAllDeliveredNotifications();
    centre().reload();
    const std::vector<UNNotificationRequest> after = centre().pendingNotificationRequests();
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].mIdentifier, before[i].mIdentifier);
        EXPECT_EQ(after[i].mFireDate, before[i].mFireDate);
        EXPECT_EQ(after[i].mTrigger.mbRepeats, before[i].mTrigger.mbRepeats);
        EXPECT_EQ(after[i].mContent.mBody, before[i].mContent.mBody);
    }
    EXPECT_EQ(after[0].mFireDate, kStart + 3600.0);
    EXPECT_EQ(identifiers(centre().deliveredNotifications()), (std::vector<std::string>{"b"}));
    // Due by the host clock in the later process.
    mClock.advance(3600.0);
    // ("b" every 120 s from 240 s to 3600 s, "a" at 3600 s.)
    const std::vector<std::string> due = identifiers(centre().advanceClock(0.0));
    EXPECT_EQ(std::count(due.begin(), due.end(), "a"), 1);
    EXPECT_EQ(std::count(due.begin(), due.end(), "b"), 29);
}

// The file is outside input: what cannot be read holds nothing, is reported
// once by name, and is written whole again at the next change.
TEST_F(UserNotificationsFile, AnUnreadableFileHoldsNothingAndIsWrittenAgain)
{
    const std::string path = UNUserNotificationCenter::storePath();
    ASSERT_EQ(path, mRoot.file("notifications.json"));
    const char* const bad[] = {
        "",
        "{",
        "[]",
        "{\"pending\": [], \"delivered\": 3}",
        "{\"pending\": [{\"identifier\": \"x\"}], \"delivered\": []}",
        "{\"pending\": [{\"identifier\":\"x\",\"title\":\"\",\"body\":\"\",\"badge\":1,\"sound\":false,"
        "\"interval\":30,\"repeats\":true,\"fire\":1}], \"delivered\": []}",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(mRoot.write("notifications.json", text));
        Kiv::Testing::LogCapture log;
        centre().reload();
        EXPECT_TRUE(centre().pendingNotificationRequests().empty());
        EXPECT_TRUE(centre().deliveredNotifications().empty());
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                                 "UserNotifications: " + path + " cannot be read; no notifications are pending"),
                  1u);
        EXPECT_EQ(log.count(), 1u);
    }
    ASSERT_EQ(add(makeRequest("fresh", 60.0, false)), "");
    std::vector<UNNotificationRequest> pending;
    std::vector<UNNotification> delivered;
    EXPECT_TRUE(readPendingNotifications(mRoot.read("notifications.json"), pending, delivered));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].mIdentifier, "fresh");
}

} // namespace
