/*
 * Passes the home screen's questions and requests on to the client's models, settings and platform
 * services, behind one interface that can be swapped at run time. Callers go through current(),
 * which gives the installed object or, while none is installed, a shared forwarding object. That
 * object keeps no data of its own, so its answers reflect the models and services at the moment of
 * the call. The one piece of state here is the pointer that install() sets.
 */
#include "Client/Views/HomeScreen/OnlineEntryServices.h"

#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Helpers/LegalLinks.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/SessionDriver.h"
#include "KivBase/Time/Clock.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/Application.h"
#include "KivServices/AnalyticsClient.h"
#include "KivServices/Services.h"

#include <map>

namespace Kiv::Solvane {

namespace {

class ClientOnlineEntryServices final : public OnlineEntryServices {
public:
    bool isKioskMode() override { return ClientSettings::isKioskMode(); }
    bool hasSaveConflict() override { return ProgressionModel::hasConflict(); }
    // The socket layer of this platform needs no start-up.
    bool isNetworkReady() override { return true; }
    // Only starts the test. wasReachable() reads the model's stored answer, so asking right after
    // this call can still give the earlier one.
    void startConnectivityTest() override { ConnectivityCheck::check(); }
    bool wasReachable() override { return ConnectivityCheck::isReachable(); }
    bool isCloudAccountAvailable() override { return Kiv::Services::serviceCloudStorageIsAccountAvailable(); }
    bool isGameCenterSignedIn() override { return Kiv::Services::serviceGameConnectIsAuthenticated(); }
    void startGameCenterSignIn() override { Kiv::Services::serviceGameConnectAuthenticate(false, false); }
    bool isPlayerUnderAge() override { return Kiv::Services::serviceGameConnectIsPlayerUnderAge(); }
    bool isMultiplayerRestricted() override { return Kiv::Services::serviceGameConnectIsMultiplayerRestricted(); }
    void reportMultiplayerRestriction() override { Kiv::Services::serviceGameConnectCheckMultiplayerPermission(); }
    void refreshSignInState() override { SessionDriver::refreshPlatformState(); }
    int32_t signInState() override
    {
        // The driver may not exist. That case is reported as not signed in, so callers need no
        // null case of their own.
        const SessionDriver* driver = SessionDriver::get();
        return driver ? driver->state() : int32_t(SessionDriver::kNotSignedIn);
    }
    void startPlatformSession() override { SessionDriver::startFullSignIn(); }
    void endPlatformSession() override { SessionDriver::signOut(); }
    void cancelMatchmaking() override { QueueingModel::cancelTicket(); }
    void resetQueue() override { QueueingModel::reset(); }
    std::string platformUserId() override { return std::string(MultiPlayerModel::getPlatformPlayerId()); }
    bool hasAnyValidPing() override
    {
        // Only regions with a measured ping below the probe's empty value
        // are published.
        std::map<std::string, int> latencies;
        ClientNetworkPing::getLatencies(latencies);
        // The map starts empty, so any entry in it proves that a region was published. One region
        // at 45 ms gives true; before any region is measured the answer is false.
        return !latencies.empty();
    }
    void dataSharingConsent(StateCounterRecord& record) override
    {
        ConsentModel::getState(ConsentModel::DataCollection, record);
    }
    void setDataSharingConsent(const StateCounterRecord& record) override
    {
        ConsentModel::setState(ConsentModel::DataCollection, record, true);
    }
    void analyticsConsent(StateCounterRecord& record) override
    {
        ConsentModel::getState(ConsentModel::Analytics, record);
    }
    void setAnalyticsConsent(const StateCounterRecord& record, bool granted) override
    {
        ConsentModel::setState(ConsentModel::Analytics, record, true);
        // The model keeps the record, while the analytics client learns from granted alone whether
        // it may upload. granted is not derived from the record here, so the caller must pass two
        // values that agree.
        Kiv::Services::serviceAnalyticsSetUploadConsent(granted);
    }
    int32_t sessionCount() override { return ClientSettings::sessionCount(); }
    int64_t now() override { return Kiv::Base::timeNow(); }
    void storedPin(std::string& pin, int64_t& timeSeconds) override { ClientSettings::storedPin(pin, timeSeconds); }
    void setStoredPin(const std::string& pin, int64_t timeSeconds) override
    {
        // The text travels as a null-terminated string, so anything after an embedded null
        // character would be lost.
        ClientSettings::setStoredPin(pin.c_str(), timeSeconds);
    }
    // The full qualification matters here and in communityUrl(): the bare name would find this
    // member first and call itself without end.
    void openUrl(const std::string& address) override { Kiv::Solvane::openUrl(address.c_str()); }
    std::string communityUrl() override { return Kiv::Solvane::communityUrl(); }
    void showGameCenterDashboard() override { Kiv::Services::serviceGameConnectShowDashboard(); }
    void quitApplication() override
    {
        // Without an application object there is no loop to leave, and the request does nothing.
        if (Kiv::GameEntry::Application* application = Kiv::GameEntry::getApplication())
            application->exitMainLoop();
    }
};

// Not owned: whoever installs an object must keep it alive until another pointer or null takes its
// place.
OnlineEntryServices* gpInstalled = nullptr;

} // namespace

OnlineEntryServices& OnlineEntryServices::defaultServices()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static ClientOnlineEntryServices services;
    return services;
}

// The pointer is read on each call. A reference kept from before an install() still names the
// earlier object, so fetch it again instead of storing it.
OnlineEntryServices& OnlineEntryServices::current() { return gpInstalled ? *gpInstalled : defaultServices(); }

void OnlineEntryServices::install(OnlineEntryServices* services) { gpInstalled = services; }

} // namespace Kiv::Solvane
