/*
 * Exercises the simulated device services: the device profile, background tasks, notifications,
 * battery, calls, user notifications, opened addresses and share sheets. The usual pattern is to
 * set a profile value or inject an event, then compare what a recording callback or delegate
 * collected, order included. Many of these services are shared objects that last for the whole
 * process, so the tests reset them around their work; otherwise state, or a pointer to a test's
 * local, would reach the next test.
 */
#include "Platform/UIKit/ActivityViewController.h"
#include "Platform/UIKit/CallKit.h"
#include "Platform/UIKit/DataDescription.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UserNotifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Platform;

namespace {

TEST(DeviceProfile, Defaults)
{
    // A fresh object rather than current(), so values set by other tests play no part.
    DeviceProfile profile;
    EXPECT_EQ(profile.mSystemVersion, "17.0");
    EXPECT_FALSE(profile.mSystemName.empty());
    EXPECT_FALSE(profile.mbAdvertisingTrackingEnabled);
    EXPECT_EQ(profile.mAdvertisingId, "");
    EXPECT_GT(profile.mScale, 1.0);
    EXPECT_EQ(profile.mNotificationPermission, kUNAuthorizationNotDetermined);
}

TEST(DeviceProfile, SetValue)
{
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    // Several rows sit on either side of a limit: orientation takes 4 and refuses 5, battery state
    // takes 2 and refuses 4. A battery level of 1.5 is too high, while -1 is accepted because it
    // is the unknown reading.
    const Case cases[] = {
        {"machine", "iPhone11,8", true},
        {"version", "15.4.1.2", true},
        {"scale", "2", true},
        {"scale", "0", false},
        {"scale", "two", false},
        {"screen_width", "1024.5", true},
        {"screen_height", "-3", false},
        {"idiom", "pad", true},
        {"idiom", "desktop", true},
        {"idiom", "watch", false},
        {"safe_bottom", "34", true},
        {"safe_left", "-1", false},
        {"orientation", "4", true},
        {"orientation", "5", false},
        {"battery_state", "2", true},
        {"battery_state", "4", false},
        {"battery_level", "0.5", true},
        {"battery_level", "-1", true},
        {"battery_level", "1.5", false},
        {"tracking", "1", true},
        {"tracking", "yes", false},
        {"languages", "fr-FR,en-GB", true},
        {"suspend_delay", "0", true},
        {"suspend_delay", "nan", false},
        {"notify_auth", "denied", true},
        {"notify_auth", "ephemeral", true},
        {"notify_auth", "Denied", false},
        {"notify_auth", "", false},
        {"notify_answer", "deny", true},
        {"notify_answer", "no", false},
        {"unknown_key", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        DeviceProfile profile;
        // A refused value must change nothing, so the profile is compared with this copy; for
        // scale "0", mScale has to keep its default.
        DeviceProfile before = profile;
        EXPECT_EQ(profile.setValue(c.key, c.value), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(profile.mScale, before.mScale);
            EXPECT_EQ(profile.mIdiom, before.mIdiom);
            EXPECT_EQ(profile.mOrientation, before.mOrientation);
            EXPECT_EQ(profile.mBatteryLevel, before.mBatteryLevel);
            EXPECT_EQ(profile.mScreenHeight, before.mScreenHeight);
            EXPECT_EQ(profile.mNotificationPermission, before.mNotificationPermission);
        }
    }

    DeviceProfile profile;
    ASSERT_TRUE(profile.setValue("machine", "iPad11,6"));
    ASSERT_TRUE(profile.setValue("idiom", "pad"));
    ASSERT_TRUE(profile.setValue("safe_bottom", "34"));
    // The empty item between the two commas is dropped, leaving two languages. An empty value,
    // further down, is accepted too and clears the list.
    ASSERT_TRUE(profile.setValue("languages", "fr-FR,,en-GB"));
    EXPECT_EQ(profile.mMachine, "iPad11,6");
    EXPECT_EQ(profile.mIdiom, kIdiomPad);
    EXPECT_EQ(profile.mSafeArea.mBottom, 34.0);
    EXPECT_EQ(profile.mLanguages, (std::vector<std::string>{"fr-FR", "en-GB"}));
    ASSERT_TRUE(profile.setValue("languages", ""));
    EXPECT_TRUE(profile.mLanguages.empty());
}

TEST(DeviceProfile, LocaleFromEnvironment)
{
    struct Case {
        const char* lang;
        const char* language;
        const char* country;
        std::vector<std::string> languages;
    };
    // The country comes from lang alone, while a language list that is not empty replaces the
    // languages: "fr_FR.UTF-8" with "fr:en_GB:C" gives FR and then fr, en-GB, the C being dropped.
    // What follows a dot or an @ is cut off, and an underscore becomes a hyphen. C, POSIX and an
    // unset lang give no country.
    const Case cases[] = {
        {"en_US.UTF-8", nullptr, "US", {"en-US"}},
        {"de_DE@euro", "", "DE", {"de-DE"}},
        {"fr_FR.UTF-8", "fr:en_GB:C", "FR", {"fr", "en-GB"}},
        {"C", nullptr, "", {}},
        {"POSIX", "ja_JP", "", {"ja-JP"}},
        {nullptr, nullptr, "", {}},
        {"pt", nullptr, "", {"pt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(unset)") + " / " + (c.language ? c.language : "(unset)"));
        // The stale values prove that both outputs are overwritten even when there is nothing to
        // put in them, as for "C".
        std::string country = "stale";
        std::vector<std::string> languages{"stale"};
        DeviceProfile::localeFromEnvironment(c.lang, c.language, country, languages);
        EXPECT_EQ(country, c.country);
        EXPECT_EQ(languages, c.languages);
    }
}

// Records the identifiers in the order they expire. A task whose identifier equals mEndOnExpiry is
// ended from inside its own handler; the default matches no task begun here.
struct ExpiryLog {
    std::vector<UIBackgroundTaskIdentifier> mExpired;
    UIBackgroundTaskIdentifier mEndOnExpiry = kUIBackgroundTaskInvalid;
};

// Lets onExpiry reach the log, since its one argument is taken up by the identifier. Set by the
// fixture for the length of a test.
ExpiryLog* gExpiryLog = nullptr;

void onExpiry(void* user)
{
    // The pointer carries the identifier as a number and is never dereferenced; begin packs it the
    // same way.
    auto id = static_cast<UIBackgroundTaskIdentifier>(reinterpret_cast<uintptr_t>(user));
    gExpiryLog->mExpired.push_back(id);
    if (gExpiryLog->mEndOnExpiry == id)
        UIApplication::sharedApplication().endBackgroundTask(id);
}

// Starts each test with no tasks and a default profile, and points gExpiryLog at its own log. The
// application's reset also restarts the identifiers at 1, which must agree with mBegun starting at
// 0.
class BackgroundTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIApplication::sharedApplication().reset();
        DeviceProfile::current().reset();
        gExpiryLog = &mLog;
    }
    void TearDown() override
    {
        // Drops leftover tasks before the log pointer is cleared, because onExpiry uses that
        // pointer without a check.
        UIApplication::sharedApplication().reset();
        DeviceProfile::current().reset();
        gExpiryLog = nullptr;
    }

