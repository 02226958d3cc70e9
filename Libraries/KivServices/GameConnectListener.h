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

using GameConnectFriends = std::vector<GameConnectFriend>;
using GameConnectAchievements = std::vector<Kiv::Base::String>;
// Identity-verification items of a sign-in, by name.
using GameConnectExtras = std::map<Kiv::Base::String, Kiv::Base::String>;

class GameConnectListener {
public:
    virtual void onSignedIn(const Kiv::Base::String& playerId, const Kiv::Base::WString& alias,
                            const Kiv::Base::String& secondaryText, const GameConnectExtras& extras)
    {
        (void)playerId;
        (void)alias;
        (void)secondaryText;
        (void)extras;
    }
    virtual void onSignedOut() {}
    virtual void onFriendsAuthorization(uint8_t status) { (void)status; }
    virtual void onFriendsLoaded(const GameConnectFriends& friends) { (void)friends; }
    virtual void onFriendsFailed() {}
    virtual void onAchievementsLoaded(const GameConnectAchievements& achievements) { (void)achievements; }
    virtual void onAchievementsFailed() {}
    virtual void onNotifyA() {}
    virtual void onNotifyAFailed() {}
    virtual void onNotifyB() {}
    virtual void onNotifyBFailed() {}

protected:
    ~GameConnectListener() = default;
};

} // namespace Kiv::Services
