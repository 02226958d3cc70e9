#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Services {

GameConnectManagerApple::~GameConnectManagerApple() { mHelper.stop(); }

void GameConnectManagerApple::initialize()
{
    mHelper.authenticateLocalPlayer([this](const Kiv::Platform::GameKitHost::LocalPlayer& player) {
        if (!player.mbSignedIn) {
            KIV_LOG(Kiv::Base::kLogInfo, "Game connect: the local player is not signed in to Game Center");
            return;
        }
        // The identity-verification items come with the player's signature
        // service; until then a sign-in carries none.
        signIn(Kiv::Base::WString(player.mAlias.c_str()), player.mPlayerId, Kiv::Base::emptyString, {});
    });
}

void GameConnectManagerApple::clearFriends()
{
    if (!isSignedIn()) {
        setFriends(false, {});
        return;
    }
    mHelper.loadFriends([this](bool ok, const std::vector<Kiv::Platform::GameCenterFriend>& found) {
        GameConnectFriends friends;
        friends.reserve(found.size());
        for (const Kiv::Platform::GameCenterFriend& entry : found)
            friends.push_back({entry.mPlayerId, entry.mName});
        setFriends(ok, ok ? friends : GameConnectFriends());
    });
}

void GameConnectManagerApple::clearAchievements()
{
    if (!isSignedIn()) {
        setAchievements(false, {});
        return;
    }
    mHelper.loadAchievements([this](bool ok, const std::vector<std::string>& found) {
        setAchievements(ok, ok ? GameConnectAchievements(found.begin(), found.end()) : GameConnectAchievements());
    });
}

} // namespace Kiv::Services
