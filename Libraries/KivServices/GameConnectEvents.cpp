/*
 * Turns an event record into one call on a listener. The base class chooses the call by kind and,
 * for the yes-or-no kinds, by value; the friends and achievements records override deliver() to
 * add their list.
 */
#include "KivServices/GameConnectEvents.h"

namespace Kiv::Services {

void GameConnectEvent::deliver(GameConnectListener& listener) const
{
    switch (mType) {
    case kGameConnectAuthenticationFailed:
        listener.onAuthenticationFailed();
        break;
    case kGameConnectFriendsAuthorization:
        listener.onFriendsAuthorizationChanged(mValue != 0);
        break;
    case kGameConnectCrossPlayPrivileges:
        if (mValue)
            listener.onCrossPlayPrivilegesSuccess();
        else
            listener.onCrossPlayPrivilegesFailure();
        break;
    case kGameConnectMultiplayerPermission:
        if (mValue)
            listener.onMultiplayerAllowed();
        else
            listener.onMultiplayerRestricted();
        break;
    default:
        // The kinds with a payload deliver through their own records.
        break;
    }
}

void GameConnectFriendsEvent::deliver(GameConnectListener& listener) const
{
    // The list reaches the listener only on success, as a reference into this record; after a
    // failure its content is not passed on.
    if (mValue)
        listener.onFriendsLoaded(mFriends);
    else
        listener.onFriendsLoadFailed();
}

void GameConnectAchievementsEvent::deliver(GameConnectListener& listener) const
{
    if (mValue)
        listener.onAchievementsLoaded(mAchievements);
    else
        listener.onAchievementsLoadFailed();
}

} // namespace Kiv::Services
