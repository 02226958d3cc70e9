// Scheduling and cancelling local notifications through the service, and the
// observers its start installs.
#include "KivBase/Log/Log.h"
#include "KivServices/Notifications.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;
using Kiv::Platform::UNUserNotificationCenter;

namespace {

UNUserNotificationCenter& centre() { return UNUserNotificationCenter::currentNotificationCenter(); }

// The identifier may be null or empty, which both mean none. The title has characters of two UTF-8
// bytes each, so the way through WString and back is tested with more than ASCII. The sound stays
// off unless a case turns it on.
LocalNotificationRequest reminder(const char* identifier, uint32_t delay, bool repeats)
{
    LocalNotificationRequest request(identifier);
    request.mTitle = Kiv::Base::WString("Hex \xC3\xA9t\xC3\xA9");
    request.mBody = Kiv::Base::WString("Come back");
    request.mDelay = delay;
    request.mRepeats = repeats ? 1 : 0;
    return request;
}

std::vector<std::string> identifiers(const std::vector<Kiv::Platform::UNNotification>& notifications)
{
    std::vector<std::string> out;
    for (const auto& notification : notifications)
        out.push_back(notification.mIdentifier);
    return out;
}

class LocalNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root comes first, so that reload() below reads this test's folder and not requests
        // kept elsewhere.
        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setDeviceRoot(mRoot.path()));
        centre().reset();
        centre().reload();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Platform::DeviceProfile::current().reset();
        mObserversBefore = Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount();
    }
    void TearDown() override
    {
        // Some cases end with the service still running; stopping it here removes its observers,
        // so the next case can count from a clean start.
        servicePushNotificationsStop();
        centre().reset();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Platform::DeviceProfile::current().reset();
        Kiv::Platform::HostProfile::current().setDeviceRoot("");
    }
    // The answers of the start's settings query, and those they ask for.
    static void settle()
    {
        centre().waitForAnswers();
        centre().waitForAnswers();
    }
    size_t addedObservers() const
    {
        // Counts relative to SetUp(), since others may observe the same centre. The difference is
        // unsigned: removing one observer too many gives a huge number, not a negative one, and
        // still fails the comparison with 0.
        return Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount() - mObserversBefore;
    }

    Kiv::Testing::TempDir mRoot;
    Kiv::Testing::ScopedWallClock mClock{1'900'000'000.0};
    size_t mObserversBefore = 0;
};

TEST(LocalNotificationRequestRecord, StartsEmpty)
{
    // A null identifier is allowed and stored as an empty one; the scheduling case below relies on
    // this to get an identifier made.
    const LocalNotificationRequest empty(nullptr);
    EXPECT_TRUE(empty.mIdentifier.empty());
    EXPECT_TRUE(empty.mTitle.isEmpty());
    EXPECT_TRUE(empty.mBody.isEmpty());
    EXPECT_EQ(empty.mDelay, 0u);
    EXPECT_EQ(empty.mPlaySound, 0);
    EXPECT_EQ(empty.mRepeats, 0);
    EXPECT_EQ(LocalNotificationRequest("r").mIdentifier, "r");
}

// The start installs the three observers once and asks the settings; a
// player who has answered is asked again, which registers the application
// for remote notifications; the stop removes the observers.
TEST_F(LocalNotifications, TheStartInstallsTheObserversOnce)
{
    struct Case {
        const char* mpStatus;
        // One number serves two checks, the authorization requests and the remote registrations,
        // because each repeated request leads to one registration.
        uint32_t mRequests;
    };
    // "denied" expects 1 as well: what counts is that the player has answered, not what the answer
    // was.
    const Case cases[] = {{"not-determined", 0}, {"authorized", 1}, {"denied", 1}, {"provisional", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpStatus);
        // The checks below compare exact totals, so the counts of the previous row must be cleared
        // first.
        centre().reset();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        // The status has to be set before the start, whose settings query reads it.
        ASSERT_TRUE(Kiv::Platform::DeviceProfile::current().setValue("notify_auth", c.mpStatus));
        EXPECT_FALSE(servicePushNotificationsStarted());
        servicePushNotificationsStart();
        EXPECT_TRUE(servicePushNotificationsStarted());
        EXPECT_EQ(addedObservers(), 3u);
        // Neither a second push start nor a local start may add anything: the observers stay at 3,
        // and the settings are asked once for all three calls.
        servicePushNotificationsStart();
        serviceLocalNotificationsStart();
        EXPECT_EQ(addedObservers(), 3u);
        settle();
        EXPECT_EQ(centre().settingsRequestCount(), 1u);
        EXPECT_EQ(centre().authorizationRequestCount(), c.mRequests);
        EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().remoteRegistrationCount(), c.mRequests);
        servicePushNotificationsStop();
        EXPECT_FALSE(servicePushNotificationsStarted());
        EXPECT_EQ(addedObservers(), 0u);
    }
    // The local start installs them too.
    serviceLocalNotificationsStart();
    // The service is left running here on purpose of the check, and TearDown() stops it.
    EXPECT_TRUE(servicePushNotificationsStarted());
    EXPECT_EQ(addedObservers(), 3u);
}