    UIBackgroundTaskIdentifier begin(const char* name)
    {
        UIApplication& application = UIApplication::sharedApplication();
        // The handler learns its own identifier: they are handed out in
        // order from 1 after a reset.
        uintptr_t next = ++mBegun;
        UIBackgroundTaskIdentifier id = application.beginBackgroundTask(name, onExpiry, reinterpret_cast<void*>(next));
        // The handler was given the predicted number, so a mismatch would make it record, and
        // perhaps end, the wrong task.
        EXPECT_EQ(id, next);
        return id;
    }

    ExpiryLog mLog;
    uint32_t mBegun = 0;
};

TEST_F(BackgroundTaskTest, ExpiresAfterTheProfileDelay)
{
    DeviceProfile::current().mSuspendDelaySeconds = 30.0;
    UIApplication& application = UIApplication::sharedApplication();
    // A negative deadline means that no task is waiting to expire.
    EXPECT_LT(application.nextBackgroundTaskDeadline(), 0.0);
    // The deadline is taken from the clock somewhere inside begin, so it can only be bracketed: if
    // this reads 100.0, the deadline is at least 130.0 and at most 30 seconds after the reading
    // taken below.
    double before = UIApplication::monotonicSeconds();
    UIBackgroundTaskIdentifier id = begin("SuspendDelay");
    EXPECT_NE(id, kUIBackgroundTaskInvalid);
    EXPECT_TRUE(application.isBackgroundTaskRunning(id));
    EXPECT_EQ(application.backgroundTaskName(id), "SuspendDelay");
    double deadline = application.nextBackgroundTaskDeadline();
    EXPECT_GE(deadline, before + 30.0);
    EXPECT_LE(deadline, UIApplication::monotonicSeconds() + 30.0);

    // A millisecond early nothing fires; at the deadline itself the task expires, so the limit is
    // inclusive.
    application.fireDueBackgroundTasks(deadline - 0.001);
    EXPECT_TRUE(mLog.mExpired.empty());
    application.fireDueBackgroundTasks(deadline);
    EXPECT_EQ(mLog.mExpired, (std::vector<UIBackgroundTaskIdentifier>{id}));
    // Expired once only; the task runs until it is ended.
    application.fireDueBackgroundTasks(deadline + 100.0);
    EXPECT_EQ(mLog.mExpired.size(), 1u);
    EXPECT_TRUE(application.isBackgroundTaskRunning(id));
    // The task still runs, but having expired it no longer counts towards the next deadline.
    EXPECT_LT(application.nextBackgroundTaskDeadline(), 0.0);
    application.endBackgroundTask(id);
    EXPECT_FALSE(application.isBackgroundTaskRunning(id));
}

