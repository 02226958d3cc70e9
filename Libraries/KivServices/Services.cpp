/*
 * Holds the pointers to the game connect manager, cloud storage and the movie player, and starts
 * and ends every service through the current ServicesFactory. The start creates them from the flag
 * bits, the tick hands out their events, and the stop ends whatever exists. Notifications, the
 * share service and the analytics switch have no pointer here; their own queries tell whether they
 * run. The forwarders test a pointer and pass the call on without a lock, so none may be running
 * on another thread during the stop.
 */
#include "KivServices/Services.h"

#include "KivBase/Log/Log.h"
#include "KivServices/AnalyticsSwitch.h"
#include "KivServices/CloudStorage.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/MoviePlayer.h"
#include "KivServices/Notifications.h"
#include "KivServices/ServicesFactory.h"

namespace Kiv::Services {

namespace {

// Written only by the start and the stop (main thread).
GameConnectManager* gpGameConnect = nullptr;
CloudStorage* gpCloudStorage = nullptr;
MoviePlayer* gpMoviePlayer = nullptr;

// The stop leaves it set, so one report function can follow several starts and stops.
ServicesStepReport gpReport = nullptr;

void report(bool start, const char* service)
{
    if (gpReport)
        gpReport(start, service);
}

// Looks at what exists, not at whether a start was made: after a start with flags 0 this is still
// false, and a following start with bit 8 goes through.
bool anyServiceExists()
{
    return gpGameConnect || gpMoviePlayer || gpCloudStorage || serviceShareAvailable()
           || servicePushNotificationsStarted() || AnalyticsSwitch::isStarted();
}

} // namespace

void servicesStart(const ServicesStartConfig& config)
{
    const uint32_t flags = config.mFlags;
    // Without this test a second start would overwrite the pointers, and the first objects could
    // no longer be deleted.
    if (anyServiceExists()) {
        KIV_LOG(Kiv::Base::kLogWarning, "Services: already started, flags 0x%x ignored", unsigned(flags));
        return;
    }
    ServicesFactory& factory = ServicesFactory::current();
    // The order of these tests fixes the order of creation, not the bit numbers: flags 0x402 start
    // the notification observers (0x400) before the game connect manager (0x2).
    if (flags & kServicePushNotifications) {
        factory.startPushNotifications();
        report(true, "notification observers");
    }
    if (flags & kServiceGameConnect) {
        gpGameConnect = factory.createGameConnectManager();
        // A factory may answer null; the step is reported all the same.
        if (gpGameConnect)
            gpGameConnect->initialize();
        report(true, "game connect manager");
    }
    if (flags & kServiceMoviePlayer) {
        gpMoviePlayer = factory.createMoviePlayer();
        report(true, "movie player");
    }
    if (flags & kServiceAnalyticsSwitch) {
        factory.startAnalyticsSwitch();
        report(true, "analytics switch");
    }
    if (flags & kServiceLocalNotifications) {
        // The stop has no step of this name; it reports the end of the observers as "notification
        // observers".
        factory.startLocalNotifications();
        report(true, "local notifications");
    }
    if (flags & kServiceShare) {
        factory.createShareService();
        report(true, "share service");
    }
    if (flags & kServiceCloudStorage) {
        gpCloudStorage = factory.createCloudStorage();
        if (gpCloudStorage)
            gpCloudStorage->initialize();
        report(true, "cloud storage");
    }
    // The six values come from the services' state, not from the flags: flags 0x2 with a factory
    // that answered null log "game connect 0".
    KIV_LOG(Kiv::Base::kLogInfo,
            "Services: started with flags 0x%x (notifications %d, game connect %d, movie player %d, analytics %d, "
            "share %d, cloud storage %d)",
            unsigned(flags), servicePushNotificationsStarted() ? 1 : 0, gpGameConnect ? 1 : 0, gpMoviePlayer ? 1 : 0,
            AnalyticsSwitch::isStarted() ? 1 : 0, serviceShareAvailable() ? 1 : 0, gpCloudStorage ? 1 : 0);
}

void servicesTick()
{
    if (gpGameConnect)
        gpGameConnect->dispatchEvents();
    // An unsupported storage still has its pointer, and the forwarders below reach it; only the
    // tick and the stop ask isSupported.
    if (gpCloudStorage && gpCloudStorage->isSupported())
        gpCloudStorage->dispatchEvents();
}

// Each step tests the present state rather than the start's flags, so a stop after a partial start
// ends just what is there. The order is not the start's reversed: the observers go first and cloud
// storage last in both, while the analytics switch ends before the movie player and the game
// connect manager.
void servicesStop()
{
    // Looked up anew, so a factory installed for the start must still be installed here for its
    // stop steps to be the ones called.
    ServicesFactory& factory = ServicesFactory::current();
    if (servicePushNotificationsStarted()) {
        factory.stopPushNotifications();
        report(false, "notification observers");
    }
    if (AnalyticsSwitch::isStarted()) {
        factory.stopAnalyticsSwitch();
        report(false, "analytics switch");
    }
    if (gpMoviePlayer) {
        // The factory's create steps hand over ownership, and what they return must come from new,
        // since it ends with this delete.
        delete gpMoviePlayer;
        gpMoviePlayer = nullptr;
        // Reported after the pointer is cleared, so the report function already sees
        // serviceMoviePlayer answer null.
        report(false, "movie player");
    }
    if (gpGameConnect) {
        // The pointer is still set while the destructor runs, so a forwarder called from inside it
        // reaches the manager being destroyed.
        delete gpGameConnect;
        gpGameConnect = nullptr;
        report(false, "game connect manager");
    }
    if (serviceShareAvailable()) {
        factory.destroyShareService();
        report(false, "share service");
    }
    if (gpCloudStorage) {
        // An unsupported storage has nothing to shut down, and is destroyed
        // all the same so that nothing outlives the stop.
        if (gpCloudStorage->isSupported())
            gpCloudStorage->shutdown();
        delete gpCloudStorage;
        gpCloudStorage = nullptr;
        report(false, "cloud storage");
    }
}

// Steps already done are not told again; set it before the start to hear of them all.
void setServicesStepReport(ServicesStepReport report) { gpReport = report; }

// The pointer is good only until the stop deletes the manager, so ask again instead of keeping it.
GameConnectManager* serviceGameConnect() { return gpGameConnect; }

CloudStorage* serviceCloudStorage() { return gpCloudStorage; }

MoviePlayer* serviceMoviePlayer() { return gpMoviePlayer; }

// The game connect manager.

bool serviceGameConnectExists() { return gpGameConnect != nullptr; }

// A listener added before the start is dropped, not queued, and has to be added again once the
// manager exists.
void serviceGameConnectAddListener(GameConnectListener* listener)
{
    if (gpGameConnect && listener)
        gpGameConnect->addListener(listener);
}

void serviceGameConnectRemoveListener(GameConnectListener* listener)
{
    if (gpGameConnect && listener)
        gpGameConnect->removeListener(listener);
}

// With the manager gone this does nothing, so a listener destroyed after the stop can still call
// it.
void serviceGameConnectForgetListener(GameConnectListener* listener)
{
    if (gpGameConnect && listener)
        gpGameConnect->forgetListener(listener);
}

bool serviceGameConnectAuthenticate(bool silent, bool requirePlatformAuthToken)
{
    if (!gpGameConnect)
        return false;
    gpGameConnect->authenticate(silent, requirePlatformAuthToken);
    return true;
}

// The && ends at a null manager, which gives false without a call; the other && queries work the
// same way.
bool serviceGameConnectIsAuthenticated() { return gpGameConnect && gpGameConnect->isAuthenticated(); }

void serviceGameConnectLoadAchievements()
{
    if (gpGameConnect)
        gpGameConnect->loadAchievements();
}

void serviceGameConnectSubmitAchievements(const GameConnectAchievements& achievements, bool showBanner)
{
    if (gpGameConnect)
        gpGameConnect->submitAchievements(achievements, showBanner);
}

void serviceGameConnectPost(uint32_t code, const char* text)
{
    if (gpGameConnect)
        gpGameConnect->post(code, text);
}

void serviceGameConnectPostCode(uint32_t code)
{
    if (gpGameConnect)
        gpGameConnect->postCode(code);
}

bool serviceGameConnectIsAccessPointAvailable() { return gpGameConnect && gpGameConnect->isAccessPointAvailable(); }

bool serviceGameConnectIsShowingAccessPoint() { return gpGameConnect && gpGameConnect->isShowingAccessPoint(); }

bool serviceGameConnectIsShowingDashboard() { return gpGameConnect && gpGameConnect->isShowingDashboard(); }

void serviceGameConnectSetAccessPointVisible(bool visible, AccessPointPosition position)
{
    if (gpGameConnect)
        gpGameConnect->setAccessPointVisible(visible, position);
}

void serviceGameConnectActivateAccessPoint()
{
    if (gpGameConnect)
        gpGameConnect->activateAccessPoint();
}

void serviceGameConnectFocusAccessPoint(bool focus)
{
    if (gpGameConnect)
        gpGameConnect->focusAccessPoint(focus);
}

// Set the four values before the call, since without a manager they are not written.
void serviceGameConnectGetAccessPointRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    if (gpGameConnect)
        gpGameConnect->getAccessPointRect(x, y, width, height);
}

