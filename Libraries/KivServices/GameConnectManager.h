#pragma once
// The platform-neutral base of the player network: sign-in, friends,
// achievements, the platform's overlay and its restrictions. Reports, from
// any thread, store what they carry under the state lock, then queue one
// event under the queue lock; the services tick calls dispatchEvents on the
// frame thread, which takes the queued events out and hands each, in order,
// to every listener with no lock held. A listener may report (its event
// comes at the next dispatch) and may remove listeners: a removal during
// dispatch takes effect once the current event has reached every listener.
// Every platform operation has a default that does nothing, answers a
// neutral value or reports failure.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Threads/Mutex.h"
#include "KivServices/AccessPointPosition.h"
#include "KivServices/EventQueue.h"
#include "KivServices/GameConnectEvents.h"
#include "KivServices/GameConnectListener.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::Services {

// A service that hears the client's status notifications through the hub.
class StatusService {
public:
    virtual ~StatusService() = default;
    // text is null for a notification that carries only a code.
    virtual void onStatus(uint32_t code, const char* text) = 0;
};

class GameConnectManager {
public:
    GameConnectManager();
    // Deletes the events still queued without delivering them.
    virtual ~GameConnectManager();
    GameConnectManager(const GameConnectManager&) = delete;
    GameConnectManager& operator=(const GameConnectManager&) = delete;

    // The platform operations.
    virtual void initialize() {}
    // Delivers the events reported so far (frame thread).
    virtual void dispatchEvents();
    // A sign-in: silent shows no sign-in screen; requirePlatformAuthToken
    // counts a sign-in without the identity-verification token as failed.
    virtual void authenticate(bool silent, bool requirePlatformAuthToken)
    {
        (void)silent;
        (void)requirePlatformAuthToken;
    }
    virtual void loadAchievements() { reportAchievements(false, {}); }
    virtual void resetAchievements() {}
    // progress 0 to 1.
    virtual void submitAchievement(const char* identifier, bool showBanner, float progress)
    {
        (void)identifier;
        (void)showBanner;
        (void)progress;
    }
    virtual void submitAchievements(const GameConnectAchievements& achievements, bool showBanner)
    {
        (void)achievements;
        (void)showBanner;
    }
    // The client's status reports; the platform adds nothing of its own, so
    // they reach the status services alone (notifyStatus).
    virtual void post(uint32_t code, const char* text) { notifyStatus(code, text); }
    virtual void postCode(uint32_t code) { notifyStatus(code, nullptr); }
    virtual bool isAccessPointAvailable() { return false; }
    virtual bool isShowingAccessPoint() { return false; }
    virtual bool isShowingDashboard() { return false; }
    virtual void setAccessPointVisible(bool visible, AccessPointPosition position)
    {
        (void)visible;
        (void)position;
    }
    virtual void activateAccessPoint() { showDashboard(); }
    virtual void focusAccessPoint(bool focus) { (void)focus; }
    // Pixels; false when the platform has no access point.
    virtual bool getAccessPointRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
    {
        (void)x;
        (void)y;
        (void)width;
        (void)height;
        return false;
    }
    virtual void showDashboard() {}
    virtual void showAchievements() {}
    virtual bool isCrossPlayAvailable() { return false; }
    virtual bool hasCrossPlayPrivileges() { return true; }
    virtual void requestCrossPlayPrivileges() { reportCrossPlayPrivileges(true); }
    virtual void metPlayer(const char* platformPlayerId, bool flag)
    {
        (void)platformPlayerId;
        (void)flag;
    }
    virtual bool isPlayerUnderAge() { return false; }
    virtual bool isMultiplayerRestricted() { return false; }
    virtual void checkMultiplayerPermission() { reportMultiplayerPermission(!isMultiplayerRestricted()); }
    virtual bool isUserCancelled() { return false; }
    // The stored token is not empty.
    virtual bool hasPlatformToken();
    virtual void loadFriends() { reportFriends(false, {}); }
    virtual Kiv::Base::String getProviderId() { return Kiv::Base::String(); }
    virtual Kiv::Base::String getServiceName() { return Kiv::Base::String(); }
    virtual Kiv::Base::String getServiceNameKey() { return Kiv::Base::String(); }
    virtual void refreshFriendsAuthorization() { reportFriendsAuthorization(false); }
    virtual void showConnectWithFriendsBanner() {}
    virtual void openPlatformSettings() {}
    virtual void viewPlayer(const char* platformPlayerId) { (void)platformPlayerId; }

    // The reports, from any thread.
    // Stores the four values, queues the event, then counts as authenticated.
    void reportAuthenticated(const Kiv::Base::WString& displayName, const Kiv::Base::String& playerId,
                             const Kiv::Base::String& token, const GameConnectExtras& extras);
    // Stores name and id (token and extras of an earlier success stay),
    // queues the event, then counts as not authenticated.
    void reportAuthenticationFailed(const Kiv::Base::WString& displayName, const Kiv::Base::String& playerId);
    void reportFriendsAuthorization(bool authorized);
    // Replaces the stored list and queues a copy with the success flag.
    void reportFriends(bool ok, const GameConnectFriends& friends);
    void reportAchievements(bool ok, const GameConnectAchievements& achievements);
    void reportCrossPlayPrivileges(bool granted);
    void reportMultiplayerPermission(bool allowed);

    // Without a lock.
    bool isAuthenticated() const { return mbAuthenticated.load(); }
    // Copies taken under the state lock.
    Kiv::Base::String getPlayerId();
    Kiv::Base::WString getPlayerDisplayName();
    void getPlayerIdAndToken(Kiv::Base::String& playerId, Kiv::Base::String& token);
    GameConnectFriends friends();
    GameConnectAchievements achievements();

    // Frame thread. A null listener is ignored; a listener is never held
    // twice. A removal while dispatching waits until the current event has
    // reached every listener.
    void addListener(GameConnectListener* listener) { mEvents.addListener(listener); }
    void removeListener(GameConnectListener* listener) { mEvents.removeListener(listener); }
    // For a listener being destroyed: never called again, not even for the
    // event being handed out.
    void forgetListener(GameConnectListener* listener) { mEvents.forgetListener(listener); }
    bool hasListener(GameConnectListener* listener) const { return mEvents.hasListener(listener); }

    // Status notifications from the client (its thread): the hub's own
    // handler, then every registered service in registration order. A
    // service is held once; null is ignored.
    void notifyStatus(uint32_t code, const char* text);
    void addStatusService(StatusService* service);
    void removeStatusService(StatusService* service);

    // Events queued and not yet taken by a dispatch.
    uint32_t queuedCount() { return mEvents.queuedCount(); }

protected:
    // The hub's own handler of a status notification; the base keeps none.
    virtual void onStatus(uint32_t, const char*) {}

private:
    void queue(GameConnectEvent* event) { mEvents.post(event, unsigned(event->mType)); }

    EventQueue<GameConnectEvent, GameConnectListener> mEvents{"Game connect"};
    Kiv::Base::Mutex mStateMutex;
    // Under the state lock.
    Kiv::Base::WString mDisplayName;
    Kiv::Base::String mPlayerId;
    Kiv::Base::String mToken;
    GameConnectExtras mExtras;
    GameConnectFriends mFriends;
    GameConnectAchievements mAchievements;
    std::atomic<bool> mbAuthenticated{false};
    std::vector<StatusService*> mStatusServices; // the client's thread
};

} // namespace Kiv::Services