TEST_F(BackgroundTaskTest, InjectedExpireAndEndingFromTheHandler)
{
    UIApplication& application = UIApplication::sharedApplication();
    UIBackgroundTaskIdentifier first = begin("SuspendDelay");
    UIBackgroundTaskIdentifier second = begin("Other");
    // The first handler ends its own task while expireBackgroundTasks is still at work; the second
    // task must expire all the same.
    mLog.mEndOnExpiry = first;
    application.expireBackgroundTasks();
    EXPECT_EQ(mLog.mExpired, (std::vector<UIBackgroundTaskIdentifier>{first, second}));
    EXPECT_FALSE(application.isBackgroundTaskRunning(first));
    EXPECT_TRUE(application.isBackgroundTaskRunning(second));
    // The second task is still running but has already expired, so its handler is not called
    // again.
    application.expireBackgroundTasks();
    EXPECT_EQ(mLog.mExpired.size(), 2u);
    // Ending an unknown or invalid task changes nothing.
    application.endBackgroundTask(kUIBackgroundTaskInvalid);
    // This task ended itself in its handler, so ending it again must leave the count at the one
    // task still running.
    application.endBackgroundTask(first);
    EXPECT_EQ(application.runningBackgroundTaskCount(), 1u);
}

struct Received {
    std::vector<std::string> mNames;
    void* mpFlag = nullptr;
};

void receive(void* observer, const NSNotification& notification)
{
    auto* received = static_cast<Received*>(observer);
    received->mNames.push_back(notification.mName);
    // Overwritten by each notification, so it returns to null when a later one lacks the key.
    received->mpFlag = notification.value("completionHandlerHandled");
}

