#include "KivServices/Services.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivServices/CloudStorage.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "Platform/UIKit/ShareSheet.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"

#include <memory>

namespace Kiv::Services {

namespace {

GameConnectManager* gGameConnect = nullptr;
CloudStorage* gCloudStorage = nullptr;
bool gbStarted = false;
bool gbAnalyticsSwitch = false;
bool gbShowingDashboard = false;

using MainJob = std::function<void()>;

void runMainJob(void* argument)
{
    std::unique_ptr<MainJob> job(static_cast<MainJob*>(argument));
    (*job)();
}

// Any thread: queues the job for the main thread.
void postToMainQueue(MainJob job, const char* what)
{
    auto* copy = new MainJob(std::move(job));
    Kiv::GameEntry::PlatformMainQueue platform;
    if (Kiv::GameEntry::getPlatformMainQueue(platform)) {
        if (platform.mpPostAsync(&runMainJob, copy))
            return;
    } else if (Kiv::Base::DispatchQueue* engine = Kiv::GameEntry::getMainQueue()) {
        if (engine->async(&runMainJob, copy))
            return;
    }
    delete copy;
    KIV_LOG(Kiv::Base::kLogWarning, "services: no main queue took the %s answer; it is dropped", what);
}

int32_t permissionStatus(Kiv::Platform::UNAuthorizationStatus status)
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

} // namespace

void servicesStart(uint32_t flags)
{
    if ((flags & kServiceGameConnect) && !gGameConnect) {
        gGameConnect = new GameConnectManagerApple();
        gGameConnect->initialize();
    }
    if (flags & kServiceAnalyticsSwitch)
        gbAnalyticsSwitch = true;
    if ((flags & kServiceCloudStorage) && !gCloudStorage) {
        gCloudStorage = new CloudStorageApple();
        gCloudStorage->initialize();
    }
    gbStarted = true;
    KIV_LOG(Kiv::Base::kLogInfo, "Services: started with flags 0x%x (game connect %d, analytics %d, cloud storage %d)",
            unsigned(flags), gGameConnect ? 1 : 0, gbAnalyticsSwitch ? 1 : 0, gCloudStorage ? 1 : 0);
}

void servicesTick()
{
    if (gGameConnect)
        gGameConnect->dispatch();
    if (gCloudStorage && gCloudStorage->isSupported())
        gCloudStorage->dispatchEvents();
}

void servicesStop()
{
    gbStarted = false;
    gbAnalyticsSwitch = false;
    delete gGameConnect;
    gGameConnect = nullptr;
    if (gCloudStorage) {
        if (gCloudStorage->isSupported())
            gCloudStorage->shutdown();
        delete gCloudStorage;
        gCloudStorage = nullptr;
    }
}

bool servicesStarted() { return gbStarted; }

bool serviceAnalyticsSwitchIsStarted() { return gbStarted && gbAnalyticsSwitch; }

void serviceAnalyticsSetSwitch(bool on) { gbAnalyticsSwitch = on; }

bool serviceGameConnectIsShowingDashboard() { return gbShowingDashboard; }

void serviceGameConnectSetShowingDashboard(bool showing) { gbShowingDashboard = showing; }

GameConnectManager* serviceGameConnect() { return gGameConnect; }

bool serviceGameConnectExists() { return gGameConnect != nullptr; }

void hubNotifyStatus(uint32_t code, const char* text)
{
    if (gGameConnect)
        gGameConnect->notifyStatus(code, text);
}

void hubNotifyStatusCode(uint32_t code) { hubNotifyStatus(code, nullptr); }

void serviceGameConnectAddListener(GameConnectListener* listener)
{
    if (gGameConnect)
        gGameConnect->addListener(listener);
}

void serviceGameConnectRemoveListener(GameConnectListener* listener)
{
    if (gGameConnect)
        gGameConnect->removeListener(listener);
}

CloudStorage* serviceCloudStorage() { return gCloudStorage; }

void serviceCloudStorageAddListener(CloudStorageListener* listener)
{
    if (gCloudStorage)
        gCloudStorage->addListener(listener);
}

void serviceCloudStorageRemoveListener(CloudStorageListener* listener)
{
    if (gCloudStorage)
        gCloudStorage->removeListener(listener);
}

bool openUrl(const char* url)
{
    if (!url || !url[0])
        return false;
    KIV_LOG(Kiv::Base::kLogInfo, "services: open url %s", url);
    return Kiv::Platform::UIApplication::sharedApplication().openURL(url);
}

void notificationPermissionStatus(NotificationStatusCallback callback)
{
    if (!callback)
        return;
    auto answer = [callback = std::move(callback)](const Kiv::Platform::UNNotificationSettings& settings) {
        const int32_t status = permissionStatus(settings.mAuthorizationStatus);
        postToMainQueue([callback, status] { callback(status); }, "notification status");
    };
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().getNotificationSettings(std::move(answer));
}

void requestNotificationPermission(NotificationGrantCallback callback)
{
    if (!callback)
        return;
    auto answer = [callback = std::move(callback)](bool granted) {
        postToMainQueue([callback, granted] { callback(granted); }, "notification permission");
    };
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().requestAuthorization(std::move(answer));
}

void openNotificationSettings()
{
    KIV_LOG(Kiv::Base::kLogInfo, "services: open the notification settings");
    Kiv::Platform::UIApplication::sharedApplication().openURL(Kiv::Platform::kUIApplicationOpenSettingsURLString);
}

bool isShareAvailable() { return Kiv::Platform::ShareSheet::isAvailable(); }

} // namespace Kiv::Services