// While the observers are not installed a request is dropped silently.
TEST_F(LocalNotifications, NothingIsScheduledBeforeTheStart)
{
    // Captures every level, so a count of 0 means that nothing at all was logged, not merely
    // nothing serious.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    serviceScheduleLocalNotification(reminder("early", 60, false));
    settle();
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());
    EXPECT_EQ(log.count(), 0u);
}

// The request's content and trigger, an identifier made when there is none,
// and what the platform refuses logged.
TEST_F(LocalNotifications, SchedulingMakesTheRequest)
{
    serviceLocalNotificationsStart();
    LocalNotificationRequest sounded = reminder("sounded", 3600, false);
    sounded.mPlaySound = 1;
    serviceScheduleLocalNotification(sounded);
    serviceScheduleLocalNotification(reminder("", 120, false));
    serviceScheduleLocalNotification(reminder(nullptr, 120, false));
    settle();
    const std::vector<Kiv::Platform::UNNotificationRequest> pending = centre().pendingNotificationRequests();
    // Fatal, because the lines below index three entries, in the order in which they were
    // scheduled.
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].mIdentifier, "sounded");
    EXPECT_EQ(pending[0].mContent.mTitle, "Hex \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(pending[0].mContent.mBody, "Come back");
    EXPECT_EQ(pending[0].mContent.mBadge, 1);
    EXPECT_TRUE(pending[0].mContent.mbDefaultSound);
    EXPECT_FALSE(pending[1].mContent.mbDefaultSound);
    EXPECT_EQ(pending[0].mTrigger.mTimeInterval, 3600.0);
    EXPECT_FALSE(pending[0].mTrigger.mbRepeats);
    // Two requests without identifiers: two fresh UUIDs, neither replaced.
    EXPECT_EQ(pending[1].mIdentifier.size(), 36u);
    // 36 is the length of a UUID as text: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(pending[2].mIdentifier.size(), 36u);
    EXPECT_NE(pending[1].mIdentifier, pending[2].mIdentifier);

    struct Refused {
        uint32_t mDelay;
        bool mbRepeats;
    };
    // The platform wants an interval above 0, and at least 60 seconds if it repeats. 30 would be
    // accepted without repeats, so the first row tests the repeat rule and the second the lower
    // bound.
    for (const Refused& r : {Refused{30, true}, Refused{0, false}}) {
        SCOPED_TRACE(r.mDelay);
        // A new capture for each row, so the single message expected belongs to this refusal.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        serviceScheduleLocalNotification(reminder("refused", r.mDelay, r.mbRepeats));
        settle();
        const std::vector<Kiv::Testing::LoggedMessage> messages = log.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].level, Kiv::Base::kLogNotice);
        EXPECT_EQ(messages[0].text.rfind("Unable to add notification request. Error: ", 0), 0u) << messages[0].text;
        // Still the three requests from above: a refused one leaves no trace among them.
        EXPECT_EQ(centre().pendingNotificationRequests().size(), 3u);
    }
}

