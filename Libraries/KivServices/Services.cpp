#include "KivServices/Services.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivServices/CloudStorageManager.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "Platform/UIKit/ShareSheet.h"
#include "Platform/UIKit/UIApplication.h"

#include <memory>

namespace Kiv::Services {

namespace {

GameConnectManager* gGameConnect = nullptr;
CloudStorageManager* gCloudStorage = nullptr;
bool gbStarted = false;
bool gbAnalyticsSwitch = false;
bool gbShowingDashboard = false;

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
        gCloudStorage->dispatch();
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

CloudStorageManager* serviceCloudStorage() { return gCloudStorage; }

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

bool isShareAvailable() { return Kiv::Platform::ShareSheet::isAvailable(); }

} // namespace Kiv::Services