// Removes its observer in the middle of a post. That works because post calls a copied list with
// the mutex released.
void removeSelf(void* observer, const NSNotification& notification)
{
    receive(observer, notification);
    NSNotificationCenter::defaultCenter().removeObserver(observer);
}

TEST(NotificationCenter, ObserversByName)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.reset();
    Received a;
    Received b;
    center.addObserver(&a, receive, "one");
    center.addObserver(&b, removeSelf, "one");
    center.addObserver(&a, receive, "two");

    unsigned char handled = 0;
    NSNotification notification;
    notification.mName = "one";
    notification.mUserInfo.push_back({"completionHandlerHandled", &handled});
    center.post(notification);
    center.postNotificationName("one", nullptr);
    center.postNotificationName("two", nullptr);
    center.postNotificationName("three", nullptr);
    // The first post reaches both observers, after which b has removed itself, so the second
    // reaches a alone. Nobody listens for "three".
    EXPECT_EQ(a.mNames, (std::vector<std::string>{"one", "one", "two"}));
    EXPECT_EQ(b.mNames, (std::vector<std::string>{"one"}));
    // Still set, since b saw only the post that carried the flag.
    EXPECT_EQ(b.mpFlag, &handled);
    // Registrations are counted, not observers: the two left both belong to a, and one
    // removeObserver call drops them together.
    EXPECT_EQ(center.observerCount(), 2u);
    center.removeObserver(&a);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(UIDevice, BatteryInjection)
{
    DeviceProfile::current().reset();
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.reset();
    UIDevice& device = UIDevice::currentDevice();
    device.reset();
    Received received;
    center.addObserver(&received, receive, kUIDeviceBatteryLevelDidChangeNotification);
    center.addObserver(&received, receive, kUIDeviceBatteryStateDidChangeNotification);

    // Unmonitored: readings unknown, nothing posted, the profile still changes.
    EXPECT_EQ(device.batteryState(), kBatteryUnknown);
    EXPECT_EQ(device.batteryLevel(), -1.0f);
    // Monitoring is off, so nothing is posted, yet the values are stored: the same 0.5 and
    // charging state are read back once monitoring is on.
    device.injectBattery(kBatteryCharging, 0.5f);
    EXPECT_TRUE(received.mNames.empty());

    device.setBatteryMonitoringEnabled(true);
    EXPECT_EQ(device.batteryState(), kBatteryCharging);
    EXPECT_EQ(device.batteryLevel(), 0.5f);
    // Only a changed value is posted. Going from 0.5 to 0.6 posts the level; going to full at 1.0
    // posts the level and then the state; the repeat posts nothing, which makes three.
    device.injectBattery(kBatteryCharging, 0.6f);
    device.injectBattery(kBatteryFull, 1.0f);
    device.injectBattery(kBatteryFull, 1.0f);
    EXPECT_EQ(received.mNames,
              (std::vector<std::string>{"UIDeviceBatteryLevelDidChangeNotification",
                                        "UIDeviceBatteryLevelDidChangeNotification",
                                        "UIDeviceBatteryStateDidChangeNotification"}));
    // The log is a local, so its registrations must be gone before the test returns.
    center.reset();
    device.reset();
    DeviceProfile::current().reset();
}

class RecordingCallDelegate : public CXCallObserverDelegate {
public:
    // Copies the call, so it can be checked after the observers are gone.
    void callChanged(const CXCall& call) override { mCalls.push_back(call); }
    std::vector<CXCall> mCalls;
};

TEST(CallKit, InjectionReachesLiveObservers)
{
    RecordingCallDelegate delegate;
    CXCall call{true, false, true};
    // The result counts the observers whose delegate was told: 0 while none exists, 1 of the two
    // in the block because the other has no delegate, and 0 again once both are destroyed.
    EXPECT_EQ(CXCallObserver::injectCall(call), 0u);
    {
        CXCallObserver observer;
        CXCallObserver silent;
        observer.setDelegate(&delegate);
        EXPECT_EQ(CXCallObserver::injectCall(call), 1u);
    }
    EXPECT_EQ(CXCallObserver::injectCall(call), 0u);
    ASSERT_EQ(delegate.mCalls.size(), 1u);
    EXPECT_TRUE(delegate.mCalls[0].mbOutgoing);
    EXPECT_TRUE(delegate.mCalls[0].mbHasEnded);
}

