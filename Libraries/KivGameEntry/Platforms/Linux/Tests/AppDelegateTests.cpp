#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/AppDelegate.h"
#include "KivGameEntry/Platforms/Linux/LinuxApplicationPlatform.h"
#include "KivGameEntry/Platforms/Linux/Window.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::GameEntry;
using Kiv::GameEntry::Testing::RecordingApplication;
using Kiv::GameEntry::Testing::ShellFixture;
using Kiv::Platform::UIApplication;

namespace {

class AppDelegateTest : public ShellFixture {
protected:
    void TearDown() override
    {
        if (mpDelegate)
            mpDelegate->applicationWillTerminate();
        mpDelegate.reset();
        ShellFixture::TearDown();
    }

    void launch(const LaunchOptions& options = {})
    {
        mpDelegate = std::make_unique<AppDelegate>();
        ASSERT_TRUE(mpDelegate->didFinishLaunchingWithOptions(options));
        MainThreadQueue::main().drain();
    }

    void play(const std::string& step)
    {
        AppDelegate& delegate = *mpDelegate;
        if (step == "background") {
            delegate.applicationWillResignActive();
            delegate.applicationDidEnterBackground();
        } else if (step == "foreground") {
            delegate.applicationWillEnterForeground();
            delegate.applicationDidBecomeActive();
        } else if (step == "active") {
            delegate.applicationDidBecomeActive();
        } else if (step == "expire") {
            UIApplication::sharedApplication().expireBackgroundTasks();
        } else {
            FAIL() << step;
        }
    }

    // The application's calls after its init.
    std::vector<std::string> callsAfterInit() const
    {
        std::vector<std::string> calls = app()->mCalls;
        if (!calls.empty() && calls.front().rfind("init", 0) == 0)
            calls.erase(calls.begin());
        return calls;
    }

