/*
 * Keeps the latest known state of the player network and turns reports into events for listeners.
 * A report that carries player data first stores it under mStateMutex, then queues its event with
 * that lock released, so getters on other threads read copies while dispatchEvents() delivers
 * separately. Status notifications bypass the queue: they call the services directly, on the
 * calling thread and without a lock.
 */
#include "KivServices/GameConnectManager.h"

#include "KivBase/Log/Log.h"

#include <utility>

namespace Kiv::Services {

GameConnectManager::GameConnectManager() { mStateMutex.init(); }

GameConnectManager::~GameConnectManager() { mStateMutex.destroy(); }

// Storing comes before queueing, so a listener that hears the event and calls a getter finds these
// values or newer ones.
void GameConnectManager::reportAuthenticated(const Kiv::Base::WString& displayName, const Kiv::Base::String& playerId,
                                             const Kiv::Base::String& token, const GameConnectExtras& extras)
{
    {
        Kiv::Base::ScopedLock lock(mStateMutex);
        mDisplayName = displayName;
        mPlayerId = playerId;
        mToken = token;
        mExtras = extras;
    }
    queue(new GameConnectAuthenticatedEvent(displayName, playerId, token, extras));
    mbAuthenticated.store(true);
}

// The token is left alone, so after an earlier success hasPlatformToken() can be true while
// isAuthenticated() is false.
void GameConnectManager::reportAuthenticationFailed(const Kiv::Base::WString& displayName,
                                                    const Kiv::Base::String& playerId)
{
    {
        Kiv::Base::ScopedLock lock(mStateMutex);
        mDisplayName = displayName;
        mPlayerId = playerId;
    }
    queue(new GameConnectEvent(kGameConnectAuthenticationFailed, 0));
    mbAuthenticated.store(false);
}

void GameConnectManager::reportFriendsAuthorization(bool authorized)
{
    queue(new GameConnectEvent(kGameConnectFriendsAuthorization, authorized ? 1 : 0));
}

// The stored list is replaced even when ok is false: the default loadFriends() reports false with
// an empty list, after which friends() returns nothing.
void GameConnectManager::reportFriends(bool ok, const GameConnectFriends& friends)
{
    {
        Kiv::Base::ScopedLock lock(mStateMutex);
        mFriends = friends;
    }
    queue(new GameConnectFriendsEvent(ok, friends));
}

void GameConnectManager::reportAchievements(bool ok, const GameConnectAchievements& achievements)
{
    {
        Kiv::Base::ScopedLock lock(mStateMutex);
        mAchievements = achievements;
    }
    queue(new GameConnectAchievementsEvent(ok, achievements));
}

void GameConnectManager::reportCrossPlayPrivileges(bool granted)
{
    queue(new GameConnectEvent(kGameConnectCrossPlayPrivileges, granted ? 1 : 0));
}

void GameConnectManager::reportMultiplayerPermission(bool allowed)
{
    queue(new GameConnectEvent(kGameConnectMultiplayerPermission, allowed ? 1 : 0));
}

bool GameConnectManager::hasPlatformToken()
{
    Kiv::Base::ScopedLock lock(mStateMutex);
    return !mToken.empty();
}

Kiv::Base::String GameConnectManager::getPlayerId()
{
    Kiv::Base::ScopedLock lock(mStateMutex);
    return mPlayerId;
}

Kiv::Base::WString GameConnectManager::getPlayerDisplayName()
{
    Kiv::Base::ScopedLock lock(mStateMutex);
    return mDisplayName;
}

// One lock covers both reads, so no report can change the id or token between them, as it could
// between two separate getters.
void GameConnectManager::getPlayerIdAndToken(Kiv::Base::String& playerId, Kiv::Base::String& token)
{
    Kiv::Base::ScopedLock lock(mStateMutex);
    playerId = mPlayerId;
    token = mToken;
}

GameConnectFriends GameConnectManager::friends()
{
    Kiv::Base::ScopedLock lock(mStateMutex);
    return mFriends;
}

GameConnectAchievements GameConnectManager::achievements()
{
    Kiv::Base::ScopedLock lock(mStateMutex);
    return mAchievements;
}

void GameConnectManager::dispatchEvents() { mEvents.dispatch(); }

void GameConnectManager::notifyStatus(uint32_t code, const char* text)
{
    onStatus(code, text);
    // A copy: a service may add or remove services while it hears one.
    const std::vector<StatusService*> services = mStatusServices;
    // A service removed during this loop is still called from the copy, so it has to stay alive
    // until the loop ends; one added now hears the next notification.
    for (StatusService* service : services)
        service->onStatus(code, text);
}

void GameConnectManager::addStatusService(StatusService* service)
{
    if (!service)
        return;
    for (StatusService* held : mStatusServices) {
        if (held == service)
            return;
    }
    mStatusServices.push_back(service);
}

void GameConnectManager::removeStatusService(StatusService* service)
{
    for (auto it = mStatusServices.begin(); it != mStatusServices.end(); ++it) {
        if (*it == service) {
            // Erasing invalidates the iterator, so the loop ends here; one match is enough because
            // addStatusService() refuses duplicates.
            mStatusServices.erase(it);
            return;
        }
    }
}

} // namespace Kiv::Services
