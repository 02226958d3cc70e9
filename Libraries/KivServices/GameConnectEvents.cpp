#include "KivServices/GameConnectEvents.h"

namespace Kiv::Services {

void GameConnectEvent::deliver(GameConnectListener& listener) const
{
    switch (mType) {
    case kGameConnectSignedOut:
        listener.onSignedOut();
        break;
    case kGameConnectFriendsAuthorization:
        listener.onFriendsAuthorization(uint8_t(mValue));
        break;
    case kGameConnectNotifyA:
        if (mValue)
            listener.onNotifyA();
        else
            listener.onNotifyAFailed();
        break;
    case kGameConnectNotifyB:
        if (mValue)
            listener.onNotifyB();
        else
            listener.onNotifyBFailed();
        break;
    default:
        // The kinds with a payload deliver through their own records.
        break;
    }
}

void GameConnectFriendsEvent::deliver(GameConnectListener& listener) const
{
    if (mValue)
        listener.onFriendsLoaded(mFriends);
    else
        listener.onFriendsFailed();
}

void GameConnectAchievementsEvent::deliver(GameConnectListener& listener) const
{
    if (mValue)
        listener.onAchievementsLoaded(mAchievements);
    else
        listener.onAchievementsFailed();
}

} // namespace Kiv::Services
