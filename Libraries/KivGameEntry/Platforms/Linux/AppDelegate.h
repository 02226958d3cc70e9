#pragma once
// The application delegate: builds the window, the root app controller and
// the platform bridge, creates and initialises the game's application
// object, and turns every platform event that matters to the game into a
// call on it: suspend and resume (two stages in the background), shutdown,
// URLs and web activities, push registration, notifications, phone calls
// and battery changes. Also the delegate of the user-notification centre
// and of the call observer. Main thread only.
#include "Platform/UIKit/CallKit.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kiv::Platform {
struct NSNotification;
}

namespace Kiv::GameEntry {

class AppController;
class Window;

// What the system launches the application with.
struct LaunchOptions {
    const char* mpUrl = nullptr; // the launch URL's absolute text, or null
    const Kiv::Platform::RemoteNotificationPayload* mpRemoteNotification = nullptr;
};

// mAppSuspensionState values.
enum : int32_t {
    kSuspensionLaunching = 0,
    kSuspensionActive = 1,
    kSuspensionSuspended = 2,
    kSuspensionSuspendedHard = 3,
};

// Notifications posted for other subsystems (object: the delegate).
extern const char kDidRegisterForRemoteNotificationsNotification[];
extern const char kDidReceiveNotificationResponseNotification[];
extern const char kDidReceiveRemoteNotificationNotification[];

// The "deviceToken" entry of the registration notification.
struct DeviceToken {
    const void* mpBytes;
    size_t mLength;
};

class AppDelegate : public Kiv::Platform::CXCallObserverDelegate,
                    public Kiv::Platform::UNUserNotificationCenterDelegate {
public:
    AppDelegate();
    // State 0; releases controller, window and observer. The application,
    // when one still lives, is left to applicationWillTerminate.
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Window, controller and bridge, then the application, created and
    // initialised with the launch URL (may be null); the window last becomes
    // key and visible.
    void createApplication(const char* launchUrl);
    bool didFinishLaunchingWithOptions(const LaunchOptions& options);

    // URL entry points: create the application first when there is no
    // window yet; post a non-empty URL as message 1 (one too long for the
    // message is not posted, with a Warning). Always true.
    bool openUrl(const char* url);
    bool openUrlFromSourceApplication(const char* url, const char* sourceApplication);
    // The same with the activity's web page URL; false without a usable URL
    // (also one too long to post).
    bool continueUserActivity(const char* webpageUrl);

    void applicationWillTerminate();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    void didRegisterForRemoteNotificationsWithDeviceToken(const void* token, size_t length);
    void didFailToRegisterForRemoteNotificationsWithError(const char* errorDescription);
    void didReceiveNotificationResponse(const Kiv::Platform::UNNotification& notification,
                                        const Kiv::Platform::CompletionHandler& completion) override;
    // 24 (banner and list) from system version 14 on, 7 before.
    uint32_t willPresentNotification(const Kiv::Platform::UNNotification& notification) override;
    void didReceiveRemoteNotification(const Kiv::Platform::RemoteNotificationPayload& payload,
                                      const Kiv::Platform::CompletionHandler& fetchCompletion);
    void callChanged(const Kiv::Platform::CXCall& call) override;
    // Posts message 0 with the device's battery state and level.
    void batteryStatus();

    Window* window() const { return mpWindow.get(); }
    AppController* controller() const { return mpController.get(); }
    Kiv::Platform::CXCallObserver* callObserver() const { return mpCallObserver.get(); }
    int32_t suspensionState() const { return mAppSuspensionState; }
    Kiv::Platform::UIBackgroundTaskIdentifier suspendTaskId() const { return mSuspendTaskId; }

    // The message code of a call change.
    static int32_t callMessageCode(const Kiv::Platform::CXCall& call);
    // Message 3's three texts from a payload; logs each present one.
    static void remoteNotificationTexts(const Kiv::Platform::RemoteNotificationPayload& payload, char* alert,
                                        char* message, char* userData, uint32_t size);

private:
    static void batteryChanged(void* delegate, const Kiv::Platform::NSNotification& notification);
    static void suspendDelayExpired(void* delegate);
    static void postDeliveredNotifications(void* delegate);
    static void makeCallObserver(void* delegate);

    void endSuspendTask();
    void postRemoteNotification(const Kiv::Platform::RemoteNotificationPayload& payload);

    std::unique_ptr<Window> mpWindow;
    std::unique_ptr<AppController> mpController;
    std::unique_ptr<Kiv::Platform::CXCallObserver> mpCallObserver;
    Kiv::Platform::UIBackgroundTaskIdentifier mSuspendTaskId = Kiv::Platform::kUIBackgroundTaskInvalid;
    int32_t mAppSuspensionState = kSuspensionLaunching;
};

} // namespace Kiv::GameEntry
