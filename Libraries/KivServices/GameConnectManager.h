#pragma once
// The platform-neutral base of the player network (sign-in, friends, friends
// authorisation, achievements). Platform callbacks, on any thread, store what
// they carry under the data mutex and post an event record into a queue
// guarded by the queue mutex; the services tick calls dispatch on its own
// thread, which takes the queued events out and hands each, in order, to
// every listener with no mutex held. A listener may post (its event comes at
// the next dispatch) and may remove listeners: a removal during dispatch
// takes effect once the current event has reached every listener.
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Threads/Mutex.h"
#include "KivServices/GameConnectEvents.h"
#include "KivServices/GameConnectListener.h"
#include "KivServices/EventQueue.h"

#include <atomic>
#include <cstdint>
#include <set>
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

    // The platform operations. The base starts nothing, answers a friends
    // or achievements request with a failure and blocks no notify B.
    virtual void initialize() {}
    virtual void clearFriends();
    virtual void clearAchievements();
    virtual bool isNotifyBBlocked() const { return false; }

    // Delivers the events posted so far (services tick thread).
    virtual void dispatch();

    // The reports, from any thread.
    // Stores the four values, posts the sign-in, then counts as signed in.
    void signIn(const Kiv::Base::WString& alias, const Kiv::Base::String& playerId,
                const Kiv::Base::String& secondaryText, const GameConnectExtras& extras);
    // Stores alias and id, posts the sign-out, then counts as signed out.
    void signOut(const Kiv::Base::WString& alias, const Kiv::Base::String& playerId);
    void setFriendsAuthorization(uint8_t status);
    void resetFriendsAuthorization() { setFriendsAuthorization(0); }
    // Replaces the stored list and posts a copy with the success byte.
    void setFriends(bool success, const GameConnectFriends& friends);
    void setAchievements(bool success, const GameConnectAchievements& achievements);
    // Event 5 with the flag (non-zero: onNotifyA).
    void postNotifyA(int32_t flag);
    // Event 6, its flag the negation of isNotifyBBlocked.
    void postNotifyB();

    // Without a lock.
    bool isSignedIn() const { return (mSignedIn.load() & 1) != 0; }
    uint8_t friendsAuthorization() const { return mFriendsAuthorization.load(); }
    // Copies taken under the data mutex.
    void getPlayer(Kiv::Base::String& playerId, Kiv::Base::String& secondaryText);
    Kiv::Base::WString playerAlias();
    GameConnectFriends friends();
    GameConnectAchievements achievements();
    // True unless the secondary text is the library's default (empty) text.
    bool hasSecondaryText();

    // Services tick thread. A null listener is ignored; a listener is never
    // held twice. A removal while dispatching waits until the current event
    // has reached every listener.
    void addListener(GameConnectListener* listener) { mEvents.addListener(listener); }
    void removeListener(GameConnectListener* listener) { mEvents.removeListener(listener); }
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
    void post(GameConnectEvent* event) { mEvents.post(event, unsigned(event->mType)); }

    EventQueue<GameConnectEvent, GameConnectListener> mEvents{"Game connect"};
    Kiv::Base::Mutex mDataMutex;
    // Under the data mutex.
    Kiv::Base::WString mPlayerAlias;
    Kiv::Base::String mPlayerId;
    Kiv::Base::String mSecondaryText;
    GameConnectExtras mSignInExtras;
    GameConnectFriends mFriends;
    GameConnectAchievements mAchievements;
    std::atomic<uint32_t> mSignedIn{0};
    std::atomic<uint8_t> mFriendsAuthorization{0};
    std::vector<StatusService*> mStatusServices; // the client's thread
};

} // namespace Kiv::Services
