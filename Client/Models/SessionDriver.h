#pragma once
// The session driver: the client's owner of signing in. It runs the two
// sign-in flows (the full one ending in a backend session, the light one
// that only signs in to the device's game service), keeps the record of the
// last backend session, tracks how far the player is signed in, checks the
// session's expiry every 60 seconds while one exists, ends the session on
// request and tells the client through the session events: after a sign-in
// "clientevent_onSessionStarted" (the record after a full sign-in, null
// after a light one), after a failure "clientevent_onSessionFailed" (code,
// text) while the connectivity check reaches the network, else
// "clientevent_onSplashExit" (0); "clientevent_onSignInEnded" always
// follows. The static operations do nothing (or answer false or "") without
// the driver. The session token stays in the record, never in the settings.
// Frame thread only.
#include "Client/Models/ClientSessionInfo.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class ClientAuthenticator;

class SessionDriver {
public:
    // The sign-in state.
    enum State : int32_t {
        kNotSignedIn = 0, // not signed in to the device's game service
        kPlatformIdentity = 1, // signed in there only, no backend session
        kBackendSession = 2, // a session on the game's backend exists
    };

    static constexpr float kExpiryCheckSeconds = 60.0f;
    // The player key without a game service sign-in.
    static constexpr const char* kLocalPlayer = "local";

    // Told at every flow start, with the driver (a SessionDriver*) as the
    // argument.
    using Listener = Kiv::Composite::Callable;

    // Where the light sign-in's analytics go: the upload consent of the
    // uploader and the "session_start" event. The application installs them;
    // unset ones are skipped.
    struct AnalyticsHooks {
        void (*mpSetUploadConsent)(bool allowed) = nullptr;
        void (*mpSessionStart)(bool hasCompletedFtux, int64_t firstRunTime, int64_t lastRunTime) = nullptr;
    };
    static void setAnalyticsHooks(const AnalyticsHooks& hooks);

    // A second create keeps the first driver and what it knows.
    static void create();
    // Cancels the expiry check and destroys a running flow without its
    // callbacks.
    static void destroy();
    // Null outside create .. destroy.
    static SessionDriver* get();

    // A state of 2 becomes 1; the running flow is abandoned silently and the
    // full flow started.
    static void startFullSignIn();
    // The record reset, the state 0, the running flow abandoned and the light
    // flow started.
    static void startLightSignIn();
    // Pauses the ping probe, ends the backend session (not waiting for the
    // answer), clears the current player's stored ids and resets the record;
    // a state of 1 or 2 becomes 1 and the expiry check is cancelled.
    static void signOut();

    // The state is 1 or 2; false without a driver.
    static bool hasPlatformIdentity();
    // The state is 2; false without a driver.
    static bool hasBackendSession();
    // The record holds a session id.
    static bool hasSessionId();
    // The record's player id (the backend's id of the player); "" without a
    // driver.
    static std::string getPlayerId();
    // Without a game service sign-in the state becomes 0; with one a state
    // of 0 becomes 1.
    static void refreshPlatformState();

    // The flows' ends (the flow's callbacks land here).
    static void onFullSignInFinished();
    static void onLightSignInFinished();
    static void onSignInFailed(const Kiv::Platform::AuthFlow::Failure& failure);
    // Signs out when the record's token has expired.
    static void checkExpiry();

    // Whether this run's first light sign-in has finished (process-wide);
    // forgetting it makes the next light sign-in count as a run's first.
    static bool isFirstLightSignInDone();
    static void forgetFirstLightSignIn();

    int32_t state() const { return mState; }
    void setState(int32_t state) { mState = state; }
    const ClientSessionInfo& sessionInfo() const { return mSessionInfo; }
    // The running flow; null when none runs.
    ClientAuthenticator* flow() const { return mpFlow; }
    // Flows that ended and wait to be destroyed.
    uint32_t retiredFlowCount() const { return uint32_t(mRetiredFlows.size()); }
    void destroyRetiredFlows();

    // The record's player id.
    const std::string& playerId() const { return mSessionInfo.mPlayerId; }
    void setPlayerId(const std::string& playerId) { mSessionInfo.mPlayerId = playerId; }
    // The alias of the player signed in to Game Center; "" while not signed
    // in there.
    const std::string& gameCenterAlias() const { return mGameCenterAlias; }
    void setGameCenterAlias(const std::string& alias) { mGameCenterAlias = alias; }
    // The name the player stored for themself; "" for none.
    const std::string& storedPlayerName() const { return mStoredPlayerName; }
    void setStoredPlayerName(const std::string& name) { mStoredPlayerName = name; }

    // An equal listener is not added twice. Remove answers false when the
    // listener was not there.
    void addListener(const Listener& listener);
    bool removeListener(const Listener& listener);
    uint32_t listenerCount() const { return uint32_t(mListeners.size()); }

    // The name other players see (choosePlayerDisplayName): the Game Center
    // alias, else storedName when not empty, else the driver's
    // stored player name, else "Anonymous#0000".
    static std::string displayName(const std::string& storedName = std::string());

private:
    SessionDriver() = default;
    ~SessionDriver();

    void startFlow(bool full);
    struct CallbackScope;
    // Takes the flow out of its pointer; it is destroyed by a zero-delay
    // scheduler call or at the next start outside a flow's callback, as it
    // is still on the stack of its own callback.
    void retireFlow();
    void endSession();
    void tellStartListeners();
    static void updateAnalyticsConsentFor(int32_t consentState);
    Kiv::Composite::Callable expiryCall();

    ClientAuthenticator* mpFlow = nullptr;
    std::vector<ClientAuthenticator*> mRetiredFlows;
    int32_t mCallbackDepth = 0;
    ClientSessionInfo mSessionInfo;
    int32_t mState = kNotSignedIn;
    std::string mGameCenterAlias;
    std::string mStoredPlayerName;
    std::vector<Listener> mListeners;
};

} // namespace Kiv::Solvane