    std::unique_ptr<AppDelegate> mpDelegate;
};

TEST_F(AppDelegateTest, LaunchBuildsBridgeBeforeApplicationAndInitBeforeKeyWindow)
{
    static AppDelegate* gpDelegate = nullptr;
    static bool gbBridgeInstalled = false;
    static bool gbWindowKeyDuringInit = true;
    mpDelegate = std::make_unique<AppDelegate>();
    gpDelegate = mpDelegate.get();
    setApplicationFactory([]() -> Application* {
        gbBridgeInstalled = getApplicationPlatform() != nullptr && AppController::live()
            && AppController::live()->applicationPlatformImp() == getApplicationPlatform();
        return RecordingApplication::create();
    });
    RecordingApplication::onInit() = [] { gbWindowKeyDuringInit = gpDelegate->window()->isKeyWindow(); };
    LaunchOptions options;
    options.mpUrl = "solvane://launch";
    ASSERT_TRUE(mpDelegate->didFinishLaunchingWithOptions(options));
    EXPECT_TRUE(gbBridgeInstalled);
    EXPECT_FALSE(gbWindowKeyDuringInit);
    EXPECT_TRUE(mpDelegate->window()->isKeyWindow());
    ASSERT_NE(app(), nullptr);
    EXPECT_EQ(app()->mCalls, (std::vector<std::string>{"init solvane://launch"}));
    EXPECT_EQ(mpDelegate->suspensionState(), kSuspensionLaunching);
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_TRUE(Kiv::Platform::UIDevice::currentDevice().isBatteryMonitoringEnabled());
    EXPECT_EQ(Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().delegate(), mpDelegate.get());
    // The call observer is made on the main queue.
    EXPECT_EQ(mpDelegate->callObserver(), nullptr);
    MainThreadQueue::main().drain();
    ASSERT_NE(mpDelegate->callObserver(), nullptr);
    EXPECT_EQ(mpDelegate->callObserver()->delegate(), mpDelegate.get());
}

struct LifecycleCase {
    const char* mpName;
    std::vector<std::string> mSteps;
    std::vector<std::string> mCalls;
    int32_t mState;
};

TEST_F(AppDelegateTest, SuspensionStateMachine)
{
    const LifecycleCase cases[] = {
        {"active", {"active"}, {}, 1},
        {"background", {"active", "background"}, {"suspend"}, 2},
        {"background then foreground", {"active", "background", "foreground"}, {"suspend", "resume"}, 1},
        {"expiry", {"active", "background", "expire"}, {"suspend", "suspendHard"}, 3},
        {"expiry then foreground", {"active", "background", "expire", "foreground"},
         {"suspend", "suspendHard", "resumeFromHard"}, 1},
        {"two backgrounds", {"active", "background", "background"}, {"suspend"}, 2},
        {"background after hard suspend", {"active", "background", "expire", "background"},
         {"suspend", "suspendHard"}, 3},
        {"foreground while launching", {"foreground"}, {}, 1},
        {"foreground while active", {"active", "foreground"}, {}, 1},
        {"background while launching", {"background"}, {"suspend"}, 2},
        {"expiry after foreground", {"active", "background", "foreground", "expire"}, {"suspend", "resume"}, 1},
    };
    for (const LifecycleCase& entry : cases) {
        launch();
        for (const std::string& step : entry.mSteps)
            play(step);
        EXPECT_EQ(callsAfterInit(), entry.mCalls) << entry.mpName;
        EXPECT_EQ(mpDelegate->suspensionState(), entry.mState) << entry.mpName;
        mpDelegate->applicationWillTerminate();
        EXPECT_EQ(app(), nullptr) << entry.mpName;
        mpDelegate.reset();
        UIApplication::sharedApplication().reset();
    }
}

TEST_F(AppDelegateTest, BackgroundRunsSuspendDelayTask)
{
    launch();
    play("active");
    play("background");
    Kiv::Platform::UIBackgroundTaskIdentifier task = mpDelegate->suspendTaskId();
    ASSERT_NE(task, Kiv::Platform::kUIBackgroundTaskInvalid);
    EXPECT_EQ(UIApplication::sharedApplication().backgroundTaskName(task), "SuspendDelay");
    EXPECT_EQ(UIApplication::sharedApplication().snapshotIgnoreCount(), 2u);
    play("foreground");
    EXPECT_FALSE(UIApplication::sharedApplication().isBackgroundTaskRunning(task));
    EXPECT_EQ(mpDelegate->suspendTaskId(), Kiv::Platform::kUIBackgroundTaskInvalid);

    play("background");
    task = mpDelegate->suspendTaskId();
    play("expire");
    EXPECT_FALSE(UIApplication::sharedApplication().isBackgroundTaskRunning(task));
    EXPECT_EQ(mpDelegate->suspendTaskId(), Kiv::Platform::kUIBackgroundTaskInvalid);
}

TEST_F(AppDelegateTest, TransitionsDeleteTheMemoryReport)
{
    launch();
    play("active");
    auto warn = [&] {
        mpDelegate->controller()->didReceiveMemoryWarning();
        ASSERT_TRUE(reportExists());
    };
    warn();
    play("background");
    EXPECT_FALSE(reportExists());
    warn();
    play("foreground");
    EXPECT_FALSE(reportExists());
    warn();
    // Foreground while active changes nothing, the report included.
    play("foreground");
    EXPECT_TRUE(reportExists());
    mpDelegate->applicationWillTerminate();
    EXPECT_FALSE(reportExists());
    EXPECT_EQ(getApplication(), nullptr);
    EXPECT_EQ(getApplicationPlatform(), nullptr);
}

TEST_F(AppDelegateTest, CallCodes)
{
    struct Case {
        bool mbOutgoing, mbConnected, mbEnded;
        int32_t mCode;
    };
    const Case cases[] = {
        {false, false, false, 9},  {true, false, false, 10}, {true, false, true, 10}, {false, true, false, 11},
        {true, true, false, 11},   {false, true, true, 12},  {true, true, true, 12},  {false, false, true, 12},
    };
    launch();
    for (const Case& entry : cases) {
        Kiv::Platform::CXCall call{entry.mbOutgoing, entry.mbConnected, entry.mbEnded};
        EXPECT_EQ(AppDelegate::callMessageCode(call), entry.mCode)
            << entry.mbOutgoing << entry.mbConnected << entry.mbEnded;
        app()->mMessages.clear();
        EXPECT_EQ(Kiv::Platform::CXCallObserver::injectCall(call), 1u);
        ASSERT_EQ(app()->mMessages.size(), 1u);
        EXPECT_EQ(app()->mMessages[0].mCode, entry.mCode);
    }
}

TEST_F(AppDelegateTest, UrlEntryPoints)
{
    launch();
    // A join whose PIN lies past the field's 511 characters: cut, it would
    // join with another PIN, so neither entry point acts on it.
    const std::string longJoin =
        "solvane://dropin/?timestamp=1&pad=" + std::string(470, 'a') + "&matchPIN=123456";
    ASSERT_GT(longJoin.size(), 511u);
    const std::string longest = "https://example.com/" + std::string(491, 'a');
    ASSERT_EQ(longest.size(), 511u);
    EXPECT_TRUE(mpDelegate->openUrl(longJoin.c_str()));
    EXPECT_FALSE(mpDelegate->continueUserActivity(longJoin.c_str()));
    EXPECT_TRUE(mpDelegate->openUrl(longest.c_str()));
    EXPECT_TRUE(mpDelegate->openUrl(""));
    EXPECT_TRUE(mpDelegate->openUrl(nullptr));
    EXPECT_TRUE(mpDelegate->openUrlFromSourceApplication("solvane://b", "com.example"));
    EXPECT_FALSE(mpDelegate->continueUserActivity(""));
    EXPECT_FALSE(mpDelegate->continueUserActivity(nullptr));
    EXPECT_TRUE(mpDelegate->continueUserActivity("https://example.com/c"));
    ASSERT_EQ(app()->mMessages.size(), 3u);
    EXPECT_EQ(app()->mMessages[0].mCode, kMessageOpenUrl);
    EXPECT_EQ(app()->mMessages[0].mText, longest);
    EXPECT_EQ(app()->mMessages[1].mText, "solvane://b");
    EXPECT_EQ(app()->mMessages[2].mText, "https://example.com/c");
}

TEST_F(AppDelegateTest, UrlBeforeLaunchCreatesTheApplicationFirst)
{
    mpDelegate = std::make_unique<AppDelegate>();
    EXPECT_TRUE(mpDelegate->openUrl("solvane://early"));
    ASSERT_NE(app(), nullptr);
    EXPECT_EQ(app()->mCalls, (std::vector<std::string>{"init"}));
    ASSERT_EQ(app()->mMessages.size(), 1u);
    EXPECT_EQ(app()->mMessages[0].mText, "solvane://early");
    EXPECT_NE(mpDelegate->window(), nullptr);

    // A later URL does not make a second application.
    RecordingApplication* first = app();
    EXPECT_TRUE(mpDelegate->openUrl("solvane://late"));
    EXPECT_EQ(app(), first);
}

TEST_F(AppDelegateTest, BatteryChangesPostMessage0)
{
    launch();
    Kiv::Platform::UIDevice::currentDevice().injectBattery(Kiv::Platform::kBatteryCharging, 0.5f);
    ASSERT_FALSE(app()->mMessages.empty());
    for (const auto& message : app()->mMessages) {
        EXPECT_EQ(message.mCode, kMessageBattery);
        EXPECT_EQ(message.mBattery.mState, 2);
        EXPECT_FLOAT_EQ(message.mBattery.mLevel, 0.5f);
    }
}

TEST_F(AppDelegateTest, PushRegistration)
{
    launch();
    static const void* gpToken = nullptr;
    static size_t gTokenLength = 0;
    Kiv::Platform::NSNotificationCenter::defaultCenter().addObserver(
        this,
        [](void*, const Kiv::Platform::NSNotification& notification) {
            auto* token = static_cast<DeviceToken*>(notification.value("deviceToken"));
            gpToken = token ? token->mpBytes : nullptr;
            gTokenLength = token ? token->mLength : 0;
        },
        kDidRegisterForRemoteNotificationsNotification);
    const uint8_t token[] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e};
    mpDelegate->didRegisterForRemoteNotificationsWithDeviceToken(token, sizeof(token));
    ASSERT_EQ(app()->mMessages.size(), 1u);
    EXPECT_EQ(app()->mMessages[0].mCode, kMessagePushToken);
    EXPECT_EQ(app()->mMessages[0].mText, "<0a1b2c3d 4e>");
    EXPECT_EQ(gpToken, token);
    EXPECT_EQ(gTokenLength, sizeof(token));
    mpDelegate->didFailToRegisterForRemoteNotificationsWithError("offline");
    EXPECT_EQ(app()->mMessages.size(), 1u);
    Kiv::Platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(AppDelegateTest, RemoteNotificationTexts)
{
    struct Case {
        Kiv::Platform::RemoteNotificationPayload mPayload;
        std::string mTexts;
    };
    Kiv::Platform::RemoteNotificationPayload plain;
    plain.mAlertText = "Hello";
    plain.mMessage = "m1";
    plain.mUserData = "u1";
    Kiv::Platform::RemoteNotificationPayload body;
    body.mbAlertIsDictionary = true;
    body.mAlertBody = "Body text";
    Kiv::Platform::RemoteNotificationPayload noBody;
    noBody.mbAlertIsDictionary = true;
    noBody.mUserData = std::string(300, 'u');
    const Case cases[] = {
        {plain, "Hello|m1|u1"},
        {body, "Body text||"},
        {noBody, "||" + std::string(255, 'u')},
        {Kiv::Platform::RemoteNotificationPayload{}, "||"},
    };
    launch();
    static int gCompletions = 0;
    static int gResult = -1;
    for (const Case& entry : cases) {
        app()->mMessages.clear();
        gCompletions = 0;
        Kiv::Platform::CompletionHandler completion{[](void*, int32_t result) {
                                                        ++gCompletions;
                                                        gResult = result;
                                                    },
                                                    nullptr};
        mpDelegate->didReceiveRemoteNotification(entry.mPayload, completion);
        ASSERT_EQ(app()->mMessages.size(), 1u);
        EXPECT_EQ(app()->mMessages[0].mCode, kMessageRemoteNotification);
        EXPECT_EQ(app()->mMessages[0].mText, entry.mTexts);
        EXPECT_EQ(gCompletions, 1);
        EXPECT_EQ(gResult, 1);
    }
}

TEST_F(AppDelegateTest, ListenerThatHandlesTheCompletionKeepsItFromTheDelegate)
{
    launch();
    Kiv::Platform::NSNotificationCenter::defaultCenter().addObserver(
        this,
        [](void*, const Kiv::Platform::NSNotification& notification) {
            *static_cast<uint8_t*>(notification.value("completionHandlerHandled")) = 1;
        },
        kDidReceiveRemoteNotificationNotification);
    static int gCompletions = 0;
    Kiv::Platform::CompletionHandler completion{[](void*, int32_t) { ++gCompletions; }, nullptr};
    mpDelegate->didReceiveRemoteNotification({}, completion);
    EXPECT_EQ(gCompletions, 0);
    Kiv::Platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(AppDelegateTest, LaunchFromRemoteNotificationPostsItsTexts)
{
    Kiv::Platform::RemoteNotificationPayload payload;
    payload.mAlertText = "Come back";
    LaunchOptions options;
    options.mpRemoteNotification = &payload;
    launch(options);
    ASSERT_EQ(app()->mMessages.size(), 1u);
    EXPECT_EQ(app()->mMessages[0].mText, "Come back||");
}

TEST_F(AppDelegateTest, LocalNotifications)
{
    Kiv::Platform::UNUserNotificationCenter& center = Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    center.injectDelivered({"daily-reward", false});
    center.injectDelivered({"push-1", true});
    center.injectDelivered({std::string(300, 'n'), false});
    launch();
    ASSERT_EQ(app()->mMessages.size(), 2u);
    EXPECT_EQ(app()->mMessages[0].mCode, kMessageLocalNotification);
    EXPECT_EQ(app()->mMessages[0].mText, "daily-reward");
    EXPECT_EQ(app()->mMessages[1].mText, std::string(255, 'n'));
    EXPECT_TRUE(center.deliveredNotifications().empty());
    EXPECT_EQ(UIApplication::sharedApplication().localNotificationCancelCount(), 1u);

    app()->mMessages.clear();
    ASSERT_TRUE(center.injectResponse({"reminder", false}));
    ASSERT_TRUE(center.injectResponse({"remote", true}));
    EXPECT_EQ(center.completionCount(), 2u);
    ASSERT_EQ(app()->mMessages.size(), 1u);
    EXPECT_EQ(app()->mMessages[0].mText, "reminder");
}

TEST_F(AppDelegateTest, NoDeliveredNotificationsLeaveLocalOnesAlone)
{
    launch();
    EXPECT_TRUE(app()->mMessages.empty());
    EXPECT_EQ(UIApplication::sharedApplication().localNotificationCancelCount(), 0u);
}

TEST_F(AppDelegateTest, ForegroundPresentationOptionsBySystemVersion)
{
    launch();
    Kiv::Platform::UNUserNotificationCenter& center = Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    setOsVersion(14, 0, 0);
    EXPECT_EQ(center.injectPresentation({"n", false}), 24u);
    setOsVersion(13, 7, 0);
    EXPECT_EQ(center.injectPresentation({"n", false}), 7u);
}

TEST_F(AppDelegateTest, DestroyingTheDelegateShutsALiveApplicationDown)
{
    launch();
    mpDelegate.reset();
    EXPECT_EQ(getApplication(), nullptr);
    EXPECT_EQ(getApplicationPlatform(), nullptr);
}

TEST_F(AppDelegateTest, FailedApplicationLeavesNoBridge)
{
    setApplicationFactory([]() -> Application* { return nullptr; });
    launch();
    EXPECT_EQ(getApplicationPlatform(), nullptr);
    EXPECT_EQ(mpDelegate->controller()->applicationPlatformImp(), nullptr);
    EXPECT_TRUE(mpDelegate->window()->isKeyWindow());
    mpDelegate->controller()->onTick();
}

} // namespace