class RecordingNotificationDelegate : public UNUserNotificationCenterDelegate {
public:
    void didReceiveNotificationResponse(const UNNotification& notification,
                                        const CompletionHandler& completion) override
    {
        mIdentifiers.push_back(notification.mIdentifier);
        // Completes before returning, which lets the test check the completion count straight
        // after the injection.
        completion(0);
    }
    uint32_t willPresentNotification(const UNNotification&) override
    {
        return kUNPresentationBanner | kUNPresentationList;
    }
    std::vector<std::string> mIdentifiers;
};

TEST(UserNotifications, DeliveredResponsesAndPresentation)
{
    UNUserNotificationCenter& center = UNUserNotificationCenter::currentNotificationCenter();
    center.reset();
    UNNotification local;
    local.mIdentifier = "daily-reward";
    // With no delegate set there is nobody to take the response, and the presentation options come
    // back as 0.
    EXPECT_FALSE(center.injectResponse(local));
    EXPECT_EQ(center.injectPresentation(local), 0u);

    RecordingNotificationDelegate delegate;
    center.setDelegate(&delegate);
    center.injectDelivered(local);
    UNNotification push;
    push.mIdentifier = "push";
    push.mbPushTrigger = true;
    center.injectDelivered(push);
    EXPECT_EQ(center.deliveredNotifications().size(), 2u);
    EXPECT_TRUE(center.injectResponse(local));
    // Counts the delegate's call of the completion handler it was given.
    EXPECT_EQ(center.completionCount(), 1u);
    EXPECT_EQ(delegate.mIdentifiers, (std::vector<std::string>{"daily-reward"}));
    // 24 is what the delegate's banner and list flags make together, passed through unchanged.
    EXPECT_EQ(center.injectPresentation(local), 24u);
    center.removeAllDeliveredNotifications();
    EXPECT_TRUE(center.deliveredNotifications().empty());
    center.reset();
}