// A repeating minute fires every minute until cancelled; without repeats,
// once.
TEST_F(LocalNotifications, RepeatingAndSingleTriggers)
{
    serviceLocalNotificationsStart();
    serviceScheduleLocalNotification(reminder("minute", 60, true));
    serviceScheduleLocalNotification(reminder("once", 60, false));
    settle();
    // Both are due at 60 seconds. After that only "minute" comes back, since a single request is
    // used up when it fires.
    EXPECT_EQ(identifiers(centre().advanceClock(60.0)), (std::vector<std::string>{"minute", "once"}));
    EXPECT_EQ(identifiers(centre().advanceClock(60.0)), (std::vector<std::string>{"minute"}));
    EXPECT_EQ(identifiers(centre().advanceClock(60.0)), (std::vector<std::string>{"minute"}));
    // Four notifications have been shown by now, "minute" three times and "once" once, yet the
    // badge is 1: every request carries the badge value 1, which is set and not added up.
    EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().applicationIconBadgeNumber(), 1);
    serviceCancelAllLocalNotifications();
    // Without the cancel, "minute" would come due ten times in these 600 seconds.
    EXPECT_TRUE(centre().advanceClock(600.0).empty());
}

// Cancelling clears what waits and what was shown and resets the badge,
// whether or not the observers are installed.
TEST_F(LocalNotifications, CancellingClearsPendingDeliveredAndTheBadge)
{
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        // Scheduling needs the observers, so both rows start the service; the second row removes
        // them only just before the cancel.
        serviceLocalNotificationsStart();
        serviceScheduleLocalNotification(reminder("a", 60, false));
        serviceScheduleLocalNotification(reminder("b", 120, false));
        settle();
        // At 60 seconds "a" is shown while "b", due at 120, still waits, so the cancel has
        // something to clear in both lists.
        centre().advanceClock(60.0);
        ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
        ASSERT_EQ(Kiv::Platform::UIApplication::sharedApplication().applicationIconBadgeNumber(), 1);
        if (!installed)
            servicePushNotificationsStop();
        serviceCancelAllLocalNotifications();
        EXPECT_TRUE(centre().pendingNotificationRequests().empty());
        EXPECT_TRUE(centre().deliveredNotifications().empty());
        EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().applicationIconBadgeNumber(), 0);
        // Reading the file again would bring "b" back if the cancel had emptied only the list in
        // memory.
        centre().reload();
        EXPECT_TRUE(centre().pendingNotificationRequests().empty()) << "the file is emptied too";
    }
}

using LocalNotificationsConcurrency = LocalNotifications;

// Four threads schedule while the main thread moves the clock, reads the
// requests and cancels once midway: every request made after the cancel is
// pending once at the end, and the file holds them too.
TEST_F(LocalNotificationsConcurrency, SchedulingFromManyThreads)
{
    serviceLocalNotificationsStart();
    constexpr int kThreads = 4;
    constexpr int kEach = 60;
    // Makes the threads and the cancel take turns. Each thread adds 1 at its halfway point, so 4
    // means that all are waiting there; the main thread adds the fifth after the cancel, which
    // lets them go on.
    std::atomic<int> phase{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it; phase is shared by reference and outlives the
        // threads, which are joined below.
        threads.emplace_back([t, &phase] {
            for (int i = 0; i < kEach; ++i) {
                if (i == kEach / 2) {
                    ++phase;
                    while (phase.load() < kThreads + 1)
                        std::this_thread::yield();
                }
                const std::string id = "t" + std::to_string(t) + "-" + std::to_string(i);
                // Identifiers differ across threads and rounds, so no request replaces another.
                // The delays are whole days: the first request after the cancel has i = 30 and is
                // due in 31 days, far beyond the seconds by which the clock moves.
                serviceScheduleLocalNotification(reminder(id.c_str(), 86400 * (1 + uint32_t(i)), false));
            }
        });
    }
    while (phase.load() < kThreads) {
        centre().advanceClock(1.0);
        (void)centre().pendingNotificationRequests();
    }
    // Every thread is waiting at its halfway point, so the cancel falls between requests 0 to 29
    // and 30 to 59 of each.
    serviceCancelAllLocalNotifications();
    ++phase;
    for (int i = 0; i < 100; ++i)
        centre().advanceClock(1.0);
    // Joined before settle(), so no further request can be made once the wait for answers begins.
    for (std::thread& thread : threads)
        thread.join();
    settle();
    // 4 * (60 - 30) = 120. Subtracting the half, rather than using it, also fits an odd kEach: of
    // 61, 30 come before the cancel and 31 after.
    const size_t expected = size_t(kThreads) * (kEach - kEach / 2);
    EXPECT_EQ(centre().pendingNotificationRequests().size(), expected);
    centre().reload();
    EXPECT_EQ(centre().pendingNotificationRequests().size(), expected);
}

} // namespace
