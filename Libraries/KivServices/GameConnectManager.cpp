#include "KivServices/GameConnectManager.h"

#include "KivBase/Log/Log.h"

#include <utility>

namespace Kiv::Services {

GameConnectManager::GameConnectManager()
{
    mQueueMutex.init();
    mDataMutex.init();
}

GameConnectManager::~GameConnectManager()
{
    {
        Kiv::Base::ScopedLock lock(mQueueMutex);
        for (GameConnectEvent* event : mQueue)
            delete event;
        mQueue.release();
    }
    mDeferredRemovals.release();
    mListeners.clear();
    mQueueMutex.destroy();
    mDataMutex.destroy();
}

void GameConnectManager::post(GameConnectEvent* event)
{
    Kiv::Base::ScopedLock lock(mQueueMutex);
    if (!mQueue.add(event)) {
        KIV_LOG(Kiv::Base::kLogError, "Game connect: no memory to queue event %u", unsigned(event->mType));
        delete event;
    }
}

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

void GameConnectManager::addListener(GameConnectListener* listener)
{
    if (listener)
        mListeners.insert(listener);
}

void GameConnectManager::removeListener(GameConnectListener* listener)
{
    if (!listener)
        return;
    if (!mbDispatching) {
        mListeners.erase(listener);
        return;
    }
    if (!mDeferredRemovals.add(listener))
        KIV_LOG(Kiv::Base::kLogError, "Game connect: no memory to defer a listener's removal");
}

uint32_t GameConnectManager::queuedCount()
{
    Kiv::Base::ScopedLock lock(mQueueMutex);
    return mQueue.count();
}

void GameConnectManager::dispatch()
{
    // The queue is taken whole, so platform callbacks can post while the
    // listeners run.
    Kiv::Base::Array<GameConnectEvent*> taken;
    {
        Kiv::Base::ScopedLock lock(mQueueMutex);
        taken = std::move(mQueue);
    }
    mbDispatching = true;
    for (GameConnectEvent* event : taken) {
        for (GameConnectListener* listener : mListeners)
            event->deliver(*listener);
        delete event;
        for (GameConnectListener* removed : mDeferredRemovals)
            mListeners.erase(removed);
        mDeferredRemovals.clear();
    }
    mbDispatching = false;
}

} // namespace Kiv::Services