void serviceGameConnectShowDashboard()
{
    if (gpGameConnect)
        gpGameConnect->showDashboard();
}

void serviceGameConnectMetPlayer(const char* platformPlayerId, bool flag)
{
    if (gpGameConnect)
        gpGameConnect->metPlayer(platformPlayerId, flag);
}

void serviceGameConnectViewPlayer(const char* platformPlayerId)
{
    if (gpGameConnect)
        gpGameConnect->viewPlayer(platformPlayerId);
}

Kiv::Base::String serviceGameConnectPlayerId()
{
    return gpGameConnect ? gpGameConnect->getPlayerId() : Kiv::Base::String();
}

Kiv::Base::WString serviceGameConnectDisplayName()
{
    return gpGameConnect ? gpGameConnect->getPlayerDisplayName() : Kiv::Base::WString();
}

// True says that the manager was asked, not that either text was filled in.
bool serviceGameConnectGetPlayerIdAndToken(Kiv::Base::String& playerId, Kiv::Base::String& token)
{
    if (!gpGameConnect)
        return false;
    gpGameConnect->getPlayerIdAndToken(playerId, token);
    return true;
}

bool serviceGameConnectIsCrossPlayAvailable() { return gpGameConnect && gpGameConnect->isCrossPlayAvailable(); }

