#pragma once
// What the application object of UIKit does for the shell on the headless
// host: records the idle-timer, status-bar and snapshot requests and the
// addresses opened, and runs
// background tasks that expire after the profile's delay or when the host
// injects "expire". Main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Platform {

using UIBackgroundTaskIdentifier = uint32_t;
constexpr UIBackgroundTaskIdentifier kUIBackgroundTaskInvalid = 0;

using ExpirationHandler = void (*)(void* user);

// The address that opens the system's settings page of the application, and
// the one of its notification settings (iOS 15.4 on).
inline constexpr const char kUIApplicationOpenSettingsURLString[] = "app-settings:";
inline constexpr const char kUIApplicationOpenNotificationSettingsURLString[] = "app-settings:notifications";

// Posted on the default notification centre by the application delegate's
// handlers of the same transitions.
inline constexpr const char kUIApplicationDidEnterBackgroundNotification[] = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char kUIApplicationWillTerminateNotification[] = "UIApplicationWillTerminateNotification";

// What handles an opened address in place of the system: the host traces
// it. Called on the main thread, after the address was recorded.
using UrlOpener = void (*)(const std::string& url);

class UIApplication {
public:
    static UIApplication& sharedApplication();

    // Every write is recorded in order.
    void setIdleTimerDisabled(bool disabled);
    bool isIdleTimerDisabled() const { return mbIdleTimerDisabled; }
    const std::vector<bool>& idleTimerWrites() const { return mIdleTimerWrites; }

    void setStatusBarHidden(bool hidden) { mbStatusBarHidden = hidden; }
    bool isStatusBarHidden() const { return mbStatusBarHidden; }

    void ignoreSnapshotOnNextApplicationLaunch() { ++mSnapshotIgnores; }
    uint32_t snapshotIgnoreCount() const { return mSnapshotIgnores; }

    void cancelAllLocalNotifications() { ++mLocalNotificationCancels; }
    uint32_t localNotificationCancelCount() const { return mLocalNotificationCancels; }

    // Asks the system for a device token (counted); the host's "push-token"
    // and "push-failed" lines answer it. Any thread.
    void registerForRemoteNotifications() { ++mRemoteRegistrations; }
    uint32_t remoteRegistrationCount() const { return mRemoteRegistrations; }

    void setApplicationIconBadgeNumber(int32_t number) { mBadgeNumber = number; ++mBadgeWrites; }
    int32_t applicationIconBadgeNumber() const { return mBadgeNumber; }
    uint32_t badgeWriteCount() const { return mBadgeWrites; }

    // Opens a web address with the system's handler: recorded in order and
    // handed to the opener when one is set. An empty address opens nothing
    // and answers false.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return mOpenedUrls; }
    // The form with options and a completion: recorded with the plain
    // form's, then the completion (may be empty) is told whether the address
    // was opened, on the calling (main) thread.
    using OpenCompletion = std::function<void(bool success)>;
    void openURL(const std::string& url, const std::map<std::string, std::string>& options, OpenCompletion completion);

    // Null takes the opener away; reset keeps it (it is the host's).
    void setUrlOpener(UrlOpener opener) { mpUrlOpener = opener; }

    // Begins a task that expires the profile's suspend delay from now
    // (monotonic clock); the handler (may be null) is called once, on
    // expiry. Never answers kUIBackgroundTaskInvalid.
    UIBackgroundTaskIdentifier beginBackgroundTask(const char* name, ExpirationHandler handler, void* user);
    // Ends a running task; an unknown or invalid identifier is ignored.
    void endBackgroundTask(UIBackgroundTaskIdentifier task);
    bool isBackgroundTaskRunning(UIBackgroundTaskIdentifier task) const;
    // The name of a running task, else "".
    std::string backgroundTaskName(UIBackgroundTaskIdentifier task) const;
    uint32_t runningBackgroundTaskCount() const { return static_cast<uint32_t>(mTasks.size()); }

    // Seconds on the monotonic clock (CLOCK_MONOTONIC) at which the next
    // running task that has not expired yet expires; negative when none.
    double nextBackgroundTaskDeadline() const;
    // Calls the handlers of tasks due at `now` (same clock), each once, in
    // the order they began. Handlers may end tasks or begin new ones.
    void fireDueBackgroundTasks(double now);
    // The injected "expire": every running task expires now.
    void expireBackgroundTasks();
    // The monotonic clock in seconds.
    static double monotonicSeconds();

    // Back to a fresh application: no tasks, no records, flags clear.
    void reset();

private:
    struct BackgroundTask {
        UIBackgroundTaskIdentifier mId;
        std::string mName;
        ExpirationHandler mpHandler;
        void* mpUser;
        double mDeadline;
        bool mbExpired;
    };

    void fire(bool all, double now);

    bool mbIdleTimerDisabled = false;
    std::vector<bool> mIdleTimerWrites;
    bool mbStatusBarHidden = false;
    uint32_t mSnapshotIgnores = 0;
    uint32_t mLocalNotificationCancels = 0;
    std::atomic<uint32_t> mRemoteRegistrations{0};
    int32_t mBadgeNumber = 0;
    uint32_t mBadgeWrites = 0;
    std::vector<std::string> mOpenedUrls;
    UrlOpener mpUrlOpener = nullptr;
    std::vector<BackgroundTask> mTasks;
    UIBackgroundTaskIdentifier mNextTaskId = 1;
};

} // namespace Kiv::Platform
