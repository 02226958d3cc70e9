#include "KivServices/Services.h"

#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivServices/AnalyticsSwitch.h"
#include "KivServices/CloudStorage.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/MainQueueJob.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "Platform/UIKit/ShareSheet.h"
#include "Platform/UIKit/UIApplication.h"

#include <memory>

namespace Kiv::Services {

namespace {

GameConnectManager* gGameConnect = nullptr;
CloudStorage* gCloudStorage = nullptr;
bool gbStarted = false;
bool gbShowingDashboard = false;

} // namespace

void servicesStart(uint32_t flags)
{
    if ((flags & kServiceGameConnect) && !gGameConnect) {
        gGameConnect = new GameConnectManagerApple();
        gGameConnect->initialize();
    }
    if (flags & kServiceAnalyticsSwitch)
        AnalyticsSwitch::start();
    if ((flags & kServiceCloudStorage) && !gCloudStorage) {
        gCloudStorage = new CloudStorageApple();
        gCloudStorage->initialize();
    }
    gbStarted = true;
    KIV_LOG(Kiv::Base::kLogInfo, "Services: started with flags 0x%x (game connect %d, analytics %d, cloud storage %d)",
            unsigned(flags), gGameConnect ? 1 : 0, AnalyticsSwitch::isStarted() ? 1 : 0, gCloudStorage ? 1 : 0);
}

void servicesTick()
{
    if (gGameConnect)
        gGameConnect->dispatchEvents();
    if (gCloudStorage && gCloudStorage->isSupported())
        gCloudStorage->dispatchEvents();
}

void servicesStop()
{
    gbStarted = false;
    if (AnalyticsSwitch::isStarted())
        AnalyticsSwitch::stop();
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

bool serviceAnalyticsSwitchIsStarted() { return gbStarted && AnalyticsSwitch::isStarted(); }

void serviceAnalyticsSetSwitch(bool on)
{
    if (on)
        AnalyticsSwitch::start();
    else
        AnalyticsSwitch::stop();
}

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

void serviceGameConnectForgetListener(GameConnectListener* listener)
{
    if (gGameConnect)
        gGameConnect->forgetListener(listener);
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

bool isShareAvailable() { return Kiv::Platform::ShareSheet::isAvailable(); }

} // namespace Kiv::Services
