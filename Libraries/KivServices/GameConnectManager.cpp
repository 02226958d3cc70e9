#include "KivServices/GameConnectManager.h"

#include "KivBase/Log/Log.h"

#include <utility>

namespace Kiv::Services {

GameConnectManager::GameConnectManager() { mDataMutex.init(); }

GameConnectManager::~GameConnectManager() { mDataMutex.destroy(); }

void GameConnectManager::signIn(const Kiv::Base::WString& alias, const Kiv::Base::String& playerId,
                                const Kiv::Base::String& secondaryText, const GameConnectExtras& extras)
{
    {
        Kiv::Base::ScopedLock lock(mDataMutex);
        mPlayerAlias = alias;
        mPlayerId = playerId;
        mSecondaryText = secondaryText;
        mSignInExtras = extras;
    }
    post(new GameConnectSignInEvent(alias, playerId, secondaryText, extras));
    mSignedIn.store(1);
}

void GameConnectManager::signOut(const Kiv::Base::WString& alias, const Kiv::Base::String& playerId)
{
    {
        Kiv::Base::ScopedLock lock(mDataMutex);
        mPlayerAlias = alias;
        mPlayerId = playerId;
    }
    post(new GameConnectEvent(kGameConnectSignedOut, 0));
    mSignedIn.store(0);
}

void GameConnectManager::setFriendsAuthorization(uint8_t status)
{
    {
        Kiv::Base::ScopedLock lock(mDataMutex);
        mFriendsAuthorization.store(status);
    }
    post(new GameConnectEvent(kGameConnectFriendsAuthorization, status));
}

void GameConnectManager::setFriends(bool success, const GameConnectFriends& friends)
{
    {
        Kiv::Base::ScopedLock lock(mDataMutex);
        mFriends = friends;
    }
    post(new GameConnectFriendsEvent(success, friends));
}

void GameConnectManager::clearFriends() { setFriends(false, {}); }

void GameConnectManager::setAchievements(bool success, const GameConnectAchievements& achievements)
{
    {
        Kiv::Base::ScopedLock lock(mDataMutex);
        mAchievements = achievements;
    }
    post(new GameConnectAchievementsEvent(success, achievements));
}

void GameConnectManager::clearAchievements() { setAchievements(false, {}); }

void GameConnectManager::postNotifyA(int32_t flag) { post(new GameConnectEvent(kGameConnectNotifyA, flag)); }

void GameConnectManager::postNotifyB()
{
    post(new GameConnectEvent(kGameConnectNotifyB, isNotifyBBlocked() ? 0 : 1));
}

void GameConnectManager::getPlayer(Kiv::Base::String& playerId, Kiv::Base::String& secondaryText)
{
    Kiv::Base::ScopedLock lock(mDataMutex);
    playerId = mPlayerId;
    secondaryText = mSecondaryText;
}

Kiv::Base::WString GameConnectManager::playerAlias()
{
    Kiv::Base::ScopedLock lock(mDataMutex);
    return mPlayerAlias;
}

GameConnectFriends GameConnectManager::friends()
{
    Kiv::Base::ScopedLock lock(mDataMutex);
    return mFriends;
}

GameConnectAchievements GameConnectManager::achievements()
{
    Kiv::Base::ScopedLock lock(mDataMutex);
    return mAchievements;
}

bool GameConnectManager::hasSecondaryText()
{
    Kiv::Base::ScopedLock lock(mDataMutex);
    return mSecondaryText != Kiv::Base::emptyString;
}

void GameConnectManager::dispatch() { mEvents.dispatch(); }

void GameConnectManager::notifyStatus(uint32_t code, const char* text)
{
    onStatus(code, text);
    // A copy: a service may add or remove services while it hears one.
    const std::vector<StatusService*> services = mStatusServices;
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
            mStatusServices.erase(it);
            return;
        }
    }
}

} // namespace Kiv::Services
