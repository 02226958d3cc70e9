#pragma once
// The records the player network's reports queue: a value field (a success
// or permission flag) and the kind; lists and texts in the kinds that carry
// them. Allocated when reported, deleted once delivered.
#include "KivServices/GameConnectListener.h"

#include <cstdint>

namespace Kiv::Services {

enum GameConnectEventType : uint32_t {
    kGameConnectAuthenticated = 0,
    kGameConnectAuthenticationFailed = 1,
    kGameConnectFriendsAuthorization = 2,
    kGameConnectFriends = 3,
    kGameConnectAchievements = 4,
    kGameConnectCrossPlayPrivileges = 5,
    kGameConnectMultiplayerPermission = 6,
};

// Kinds 1, 2, 5 and 6 carry the value alone.
class GameConnectEvent {
public:
    GameConnectEvent(GameConnectEventType type, int32_t value) : mValue(value), mType(type) {}
    virtual ~GameConnectEvent() = default;
    // Hands the event to the listener operation its kind and value choose.
    virtual void deliver(GameConnectListener& listener) const;

    int32_t mValue;
    GameConnectEventType mType;
};

class GameConnectAuthenticatedEvent final : public GameConnectEvent {
public:
    GameConnectAuthenticatedEvent(const Kiv::Base::WString& displayName, const Kiv::Base::String& playerId,
                                  const Kiv::Base::String& token, const GameConnectExtras& extras)
        : GameConnectEvent(kGameConnectAuthenticated, 0), mDisplayName(displayName), mPlayerId(playerId),
          mToken(token), mExtras(extras)
    {
    }
    void deliver(GameConnectListener& listener) const override
    {
        listener.onAuthenticated(mPlayerId, mDisplayName, mToken, mExtras);
    }

private:
    Kiv::Base::WString mDisplayName;
    Kiv::Base::String mPlayerId;
    Kiv::Base::String mToken;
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
