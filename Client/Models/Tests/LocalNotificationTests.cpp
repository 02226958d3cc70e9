// The game's reminders: what is scheduled when the player leaves, drawn from
// the five text pairs, and what the start removes.
#include "Client/Models/LocalNotification.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivServices/Notifications.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/StringsWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace LN = Kiv::Solvane::LocalNotification;
using Kiv::Platform::UNNotificationRequest;
using Kiv::Platform::UNUserNotificationCenter;

UNUserNotificationCenter& centre() { return UNUserNotificationCenter::currentNotificationCenter(); }

// The pair a text names ("T3" and "M3" belong to pair 3); -1 for another.
int pairOf(const std::string& text, char kind)
{
    return text.size() == 2 && text[0] == kind && text[1] >= '0' && text[1] <= '4' ? text[1] - '0' : -1;
}

// Texts "T<k>" and "M<k>" under the pairs' keys, in the default table; the
// observers installed; the centre's file in a folder of the test's own.
class Reminders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setDeviceRoot(mRoot.path()));
        centre().reset();
        centre().reload();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Base::Localization::init();
        std::string bytes;
        for (uint32_t pair = 0; pair < LN::kMessagePoolSize; ++pair) {
            bytes += Kiv::Testing::stringsRecord(LN::titleId(pair), "T" + std::to_string(pair));
            bytes += Kiv::Testing::stringsRecord(LN::bodyId(pair), "M" + std::to_string(pair));
        }
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, bytes.data(), uint32_t(bytes.size()), false));
        LN::resetPool();
        LN::initialize();
        Kiv::Base::seedPresentationRandom(1234);
    }
    void TearDown() override
    {
        LN::resetPool();
        Kiv::Services::servicePushNotificationsStop();
        Kiv::Base::Localization::shutdown();
        centre().reset();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Platform::HostProfile::current().setDeviceRoot("");
    }

    // The pairs of the pending reminders, checking that each message
    // belongs to its title's pair.
    static std::vector<int> pendingPairs()
    {
        std::vector<int> pairs;
        for (const UNNotificationRequest& request : centre().pendingNotificationRequests()) {
            const int pair = pairOf(request.mContent.mTitle, 'T');
            EXPECT_NE(pair, -1) << request.mContent.mTitle;
            EXPECT_EQ(pairOf(request.mContent.mBody, 'M'), pair) << request.mIdentifier;
            pairs.push_back(pair);
        }
        return pairs;
    }

    Kiv::Testing::TempDir mRoot;
};

TEST_F(Reminders, ElevenOverFourWeeksWithTheirIdentifiers)
{
    LN::scheduleReminders(false);
    const std::vector<UNNotificationRequest> pending = centre().pendingNotificationRequests();
    ASSERT_EQ(pending.size(), LN::kReminderCount);
    const uint32_t days[] = {1, 3, 5, 8, 11, 14, 17, 20, 23, 26, 29};
    for (uint32_t i = 0; i < LN::kReminderCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pending[i].mIdentifier, "Kiv::Solvane::LocalNotification::" + std::to_string(i));
        EXPECT_EQ(pending[i].mTrigger.mTimeInterval, days[i] * 86400.0);
        EXPECT_FALSE(pending[i].mTrigger.mbRepeats);
        EXPECT_FALSE(pending[i].mContent.mbDefaultSound);
        EXPECT_EQ(pending[i].mContent.mBadge, 1);
    }
}

// From an empty bag every pair comes once in reminders 0 to 4 and again in 5
// to 9; reminder 10 opens the next cycle, which a later scheduling goes on
// with unless the bag was emptied.
TEST_F(Reminders, TheBagDrawsEachPairOncePerCycle)
{
    for (uint32_t seed : {1u, 7u, 1234u, 99999u}) {
        SCOPED_TRACE(seed);
        Kiv::Base::seedPresentationRandom(seed);
        LN::resetPool();
        LN::clearAll();
        LN::scheduleReminders(false);
        const std::vector<int> pairs = pendingPairs();
        ASSERT_EQ(pairs.size(), 11u);
        EXPECT_EQ(std::set<int>(pairs.begin(), pairs.begin() + 5).size(), 5u);
        EXPECT_EQ(std::set<int>(pairs.begin() + 5, pairs.begin() + 10).size(), 5u);
        EXPECT_EQ(LN::poolRemaining(), 4u);

        // Without a reset the next scheduling ends the open cycle first.
        LN::scheduleReminders(false);
        std::vector<int> next = pendingPairs();
        std::set<int> cycle(next.begin(), next.begin() + 4);
        cycle.insert(pairs[10]);
        EXPECT_EQ(cycle.size(), 5u);
    }
    // The same seed from an empty bag: the same reminders.
    Kiv::Base::seedPresentationRandom(42);
    LN::resetPool();
    LN::scheduleReminders(false);
    const std::vector<int> first = pendingPairs();
    Kiv::Base::seedPresentationRandom(42);
    LN::resetPool();
    LN::scheduleReminders(false);
    EXPECT_EQ(pendingPairs(), first);
}

TEST_F(Reminders, KioskModeSchedulesNothing)
{
    LN::scheduleReminders(true);
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());
    EXPECT_EQ(LN::poolRemaining(), 0u);
}

// A key without a text gives the empty text, never the key.
TEST_F(Reminders, AMissingTextIsEmpty)
{
    Kiv::Base::Localization::shutdown();
    Kiv::Base::Localization::init();
    LN::scheduleReminders(false);
    for (const UNNotificationRequest& request : centre().pendingNotificationRequests()) {
        EXPECT_EQ(request.mContent.mTitle, "");
        EXPECT_EQ(request.mContent.mBody, "");
    }
}

// What the last run left is gone at the next start, with the badge, and the
// file says so too; without the observers nothing is scheduled.
TEST_F(Reminders, TheStartClearsTheLastRunsReminders)
{
    LN::scheduleReminders(false);
    centre().advanceClock(86400.0);
    ASSERT_EQ(centre().deliveredNotifications().size(), 1u);
    ASSERT_EQ(Kiv::Platform::UIApplication::sharedApplication().applicationIconBadgeNumber(), 1);
    centre().reload(); // the next process
    ASSERT_EQ(centre().pendingNotificationRequests().size(), 10u);
    LN::initialize();
    LN::clearAll();
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());
    EXPECT_TRUE(centre().deliveredNotifications().empty());
    EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().applicationIconBadgeNumber(), 0);
    centre().reload();
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());

    Kiv::Services::servicePushNotificationsStop();
    EXPECT_FALSE(LN::isInitialized());
    LN::scheduleReminders(false);
    EXPECT_TRUE(centre().pendingNotificationRequests().empty());
}

} // namespace
