#include "Platform/GameKit/GameCenterHelper.h"

namespace Kiv::Platform {

GameCenterHelper::GameCenterHelper() : mCallbacks("GameKit") {}

GameCenterHelper::~GameCenterHelper() { stop(); }

bool GameCenterHelper::authenticateLocalPlayer(AuthenticateHandler handler)
{
    if (!handler)
        return false;
    return mCallbacks.addOperation([handler = std::move(handler)] { handler(GameKitHost::localPlayer()); });
}

bool GameCenterHelper::loadFriends(FriendsHandler handler)
{
    if (!handler)
        return false;
    return mCallbacks.addOperation([handler = std::move(handler)] { handler(true, {}); });
}

bool GameCenterHelper::loadAchievements(AchievementsHandler handler)
{
    if (!handler)
        return false;
    return mCallbacks.addOperation([handler = std::move(handler)] { handler(true, {}); });
}

void GameCenterHelper::waitForCallbacks() { mCallbacks.waitUntilAllOperationsAreFinished(); }

void GameCenterHelper::stop() { mCallbacks.stop(); }

} // namespace Kiv::Platform
