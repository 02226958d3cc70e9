#pragma once
// The Game Center stand-in: local player authentication, friends and
// achievements. Each request answers through its handler on the helper's
// callback thread, never on the caller's: authentication with the host's
// player settings (GameKitHost.h), friends and achievements with empty lists.
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/GameKit/GameKitHost.h"

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Platform {

struct GameCenterFriend {
    std::string mPlayerId;
    std::string mName;
};

class GameCenterHelper {
public:
    using AuthenticateHandler = std::function<void(const GameKitHost::LocalPlayer& player)>;
    using FriendsHandler = std::function<void(bool ok, const std::vector<GameCenterFriend>& friends)>;
    using AchievementsHandler = std::function<void(bool ok, const std::vector<std::string>& achievements)>;

    GameCenterHelper();
    // Stops the callback thread.
    ~GameCenterHelper();
    GameCenterHelper(const GameCenterHelper&) = delete;
    GameCenterHelper& operator=(const GameCenterHelper&) = delete;

    // False (no answer will come) for an empty handler or a stopped helper.
    bool authenticateLocalPlayer(AuthenticateHandler handler);
    bool loadFriends(FriendsHandler handler);
    bool loadAchievements(AchievementsHandler handler);

    // Returns once every answer asked for so far has run (tests).
    void waitForCallbacks();
    // Runs the answers already due, then ends the callback thread; later
    // requests are refused. Not from inside a handler.
    void stop();
    // True on the callback thread.
    bool isCallbackThread() const { return mCallbacks.isCurrent(); }

private:
    OperationQueue mCallbacks;
};

} // namespace Kiv::Platform
