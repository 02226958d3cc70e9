#pragma once
// The records the player network's callbacks post: a value field (a status,
// a success byte or a flag) and the type; lists and texts in the kinds that
// carry them. Allocated when posted, deleted once delivered.
#include "KivServices/GameConnectListener.h"

#include <cstdint>

namespace Kiv::Services {

enum GameConnectEventType : uint32_t {
    kGameConnectSignedIn = 0,
    kGameConnectSignedOut = 1,
    kGameConnectFriendsAuthorization = 2,
    kGameConnectFriends = 3,
    kGameConnectAchievements = 4,
    kGameConnectNotifyA = 5,
    kGameConnectNotifyB = 6,
};

// Types 1, 2, 5 and 6 carry the value alone.
class GameConnectEvent {
public:
    GameConnectEvent(GameConnectEventType type, int32_t value) : mValue(value), mType(type) {}
    virtual ~GameConnectEvent() = default;
    // Hands the event to the listener operation its type and value choose.
    virtual void deliver(GameConnectListener& listener) const;

    int32_t mValue;
    GameConnectEventType mType;
};

class GameConnectSignInEvent final : public GameConnectEvent {
public:
    GameConnectSignInEvent(const Kiv::Base::WString& alias, const Kiv::Base::String& playerId,
                           const Kiv::Base::String& secondaryText, const GameConnectExtras& extras)
        : GameConnectEvent(kGameConnectSignedIn, 0), mAlias(alias), mPlayerId(playerId),
          mSecondaryText(secondaryText), mExtras(extras)
    {
    }
    void deliver(GameConnectListener& listener) const override
    {
        listener.onSignedIn(mPlayerId, mAlias, mSecondaryText, mExtras);
    }

private:
    Kiv::Base::WString mAlias;
    Kiv::Base::String mPlayerId;
    Kiv::Base::String mSecondaryText;
    GameConnectExtras mExtras;
};

class GameConnectFriendsEvent final : public GameConnectEvent {
public:
    GameConnectFriendsEvent(bool success, const GameConnectFriends& friends)
        : GameConnectEvent(kGameConnectFriends, success ? 1 : 0), mFriends(friends)
    {
    }
    void deliver(GameConnectListener& listener) const override;

private:
    GameConnectFriends mFriends;
};

class GameConnectAchievementsEvent final : public GameConnectEvent {
public:
    GameConnectAchievementsEvent(bool success, const GameConnectAchievements& achievements)
        : GameConnectEvent(kGameConnectAchievements, success ? 1 : 0), mAchievements(achievements)
    {
    }
    void deliver(GameConnectListener& listener) const override;

private:
    GameConnectAchievements mAchievements;
};

} // namespace Kiv::Services
