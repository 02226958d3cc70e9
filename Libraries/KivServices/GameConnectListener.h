#pragma once
// What a part of the game that follows the player network hears. Every
// operation runs on the thread of the services tick; texts and lists live
// only during the call. The defaults do nothing. Listeners are not owned by
// the manager and are never deleted through this interface.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::Services {

struct GameConnectFriend {
    Kiv::Base::String mId;
    Kiv::Base::String mName;
};

struct GameConnectAchievement {
    Kiv::Base::String mIdentifier;
    // 0 to 1.
    float mProgress = 0.0f;
    bool mbCompleted = false;
};

using GameConnectFriends = std::vector<GameConnectFriend>;
using GameConnectAchievements = std::vector<GameConnectAchievement>;
// Further identity items of a sign-in, by name.
using GameConnectExtras = std::map<Kiv::Base::String, Kiv::Base::String>;

class GameConnectListener {
public:
    virtual void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                                 const Kiv::Base::String& token, const GameConnectExtras& extras)
    {
        (void)playerId;
        (void)displayName;
        (void)token;
        (void)extras;
    }
    virtual void onAuthenticationFailed() {}
    virtual void onFriendsAuthorizationChanged(bool authorized) { (void)authorized; }
    virtual void onFriendsLoaded(const GameConnectFriends& friends) { (void)friends; }
    virtual void onFriendsLoadFailed() {}
    virtual void onAchievementsLoaded(const GameConnectAchievements& achievements) { (void)achievements; }
    virtual void onAchievementsLoadFailed() {}
    virtual void onCrossPlayPrivilegesSuccess() {}
    virtual void onCrossPlayPrivilegesFailure() {}
    virtual void onMultiplayerAllowed() {}
    virtual void onMultiplayerRestricted() {}

protected:
    ~GameConnectListener() = default;
};

} // namespace Kiv::Services
