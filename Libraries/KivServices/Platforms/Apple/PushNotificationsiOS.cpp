#include "KivServices/Platforms/Apple/PushNotificationsiOS.h"

#include "KivBase/Log/Log.h"
#include "KivServices/MainQueueJob.h"
#include "KivServices/Notifications.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Kiv::Services {

namespace {

// The names the application delegate posts.
const char* const kObservedNames[3] = {
    "application:didRegisterForRemoteNotificationsWithDeviceToken",
    "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:",
    "application:didReceiveRemoteNotification:fetchCompletionHandler:",
};

// The observers' tokens: one distinct address each, null while removed.
char gTokenStorage[3];
void* gTokens[3] = {nullptr, nullptr, nullptr};
bool gbObserversInstalled = false;

// The device token and remote payloads are not used, and the application
// delegate completes the notification response itself.
void ignoreNotification(void*, const Kiv::Platform::NSNotification&) {}

} // namespace

int32_t notificationPermissionState(Kiv::Platform::UNAuthorizationStatus status)
{
    switch (status) {
    case Kiv::Platform::kUNAuthorizationNotDetermined:
        return kNotificationPermissionNotDetermined;
    case Kiv::Platform::kUNAuthorizationAuthorized:
        return kNotificationPermissionAuthorized;
    case Kiv::Platform::kUNAuthorizationDenied:
        return kNotificationPermissionDenied;
    default:
        return kNotificationPermissionOther;
    }
}

bool systemVersionAtLeast(const std::string& version, int32_t major, int32_t minor)
{
    const char* text = version.c_str();
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    const long versionMajor = std::strtol(text, &end, 10);
    long versionMinor = 0;
    if (*end == '.' && end[1] >= '0' && end[1] <= '9')
        versionMinor = std::strtol(end + 1, nullptr, 10);
    return versionMajor > major || (versionMajor == major && versionMinor >= minor);
}

void servicePushNotificationsStart()
{
    if (gbObserversInstalled)
        return;
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().getNotificationSettings(
        [](const Kiv::Platform::UNNotificationSettings& settings) {
            if (settings.mAuthorizationStatus != Kiv::Platform::kUNAuthorizationNotDetermined)
                serviceRequestNotificationPermission(NotificationCallback{});
        });
    Kiv::Platform::NSNotificationCenter& centre = Kiv::Platform::NSNotificationCenter::defaultCenter();
    for (int i = 0; i < 3; ++i) {
        gTokens[i] = &gTokenStorage[i];
        centre.addObserver(gTokens[i], &ignoreNotification, kObservedNames[i]);
    }
    gbObserversInstalled = true;
}

bool servicePushNotificationsStarted() { return gbObserversInstalled; }

void servicePushNotificationsStop()
{
    Kiv::Platform::NSNotificationCenter& centre = Kiv::Platform::NSNotificationCenter::defaultCenter();
    for (void*& token : gTokens) {
        if (token)
            centre.removeObserver(token);
        token = nullptr;
    }
    gbObserversInstalled = false;
}

void serviceRequestNotificationPermission(NotificationCallback callback)
{
    Kiv::Platform::UNUserNotificationCenter& centre =
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    centre.setNotificationCategories({});
    const uint32_t options = Kiv::Platform::kUNAuthorizationOptionBadge | Kiv::Platform::kUNAuthorizationOptionSound
        | Kiv::Platform::kUNAuthorizationOptionAlert;
    centre.requestAuthorizationWithOptions(
        options, [callback = std::move(callback)](bool granted, const std::string& error) {
            postMainQueueJob(
                [callback, granted, error] {
                    if (!callback.isEmpty()) {
                        const uint8_t value = granted ? 1 : 0;
                        callback.mInvoke(&value);
                    }
                    if (!error.empty())
                        KIV_LOG(Kiv::Base::kLogNotice, "Notification authorization request Error: %s", error.c_str());
                },
                "notification permission answer");
        });
    Kiv::Platform::UIApplication::sharedApplication().registerForRemoteNotifications();
}

void serviceQueryNotificationPermission(NotificationCallback callback)
{
    if (callback.isEmpty())
        return;
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().getNotificationSettings(
        [callback = std::move(callback)](const Kiv::Platform::UNNotificationSettings& settings) {
            const int32_t state = notificationPermissionState(settings.mAuthorizationStatus);
            postMainQueueJob([callback, state] { callback.mInvoke(&state); }, "notification status answer");
        });
}

void serviceOpenNotificationSettings()
{
    const bool notificationPage =
        systemVersionAtLeast(Kiv::Platform::DeviceProfile::current().mSystemVersion, 15, 4);
    Kiv::Platform::UIApplication::sharedApplication().openURL(
        notificationPage ? Kiv::Platform::kUIApplicationOpenNotificationSettingsURLString
                         : Kiv::Platform::kUIApplicationOpenSettingsURLString);
}

} // namespace Kiv::Services
