/*
 * Platform callbacks come in here and leave as application messages, lifecycle calls or
 * notifications for other subsystems. Launching builds the window, controller, bridge and
 * application first, because the messages posted afterwards need a receiver. The suspension state
 * decides which lifecycle call is made: entering the background suspends and starts a background
 * task, the task's expiry suspends hard, and returning picks the resume that matches the stage
 * reached. Message payloads and notification entries are often locals of the posting method, so
 * their addresses are good only until that method returns.
 */
#include "KivGameEntry/Platforms/Linux/AppDelegate.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Device/MemoryReport.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationMessage.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "KivGameEntry/Platforms/Linux/LinuxApplicationPlatform.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"
#include "KivGameEntry/Platforms/Linux/Window.h"
#include "Platform/UIKit/DataDescription.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NSLog.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UIDevice.h"

#include <string>

namespace Kiv::GameEntry {

using Kiv::Platform::CompletionHandler;
using Kiv::Platform::NSNotification;
using Kiv::Platform::NSNotificationCenter;
using Kiv::Platform::UIApplication;
using Kiv::Platform::UNNotification;
using Kiv::Platform::UNUserNotificationCenter;

const char kDidRegisterForRemoteNotificationsNotification[] =
    "application:didRegisterForRemoteNotificationsWithDeviceToken";
const char kDidReceiveNotificationResponseNotification[] =
    "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:";
const char kDidReceiveRemoteNotificationNotification[] =
    "application:didReceiveRemoteNotification:fetchCompletionHandler:";

namespace {

constexpr const char* kSuspendTaskName = "SuspendDelay";

void logTransition(const char* name)
{
    KIV_LOG(Kiv::Base::kLogNotice, "app state transition: %s", name);
}

void post(ApplicationMessage code, const void* payload)
{
    // Traced before delivery, so a message posted while this one is being handled appears after it
    // in the trace.
    hostTrace("message %d", int(code));
    postApplicationMessage(code, payload);
}

// False for a URL too long to post (one Warning).
bool postUrl(const char* url)
{
    // The trace names only messages that really go out. A URL that does not fit is still passed on
    // below, since postOpenUrl gives the warning and the false result.
    if (openUrlFits(url))
        hostTrace("message %d", int(kMessageOpenUrl));
    return postOpenUrl(url);
}

// Runs the job on the main queue when the host runs one, else at once.
void onMainQueue(MainThreadJob job, void* argument)
{
    // The argument travels as a bare pointer, so a queued job needs it to be alive when the job
    // finally runs.
    if (!MainThreadQueue::main().async(job, argument))
        job(argument);
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // The battery observers were registered with this object's address and must not be called once
    // it is gone.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    UNUserNotificationCenter& center = UNUserNotificationCenter::currentNotificationCenter();
    // Another delegate may have been set since, and that one is left in place.
    if (center.delegate() == this)
        center.setDelegate(nullptr);
    if (getApplication() || getApplicationPlatform()) {
        // The bridge drives the controller released below: never leave it behind.
        KIV_LOG(Kiv::Base::kLogWarning, "The application delegate goes while the application lives; shutting it down");
        destroyApplication();
    }
    mAppSuspensionState = kSuspensionLaunching;
    mpCallObserver.reset();
    mpController.reset();
    mpWindow.reset();
}

void AppDelegate::createApplication(const char* launchUrl)
{
    const Kiv::Platform::DeviceProfile& profile = Kiv::Platform::DeviceProfile::current();
    mpWindow = std::make_unique<Window>(ViewSize{profile.mScreenWidth, profile.mScreenHeight});
    mpController = std::make_unique<AppController>();
    mSuspendTaskId = Kiv::Platform::kUIBackgroundTaskInvalid;
    mAppSuspensionState = kSuspensionLaunching;
    mpWindow->setRootViewController(mpController.get());
    mpWindow->addRootView();

    // The controller and the bridge point at each other, the controller to tick the bridge and the
    // bridge to drive the controller. Both links are made before the application is created on top
    // of them.
    auto* platform = new LinuxApplicationPlatform(mpController.get());
    mpController->setApplicationPlatformImp(platform);
    hostTrace("bridge");
    if (!Kiv::GameEntry::createApplication(platform)) {
        KIV_LOG(Kiv::Base::kLogError, "The application could not be created");
        // The controller drops its pointer before the bridge is freed, so that a tick cannot reach
        // a deleted object. This is the one path on which this class deletes the bridge itself.
        mpController->setApplicationPlatformImp(nullptr);
        delete platform;
    } else {
        hostTrace("application");
    }

    UIApplication::sharedApplication().setStatusBarHidden(true);
    // UIKit reports the battery's level and state only while monitoring is on, so it is switched
    // on before the observers are added.
    Kiv::Platform::UIDevice::currentDevice().setBatteryMonitoringEnabled(true);
    NSNotificationCenter& notifications = NSNotificationCenter::defaultCenter();
    notifications.addObserver(this, &AppDelegate::batteryChanged,
                              Kiv::Platform::kUIDeviceBatteryLevelDidChangeNotification);
    notifications.addObserver(this, &AppDelegate::batteryChanged,
                              Kiv::Platform::kUIDeviceBatteryStateDidChangeNotification);

    initApplication(launchUrl);

    mpWindow->makeKeyAndVisible();
    hostTrace("window key");
}

bool AppDelegate::didFinishLaunchingWithOptions(const LaunchOptions& options)
{
    createApplication(options.mpUrl);
    // With a running main queue this job waits its turn, so the launch's remote notification below
    // is posted ahead of the delivered local ones. Without a queue the job runs at once and the
    // order is reversed.
    if (!UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications().empty())
        onMainQueue(&AppDelegate::postDeliveredNotifications, this);
    if (options.mpRemoteNotification)
        postRemoteNotification(*options.mpRemoteNotification);
    UNUserNotificationCenter::currentNotificationCenter().setDelegate(this);
    onMainQueue(&AppDelegate::makeCallObserver, this);
    return true;
}

void AppDelegate::postDeliveredNotifications(void* delegate)
{
    (void)delegate;
    UNUserNotificationCenter& center = UNUserNotificationCenter::currentNotificationCenter();
    // Copied: an application may touch the centre while it handles a message.
    std::vector<UNNotification> delivered = center.deliveredNotifications();
    for (const UNNotification& notification : delivered) {
        // Push notifications are not posted from here, yet they are removed from the centre with
        // all the others below.
        if (notification.mbPushTrigger)
            continue;
        char identifier[kMessageTextSize];
        Kiv::Base::strCopy(identifier, sizeof(identifier), notification.mIdentifier.c_str());
        post(kMessageLocalNotification, identifier);
    }
    UIApplication::sharedApplication().cancelAllLocalNotifications();
    center.removeAllDeliveredNotifications();
}

void AppDelegate::makeCallObserver(void* delegate)
{
    auto* self = static_cast<AppDelegate*>(delegate);
    // Until this job has run callObserver() is null and no call change reaches callChanged.
    self->mpCallObserver = std::make_unique<Kiv::Platform::CXCallObserver>();
    self->mpCallObserver->setDelegate(self);
}

bool AppDelegate::openUrl(const char* url)
{
    // Created with a null launch URL because the URL follows as a message below; passing it here
    // too would hand it to the application twice.
    if (!mpWindow && !mpController)
        createApplication(nullptr);
    if (url && *url)
        postUrl(url);
    return true;
}

bool AppDelegate::openUrlFromSourceApplication(const char* url, const char* sourceApplication)
{
    (void)sourceApplication;
    return openUrl(url);
}

bool AppDelegate::continueUserActivity(const char* webpageUrl)
{
    if (!mpWindow && !mpController)
        createApplication(nullptr);
    // Tested only after the creation above, so an activity without a URL can still start the
    // application although the answer is false.
    if (!webpageUrl || !*webpageUrl)
        return false;
    return postUrl(webpageUrl);
}

void AppDelegate::applicationWillTerminate()
{
    logTransition("applicationWillTerminate");
    hostTrace("applicationWillTerminate");
    // Posted before the application is destroyed, so observers still find it alive.
    NSNotificationCenter::defaultCenter().postNotificationName(Kiv::Platform::kUIApplicationWillTerminateNotification,
                                                               nullptr);
    destroyApplication();
    // The report that a memory warning writes is removed on an orderly end, as it is on suspending
    // and on resuming.
    Kiv::Base::deleteMemoryReport();
}

void AppDelegate::applicationWillResignActive()
{
    logTransition("applicationWillResignActive");
    hostTrace("applicationWillResignActive");
    UIApplication::sharedApplication().ignoreSnapshotOnNextApplicationLaunch();
}

void AppDelegate::applicationDidBecomeActive()
{
    logTransition("applicationDidBecomeActive");
    // Only the first activation changes the state here. A return from the background has already
    // been set to active by applicationWillEnterForeground, and a short interruption without a
    // background phase never left that state.
    if (mAppSuspensionState == kSuspensionLaunching)
        mAppSuspensionState = kSuspensionActive;
    hostTrace("applicationDidBecomeActive state %d", mAppSuspensionState);
}

void AppDelegate::applicationDidEnterBackground()
{
    logTransition("applicationDidEnterBackground");
    UIApplication& application = UIApplication::sharedApplication();
    application.ignoreSnapshotOnNextApplicationLaunch();
    // A repeated call while already suspended skips this block, so the application is not
    // suspended twice and the running task is kept. The notification below is posted in every
    // state.
    if (mAppSuspensionState == kSuspensionLaunching || mAppSuspensionState == kSuspensionActive) {
        // An identifier still held would be overwritten by the new task's and could then never be
        // ended.
        endSuspendTask();
        suspendApplication();
        mSuspendTaskId = application.beginBackgroundTask(kSuspendTaskName, &AppDelegate::suspendDelayExpired, this);
        Kiv::Base::deleteMemoryReport();
        mAppSuspensionState = kSuspensionSuspended;
    }
    NSNotificationCenter::defaultCenter().postNotificationName(
        Kiv::Platform::kUIApplicationDidEnterBackgroundNotification, nullptr);
    hostTrace("applicationDidEnterBackground state %d", mAppSuspensionState);
}

void AppDelegate::suspendDelayExpired(void* delegate)
{
    auto* self = static_cast<AppDelegate*>(delegate);
    hostTrace("SuspendDelay expired");
    // The user may have come back before the delay ran out. The state is then active and the
    // second stage must not happen; only the task is ended.
    if (self->mAppSuspensionState == kSuspensionSuspended) {
        self->mAppSuspensionState = kSuspensionSuspendedHard;
        suspendApplicationHard();
    }
    // UIKit expects a background task to be ended when it expires and may otherwise terminate the
    // application.
    self->endSuspendTask();
}

void AppDelegate::applicationWillEnterForeground()
{
    logTransition("applicationWillEnterForeground");
    // The resume call has to match the stage reached. Back before the expiry, the state is 2 and
    // resumeApplication runs; after it, the state is 3 and resumeApplicationFromHard runs. From
    // launching or active there is nothing to resume and only the state is set.
    switch (mAppSuspensionState) {
    case kSuspensionSuspended:
        Kiv::Base::deleteMemoryReport();
        endSuspendTask();
        resumeApplication();
        break;
    case kSuspensionSuspendedHard:
        Kiv::Base::deleteMemoryReport();
        endSuspendTask();
        resumeApplicationFromHard();
        break;
    default:
        break;
    }
    mAppSuspensionState = kSuspensionActive;
    hostTrace("applicationWillEnterForeground state %d", mAppSuspensionState);
}

void AppDelegate::endSuspendTask()
{
    if (mSuspendTaskId == Kiv::Platform::kUIBackgroundTaskInvalid)
        return;
    UIApplication::sharedApplication().endBackgroundTask(mSuspendTaskId);
    // Clearing the identifier lets the expiry and the return to the foreground both call this
    // method; whichever comes second finds nothing to end.
    mSuspendTaskId = Kiv::Platform::kUIBackgroundTaskInvalid;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const void* token, size_t length)
{
    // A null token counts as length 0 whatever length was passed. The application gets the token
    // as text bounded by the message size, while observers of the notification below get the raw
    // bytes.
    std::string description = Kiv::Platform::describeData(token, token ? length : 0);
    char text[kMessageTextSize];
    Kiv::Base::strCopy(text, sizeof(text), description.c_str());
    post(kMessagePushToken, text);

    DeviceToken deviceToken{token, token ? length : 0};
    NSNotification notification;
    notification.mName = kDidRegisterForRemoteNotificationsNotification;
    notification.mpObject = this;
    notification.mUserInfo = {{"app", &UIApplication::sharedApplication()}, {"deviceToken", &deviceToken}};
    NSNotificationCenter::defaultCenter().post(notification);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const char* errorDescription)
{
    KIV_LOG(Kiv::Base::kLogNotice, "Failed to register device token for iOS notifications. Error: %s",
            errorDescription ? errorDescription : "");
}

void AppDelegate::didReceiveNotificationResponse(const UNNotification& response, const CompletionHandler& completion)
{
    // An observer that takes over the completion sets this flag to nonzero during the post and
    // must then see that the handler is called. If it stays 0 the completion is called here, so
    // the system gets its answer either way. The flag and the handler copy are locals: an observer
    // that finishes later has to copy the handler, not keep its address.
    uint8_t handled = 0;
    CompletionHandler handler = completion;
    UNUserNotificationCenter* center = &UNUserNotificationCenter::currentNotificationCenter();
    NSNotification notification;
    notification.mName = kDidReceiveNotificationResponseNotification;
    notification.mpObject = this;
    notification.mUserInfo = {{"center", center},
                              {"response", const_cast<UNNotification*>(&response)},
                              {"completionHandler", &handler},
                              {"completionHandlerHandled", &handled}};
    NSNotificationCenter::defaultCenter().post(notification);
    if (!handled)
        completion(0);
    if (!response.mbPushTrigger) {
        char identifier[kMessageTextSize];
        Kiv::Base::strCopy(identifier, sizeof(identifier), response.mIdentifier.c_str());
        post(kMessageLocalNotification, identifier);
    }
}

uint32_t AppDelegate::willPresentNotification(const UNNotification& notification)
{
    (void)notification;
    // System version 14 split the older alert option into banner and list, hence the two sets.
    if (Kiv::Base::gDeviceInfo.isOsVersionAtLeast(14, 0, 0))
        return Kiv::Platform::kUNPresentationBanner | Kiv::Platform::kUNPresentationList;
    return Kiv::Platform::kUNPresentationBadge | Kiv::Platform::kUNPresentationSound
        | Kiv::Platform::kUNPresentationAlert;
}

void AppDelegate::remoteNotificationTexts(const Kiv::Platform::RemoteNotificationPayload& payload, char* alert,
                                          char* message, char* userData, uint32_t size)
{
    // A plain alert string wins; the body counts only when the alert is a dictionary. A dictionary
    // with the body "Hi" gives the alert text "Hi", and one without a body gives an empty text.
    const std::string* alertText = nullptr;
    if (payload.mAlertText)
        alertText = &*payload.mAlertText;
    else if (payload.mbAlertIsDictionary && payload.mAlertBody)
        alertText = &*payload.mAlertBody;
    // All three buffers are emptied first, so a missing entry reads as an empty string. Each needs
    // room for at least one character.
    alert[0] = message[0] = userData[0] = '\0';
    if (alertText) {
        Kiv::Platform::NSLog("Alert message: %s", alertText->c_str());
        Kiv::Base::strCopy(alert, size, alertText->c_str());
    }
    if (payload.mMessage) {
        Kiv::Platform::NSLog("Launch message: %s", payload.mMessage->c_str());
        Kiv::Base::strCopy(message, size, payload.mMessage->c_str());
    }
    if (payload.mUserData) {
        Kiv::Platform::NSLog("Launch userdata: %s", payload.mUserData->c_str());
        Kiv::Base::strCopy(userData, size, payload.mUserData->c_str());
    }
}

void AppDelegate::postRemoteNotification(const Kiv::Platform::RemoteNotificationPayload& payload)
{
    RemoteNotificationMessage texts;
    // One size is passed for all three texts, so each array in the message must hold
    // kMessageTextSize characters.
    remoteNotificationTexts(payload, texts.mAlert, texts.mMessage, texts.mUserData, kMessageTextSize);
    post(kMessageRemoteNotification, &texts);
}

void AppDelegate::didReceiveRemoteNotification(const Kiv::Platform::RemoteNotificationPayload& payload,
                                               const CompletionHandler& fetchCompletion)
{
    // The application gets its message before the observers are asked, the reverse of
    // didReceiveNotificationResponse, where the message goes last.
    postRemoteNotification(payload);
    uint8_t handled = 0;
    CompletionHandler handler = fetchCompletion;
    NSNotification notification;
    notification.mName = kDidReceiveRemoteNotificationNotification;
    notification.mpObject = this;
    notification.mUserInfo = {{"app", &UIApplication::sharedApplication()},
                              {"userInfo", const_cast<Kiv::Platform::RemoteNotificationPayload*>(&payload)},
                              {"completionHandler", &handler},
                              {"completionHandlerHandled", &handled}};
    NSNotificationCenter::defaultCenter().post(notification);
    // 1: no new data.
    if (!handled)
        fetchCompletion(1);
}

int32_t AppDelegate::callMessageCode(const Kiv::Platform::CXCall& call)
{
    // Ended is the starting value and each later test overrides the earlier ones. An incoming call
    // that rings gives incoming, turns to connected when answered, and once it has ended fails
    // every test and stays ended. A missed incoming call also gives ended.
    int32_t code = kMessageCallEnded;
    if (call.mbOutgoing && !call.mbHasConnected)
        code = kMessageCallDialing;
    if (!call.mbOutgoing && !call.mbHasConnected && !call.mbHasEnded)
        code = kMessageCallIncoming;
    if (call.mbHasConnected && !call.mbHasEnded)
        code = kMessageCallConnected;
    return code;
}

void AppDelegate::callChanged(const Kiv::Platform::CXCall& call)
{
    // The payload is null, so the application learns what happened but not to which call.
    post(ApplicationMessage(callMessageCode(call)), nullptr);
}

void AppDelegate::batteryStatus()
{
    const Kiv::Platform::UIDevice& device = Kiv::Platform::UIDevice::currentDevice();
    BatteryMessage battery{int32_t(device.batteryState()), device.batteryLevel()};
    post(kMessageBattery, &battery);
}

void AppDelegate::batteryChanged(void* delegate, const NSNotification&)
{
    // Level and state changes both arrive here. The notification is ignored and both values are
    // read afresh, so each message carries the full pair.
    static_cast<AppDelegate*>(delegate)->batteryStatus();
}

} // namespace Kiv::GameEntry
