#pragma once
// What the home screen, its online entry and join offers ask of the rest of
// the client: kiosk mode, the save slot's conflict, the socket layer, the
// connectivity test, the Game Center sign-in, restriction and dashboard,
// the data-sharing consent, the platform session and identity, the
// matchmaking queue, the server pings, the wall clock, the remembered match
// PIN, the community link, the system's address opener and leaving the
// application. The home screen asks the installed services; without any it
// asks the client's own (defaultServices). Frame thread only.
#include "Common/Models/ProgressionRecords.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class OnlineEntryServices {
public:
    virtual ~OnlineEntryServices() = default;

    virtual bool isKioskMode() = 0;
    virtual bool hasSaveConflict() = 0;
    // The socket layer is ready for use.
    virtual bool isNetworkReady() = 0;
    // The answer comes as "clientevent_onConnectivityUpdated".
    virtual void startConnectivityTest() = 0;
    // The last connectivity answer was reachable.
    virtual bool wasReachable() = 0;
    virtual bool isCloudAccountAvailable() = 0;
    virtual bool isGameCenterSignedIn() = 0;
    virtual void startGameCenterSignIn() = 0;
    virtual bool isPlayerUnderAge() = 0;
    virtual bool isMultiplayerRestricted() = 0;
    // The answer comes as the listener's allowed or restricted notification.
    virtual void reportMultiplayerRestriction() = 0;
    // The sign-in state: 0 none, 1 Game Center only, 2 a platform session.
    // The refresh follows the Game Center sign-in (signed in keeps or raises
    // it to 1, signed out sets 0).
    virtual void refreshSignInState() = 0;
    virtual int32_t signInState() = 0;
    // The answer comes as "clientevent_onSessionStarted" or
    // "clientevent_onSessionFailed".
    virtual void startPlatformSession() = 0;
    // Ends the platform session (not waiting for the answer).
    virtual void endPlatformSession() = 0;
    // Deletes the pending matchmaking ticket, when there is one.
    virtual void cancelMatchmaking() = 0;
    // Forgets the matchmaking queue's match, players and locks.
    virtual void resetQueue() = 0;
    virtual std::string platformUserId() = 0;
    // A named server region has a ping below 10,000 ms.
    virtual bool hasAnyValidPing() = 0;
    virtual void dataSharingConsent(StateCounterRecord& record) = 0;
    virtual void setDataSharingConsent(const StateCounterRecord& record) = 0;
    virtual void analyticsConsent(StateCounterRecord& record) = 0;
    virtual void setAnalyticsConsent(const StateCounterRecord& record, bool granted) = 0;
    virtual int32_t sessionCount() = 0;
    // Seconds since the epoch.
    virtual int64_t now() = 0;
    virtual void storedPin(std::string& pin, int64_t& timeSeconds) = 0;
    virtual void setStoredPin(const std::string& pin, int64_t timeSeconds) = 0;
    virtual void openUrl(const std::string& address) = 0;
    // The community page's address; empty when none is configured.
    virtual std::string communityUrl() = 0;
    virtual void showGameCenterDashboard() = 0;
    // Asks the application shell to leave its main loop, which ends the
    // application.
    virtual void quitApplication() = 0;

    // The client's own services.
    static OnlineEntryServices& defaultServices();
    // The services the home screen asks: the installed ones, else the
    // default. Null installs the default again.
    static OnlineEntryServices& current();
    static void install(OnlineEntryServices* services);
};

} // namespace Kiv::Solvane
