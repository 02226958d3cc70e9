#pragma once
// The session driver: how far and as whom the player is signed in. Between
// create and destroy it keeps the sign-in state, the signed-in player's
// identifier, the player's Game Center alias and the player's stored name,
// and the listeners told when a sign-in starts; the sign-in flows change
// them. The models read the state through the two queries. Frame thread
// only.
#include "KivComposite/Scheduler/Callable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class SessionDriver {
public:
    // The sign-in state.
    enum State : int32_t {
        kNotSignedIn = 0, // not signed in to the device's game service
        kPlatformIdentity = 1, // signed in there only, no backend session
        kBackendSession = 2, // a session on the game's backend exists
    };

    // Called with the driver (a SessionDriver*) as the argument.
    using Listener = Kiv::Composite::Callable;

    // A second create keeps the first driver and what it knows.
    static void create();
    // Drops a pending session answer.
    static void destroy();
    // Null outside create .. destroy.
    static SessionDriver* get();

    // The state is 1 or 2; false without a driver.
    static bool hasPlatformIdentity();
    // The state is 2; false without a driver.
    static bool hasBackendSession();
    int32_t state() const { return mState; }
    void setState(int32_t state) { mState = state; }

    // The signed-in player's identifier; "" while nobody is signed in.
    const std::string& playerId() const { return mPlayerId; }
    void setPlayerId(const std::string& playerId) { mPlayerId = playerId; }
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

    // Platform sessions. startSession drops the pending request and asks the
    // session answerer for a new session; the answerer reports through
    // reportSessionStarted or reportSessionFailed, at once or later. The
    // default answerer has no platform to ask: on the next pass of posted
    // tasks it reports the failure 0 "offline".
    using SessionAnswerer = void (*)(SessionDriver* driver, void* user);
    void startSession();
    // Null restores the default answerer.
    void setSessionAnswerer(SessionAnswerer answerer, void* user);
    // Sends "clientevent_onSessionStarted" with the session record (null
    // until full sign-ins keep one).
    void reportSessionStarted();
    // Sends "clientevent_onSessionFailed" (code, text) while the data
    // collection consent model exists and is granted, otherwise
    // "clientevent_onSplashExit" without arguments.
    void reportSessionFailed(uint32_t code, const char* text);
    uint32_t sessionRequests() const { return mSessionRequests; }

    // The signed-in player's identifier; "" without a driver.
    static std::string getPlayerId();
    // The name other players see (choosePlayerDisplayName): the Game Center
    // alias, else storedName when not empty, else the driver's
    // stored player name, else "Anonymous#0000".
    static std::string displayName(const std::string& storedName = std::string());

private:
    int32_t mState = kNotSignedIn;
    std::string mPlayerId;
    std::string mGameCenterAlias;
    std::string mStoredPlayerName;
    std::vector<Listener> mListeners;
    SessionAnswerer mpAnswerer = nullptr;
    void* mpAnswererUser = nullptr;
    uint32_t mSessionRequests = 0;
};

} // namespace Kiv::Solvane