// The answers come on the centre's own thread, with the profile's status as
// it was when asked; a request from "not determined" takes the profile's
// answer and keeps it, an earlier answer stays.
TEST(UserNotifications, AuthorizationAnswersComeOnTheAnswerThread)
{
    struct Case {
        UNAuthorizationStatus mBefore;
        bool mbAnswerAllows;
        bool mbGranted;
        UNAuthorizationStatus mAfter;
    };
    // The profile's answer matters only in the first two rows. In the third it would refuse and in
    // the fourth it would allow, but the earlier decision wins; the provisional status is likewise
    // granted and left as it is.
    const Case cases[] = {
        {kUNAuthorizationNotDetermined, true, true, kUNAuthorizationAuthorized},
        {kUNAuthorizationNotDetermined, false, false, kUNAuthorizationDenied},
        {kUNAuthorizationAuthorized, false, true, kUNAuthorizationAuthorized},
        {kUNAuthorizationDenied, true, false, kUNAuthorizationDenied},
        {kUNAuthorizationProvisional, true, true, kUNAuthorizationProvisional},
    };
    UNUserNotificationCenter& center = UNUserNotificationCenter::currentNotificationCenter();
    DeviceProfile& profile = DeviceProfile::current();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mBefore));
        center.reset();
        profile.mNotificationPermission = c.mBefore;
        profile.mbNotificationAnswerAllows = c.mbAnswerAllows;
        // Atomic because the handlers write from another thread. The -1 shows up in the checks if
        // a handler never ran.
        std::atomic<int> settingsStatus{-1};
        std::atomic<int> granted{-1};
        std::atomic<bool> offThread{true};
        ASSERT_TRUE(center.getNotificationSettings([&](const UNNotificationSettings& settings) {
            // Combined with the old value, so one call on the wrong thread keeps it false for the
            // rest of the pass.
            offThread = offThread && center.isAnswerThread();
            settingsStatus = settings.mAuthorizationStatus;
        }));
        ASSERT_TRUE(center.requestAuthorizationWithOptions(
            kUNAuthorizationOptionAlert, [&](bool allowed, const std::string& error) {
                offThread = offThread && center.isAnswerThread() && error.empty();
                granted = allowed ? 1 : 0;
            }));
        // The handlers hold references to locals of this pass, so both must have finished before
        // it ends; the checks below also need their final values.
        center.waitForAnswers();
        // The settings were asked for before the authorization, so they report the old status
        // although the profile has by now moved to mAfter.
        EXPECT_EQ(settingsStatus.load(), int(c.mBefore));
        EXPECT_EQ(granted.load(), c.mbGranted ? 1 : 0);
        EXPECT_TRUE(offThread.load());
        // The test's own thread is not the answer thread, which gives the check inside the
        // handlers its meaning.
        EXPECT_FALSE(center.isAnswerThread());
        EXPECT_EQ(profile.mNotificationPermission, c.mAfter);
        EXPECT_EQ(center.authorizationRequestCount(), 1u);
        EXPECT_EQ(center.lastAuthorizationOptions(), kUNAuthorizationOptionAlert);
        EXPECT_EQ(center.settingsRequestCount(), 1u);
    }
    // Nothing to answer to: nothing asked.
    EXPECT_FALSE(center.getNotificationSettings(nullptr));
    EXPECT_FALSE(center.requestAuthorizationWithOptions(7, UNUserNotificationCenter::AuthorizationHandler{}));
    // Still 1 from the last row, since each pass begins with a reset and the two refused calls
    // were not counted.
    EXPECT_EQ(center.authorizationRequestCount(), 1u);
    EXPECT_EQ(center.settingsRequestCount(), 1u);
    center.reset();
    profile.reset();
}

// The opener receives only the address, so it finds its list here; this must be set before an
// address is opened with recordOpened installed.
std::vector<std::string>* gOpenerLog = nullptr;
void recordOpened(const std::string& url) { gOpenerLog->push_back(url); }

// Opened addresses are recorded and handed to the host's opener; an empty one
// reaches neither.
TEST(UIApplication, OpenedAddressesReachTheOpener)
{
    UIApplication& application = UIApplication::sharedApplication();
    application.reset();
    std::vector<std::string> opened;
    gOpenerLog = &opened;
    // With no opener set the call still succeeds and the address is recorded, but it never reaches
    // the opened list.
    EXPECT_TRUE(application.openURL("https://example.invalid/a"));
    application.setUrlOpener(recordOpened);
    EXPECT_FALSE(application.openURL(""));
    EXPECT_TRUE(application.openURL(kUIApplicationOpenSettingsURLString));
    // Clears the recorded addresses but keeps the opener: the next address still arrives in
    // opened, while openedUrls holds that one alone.
    application.reset();
    EXPECT_TRUE(application.openURL("https://example.invalid/b"));
    // As reset leaves the opener in place, it is removed by hand; left there, a later openURL
    // would write through gOpenerLog, which is null by then.
    application.setUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"app-settings:", "https://example.invalid/b"}));
    EXPECT_EQ(application.openedUrls(), (std::vector<std::string>{"https://example.invalid/b"}));
    application.reset();
    gOpenerLog = nullptr;
}