// Here the missing manager gives true, through the || in place of the &&, so that the lack of a
// service does not read as a refused privilege.
bool serviceGameConnectHasCrossPlayPrivileges() { return !gpGameConnect || gpGameConnect->hasCrossPlayPrivileges(); }

void serviceGameConnectRequestCrossPlayPrivileges()
{
    if (gpGameConnect)
        gpGameConnect->requestCrossPlayPrivileges();
}

// False can also mean that there is no manager to ask; serviceGameConnectExists tells the two
// apart.
bool serviceGameConnectIsPlayerUnderAge() { return gpGameConnect && gpGameConnect->isPlayerUnderAge(); }

bool serviceGameConnectIsMultiplayerRestricted() { return gpGameConnect && gpGameConnect->isMultiplayerRestricted(); }

void serviceGameConnectCheckMultiplayerPermission()
{
    if (gpGameConnect)
        gpGameConnect->checkMultiplayerPermission();
}

// Cloud storage.

bool serviceCloudStorageIsAccountAvailable() { return gpCloudStorage && gpCloudStorage->isAccountAvailable(); }

void serviceCloudStorageAddListener(CloudStorageListener* listener)
{
    if (gpCloudStorage && listener)
        gpCloudStorage->addListener(listener);
}

void serviceCloudStorageRemoveListener(CloudStorageListener* listener)
{
    if (gpCloudStorage && listener)
        gpCloudStorage->removeListener(listener);
}

// An empty answer also stands for missing cloud storage, so it does not prove that the record is
// empty.
Kiv::Base::String serviceCloudStorageLoadData(const Kiv::Base::String& key)
{
    return gpCloudStorage ? gpCloudStorage->loadData(key, false) : Kiv::Base::String();
}

// The true picks the form that answers by event, so the returned text is dropped. Without cloud
// storage no event follows, and a caller must not wait for one.
void serviceCloudStorageLoadDataAsync(const Kiv::Base::String& key)
{
    if (gpCloudStorage)
        (void)gpCloudStorage->loadData(key, true);
}

// The outcome is handed out by servicesTick, which passes over an unsupported storage.
void serviceCloudStorageStoreDataAsync(const Kiv::Base::String& key, const Kiv::Base::String& text)
{
    if (gpCloudStorage)
        gpCloudStorage->storeData(key, text, true);
}

void serviceCloudStorageRemoveData(const Kiv::Base::String& key)
{
    if (gpCloudStorage)
        gpCloudStorage->removeData(key, false);
}

// The analytics switch.

bool serviceAnalyticsSwitchIsStarted() { return AnalyticsSwitch::isStarted(); }

bool serviceAnalyticsSwitchEndProvider1() { return AnalyticsSwitch::endProvider1(); }

bool serviceAnalyticsSwitchEndProvider2() { return AnalyticsSwitch::endProvider2(); }

bool serviceAnalyticsSwitchProviderQuery() { return AnalyticsSwitch::providerQuery(); }

} // namespace Kiv::Services
