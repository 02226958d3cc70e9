// The notification permission answers: the system answers on its own thread,
// the callbacks run later on the main queue and store what they were told.
// Also the settings page and the share sheet.
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Notifications.h"
#include "KivServices/Services.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Services;
using Kiv::GameEntry::MainThreadQueue;
using Kiv::Platform::DeviceProfile;
using Kiv::Platform::UNUserNotificationCenter;

namespace {

// What a screen keeps of the answers: a record it shares with the callbacks,
// so an answer that comes after the screen is gone still has its record.
struct PermissionFlags {
    int32_t mStatus = -1;
    int32_t mGranted = -1;
    uint32_t mAnswers = 0;
    bool mbOffMainThread = false;
};

void noteThread(PermissionFlags& flags)
{
    if (!MainThreadQueue::main().isMainThread())
        flags.mbOffMainThread = true;
}

NotificationCallback stateCallback(const std::shared_ptr<PermissionFlags>& flags)
{
    return NotificationCallback{[flags](const void* value) {
        noteThread(*flags);
        flags->mStatus = *static_cast<const int32_t*>(value);
        ++flags->mAnswers;
    }};
}

// The test thread is the main thread, and the host's queue is the
// platform's main queue.
class MainQueueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        UNUserNotificationCenter::currentNotificationCenter().reset();
        DeviceProfile::current().reset();
    }
    void TearDown() override
    {
        UNUserNotificationCenter::currentNotificationCenter().reset();
        MainThreadQueue::main().drain();
        MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        DeviceProfile::current().reset();
    }

    void ask(const std::shared_ptr<PermissionFlags>& flags)
    {
        serviceQueryNotificationPermission(stateCallback(flags));
        serviceRequestNotificationPermission(NotificationCallback{[flags](const void* value) {
            noteThread(*flags);
            flags->mGranted = *static_cast<const uint8_t*>(value);
            ++flags->mAnswers;
        }});
    }
};

using NotificationPermission = MainQueueFixture;
using NotificationPermissionConcurrency = MainQueueFixture;

// Each profile value gives its status; the request then answers the grant,
// and a status not determined yet is determined by it. Nothing runs before
// the main queue is drained.
TEST_F(NotificationPermission, AnswersArriveThroughTheMainQueue)
{
    struct Case {
        const char* mpProfile;
        int32_t mStatus;
        int32_t mGranted;
        int32_t mStatusAfter;
    };
    const Case cases[] = {
        {"not-determined", kNotificationPermissionNotDetermined, 1, kNotificationPermissionAuthorized},
        {"authorized", kNotificationPermissionAuthorized, 1, kNotificationPermissionAuthorized},
        {"denied", kNotificationPermissionDenied, 0, kNotificationPermissionDenied},
        {"provisional", kNotificationPermissionOther, 1, kNotificationPermissionOther},
        {"ephemeral", kNotificationPermissionOther, 1, kNotificationPermissionOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpProfile);
        ASSERT_TRUE(DeviceProfile::current().setValue("notify_auth", c.mpProfile));
        auto flags = std::make_shared<PermissionFlags>();
        ask(flags);
        UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
        EXPECT_EQ(flags->mAnswers, 0u);
        MainThreadQueue::main().drain();
        EXPECT_EQ(flags->mAnswers, 2u);
        EXPECT_EQ(flags->mStatus, c.mStatus);
        EXPECT_EQ(flags->mGranted, c.mGranted);
        EXPECT_FALSE(flags->mbOffMainThread);

        auto after = std::make_shared<PermissionFlags>();
        serviceQueryNotificationPermission(stateCallback(after));
        UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
        MainThreadQueue::main().drain();
        EXPECT_EQ(after->mStatus, c.mStatusAfter);
    }
}

// The screen let go of its record before the answers came: they still land
// in it, and it goes with the last callback.
TEST_F(NotificationPermission, ALateAnswerKeepsItsRecordAlive)
{
    auto flags = std::make_shared<PermissionFlags>();
    std::weak_ptr<PermissionFlags> watch = flags;
    ask(flags);
    flags.reset();
    UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(MainThreadQueue::main().drain(), 2u);
    EXPECT_TRUE(watch.expired());
}