// Sheets stay on screen in the order presented; each end calls one
// completion, which may present the next sheet; reset calls none.
TEST(ActivityViewController, SheetsEndOldestFirst)
{
    UIActivityViewController::reset();
    std::vector<std::string> ended;
    auto makeSheet = [&](const std::string& name) {
        auto sheet = std::make_shared<UIActivityViewController>(std::vector<ActivityItem>{{false, name}});
        // The name is copied because the handler outlives this call; ended is held by reference
        // and outlives the sheets' use of it.
        sheet->setCompletionWithItemsHandler([&ended, name](bool completed) {
            ended.push_back(name + (completed ? " done" : " cancelled"));
        });
        return sheet;
    };
    EXPECT_EQ(makeSheet("a")->popoverPresentationController(), nullptr) << "no popover on a phone";
    UIActivityViewController::present(makeSheet("a"), nullptr, true);
    auto second = makeSheet("b");
    // Replaces the handler from makeSheet. It presents another sheet while finishOldest is still
    // ending this one, so the set of presented sheets changes in the middle of that call.
    second->setCompletionWithItemsHandler([&](bool) {
        ended.push_back("b done");
        UIActivityViewController::present(makeSheet("c"), nullptr, false);
    });
    UIActivityViewController::present(second, nullptr, true);
    // A null sheet is ignored, so the count below stays at 2.
    UIActivityViewController::present(nullptr, nullptr, true);
    EXPECT_EQ(UIActivityViewController::presentedCount(), 2u);
    // Ends a as cancelled; the next call ends b, whose handler then presents c.
    EXPECT_TRUE(UIActivityViewController::finishOldest(false));
    EXPECT_TRUE(UIActivityViewController::finishOldest(true));
    EXPECT_EQ(ended, (std::vector<std::string>{"a cancelled", "b done"}));
    // The record keeps ended sheets as well: a, b and c, although only c is still on screen.
    EXPECT_EQ(UIActivityViewController::presentations().size(), 3u);
    // Drops c without calling its completion, so nothing is left to finish and ended keeps its two
    // entries.
    UIActivityViewController::reset();
    EXPECT_FALSE(UIActivityViewController::finishOldest(true));
    EXPECT_EQ(ended.size(), 2u);

    // The idiom decides whether a new sheet has a popover. It is set on the shared profile, hence
    // the reset that follows.
    DeviceProfile::current().mIdiom = kIdiomPad;
    EXPECT_NE(makeSheet("d")->popoverPresentationController(), nullptr);
    DeviceProfile::current().reset();
}

// The form with options records the address like the plain one and tells
// its completion whether it opened; registration requests are counted.
TEST(UIApplication, OpenWithCompletionAndRemoteRegistration)
{
    UIApplication& application = UIApplication::sharedApplication();
    application.reset();
    std::vector<bool> answers;
    application.openURL("https://example.invalid/c", {{"universal", "0"}}, [&](bool ok) { answers.push_back(ok); });
    // An empty address still gets its completion called, with false, but is not recorded.
    application.openURL("", {}, [&](bool ok) { answers.push_back(ok); });
    // The completion is optional: this address is recorded and adds no answer.
    application.openURL("https://example.invalid/d", {}, nullptr);
    // Compared without any waiting, so the completions must have run before openURL returned.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(application.openedUrls(),
              (std::vector<std::string>{"https://example.invalid/c", "https://example.invalid/d"}));
    application.registerForRemoteNotifications();
    application.registerForRemoteNotifications();
    EXPECT_EQ(application.remoteRegistrationCount(), 2u);
    application.reset();
    EXPECT_EQ(application.remoteRegistrationCount(), 0u);
}

TEST(DataDescription, GroupsOfFourBytes)
{
    // Seven bytes give one full group of four, a space and a group of three. Exactly four bytes
    // give no trailing space, and a null pointer with length 0 gives just the brackets.
    const unsigned char token[] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0xff};
    EXPECT_EQ(describeData(token, sizeof(token)), "<0a1b2c3d 4e5fff>");
    EXPECT_EQ(describeData(token, 4), "<0a1b2c3d>");
    EXPECT_EQ(describeData(nullptr, 0), "<>");
}

} // namespace