// An empty callback to the state query reads no settings; the permission
// request asks all the same (the start asks so), tells nobody, and
// registers for remote notifications.
TEST_F(NotificationPermission, EmptyCallbacks)
{
    UNUserNotificationCenter& center = UNUserNotificationCenter::currentNotificationCenter();
    serviceQueryNotificationPermission(NotificationCallback{});
    center.waitForAnswers();
    EXPECT_EQ(center.settingsRequestCount(), 0u);
    EXPECT_EQ(MainThreadQueue::main().drain(), 0u);

    Kiv::Platform::UIApplication::sharedApplication().reset();
    center.setNotificationCategories({"stale"});
    serviceRequestNotificationPermission(NotificationCallback{});
    EXPECT_EQ(center.authorizationRequestCount(), 1u);
    EXPECT_EQ(center.lastAuthorizationOptions(), 7u);
    EXPECT_TRUE(center.notificationCategories().empty());
    EXPECT_EQ(center.categoryWriteCount(), 2u);
    EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().remoteRegistrationCount(), 1u);
    center.waitForAnswers();
    EXPECT_EQ(MainThreadQueue::main().drain(), 1u);
    Kiv::Platform::UIApplication::sharedApplication().reset();
}

// With no main queue at all an answer cannot reach the main thread: it is
// dropped with a Warning, never run on the system's thread.
TEST(NotificationPermissionWithoutMainQueue, TheAnswerIsDroppedWithAWarning)
{
    Kiv::Testing::LogCapture log;
    auto flags = std::make_shared<PermissionFlags>();
    serviceQueryNotificationPermission(stateCallback(flags));
    UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
    EXPECT_EQ(flags->mStatus, -1);
    EXPECT_EQ(flags.use_count(), 1);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "services: no main queue took the notification status answer; it is dropped"),
              1u);
    UNUserNotificationCenter::currentNotificationCenter().reset();
}

// The notification settings page came with 15.4; before it, the
// application's settings page.
TEST(NotificationSettings, ThePageDependsOnTheSystemVersion)
{
    const std::pair<const char*, const char*> cases[] = {
        {"15.4", Kiv::Platform::kUIApplicationOpenNotificationSettingsURLString},
        {"17.0", Kiv::Platform::kUIApplicationOpenNotificationSettingsURLString},
        {"16", Kiv::Platform::kUIApplicationOpenNotificationSettingsURLString},
        {"15.3", Kiv::Platform::kUIApplicationOpenSettingsURLString},
        {"15.3.9", Kiv::Platform::kUIApplicationOpenSettingsURLString},
        {"9.9", Kiv::Platform::kUIApplicationOpenSettingsURLString},
        {"", Kiv::Platform::kUIApplicationOpenSettingsURLString},
    };
    Kiv::Platform::UIApplication& application = Kiv::Platform::UIApplication::sharedApplication();
    for (const auto& [version, url] : cases) {
        SCOPED_TRACE(version);
        application.reset();
        ASSERT_TRUE(DeviceProfile::current().setValue("version", version));
        serviceOpenNotificationSettings();
        EXPECT_EQ(application.openedUrls(), (std::vector<std::string>{url}));
    }
    application.reset();
    DeviceProfile::current().reset();
}

// The system thread posts its answers into the main queue while the main
// thread drains it and reads the flags between drains: the callbacks only
// ever run, and write, on the main thread.
TEST_F(NotificationPermissionConcurrency, AnswersPostedWhileTheMainThreadDrains)
{
    constexpr int kRounds = 200;
    std::vector<std::shared_ptr<PermissionFlags>> records;
    DeviceProfile::current().mNotificationPermission = Kiv::Platform::kUNAuthorizationDenied;
    for (int round = 0; round < kRounds; ++round) {
        records.push_back(std::make_shared<PermissionFlags>());
        ask(records.back());
        MainThreadQueue::main().drain();
    }
    uint32_t answered = 0;
    auto allAnswered = [&] {
        answered = 0;
        for (const auto& flags : records)
            answered += flags->mAnswers;
        return answered == 2u * kRounds;
    };
    UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
    MainThreadQueue::main().drain();
    ASSERT_TRUE(allAnswered()) << answered;
    for (const auto& flags : records) {
        EXPECT_EQ(flags->mStatus, kNotificationPermissionDenied);
        EXPECT_EQ(flags->mGranted, 0);
        EXPECT_FALSE(flags->mbOffMainThread);
    }
}

} // namespace
