#pragma once
// The player network over Game Center: the work goes through
// GameCenterHelper and the GameKit stand-in. initialize does nothing; a
// sign-in comes from authenticate (the native sign-in step asks for it).
// The helper's reports and GameKit's completions reach this manager only
// while it is the process's receiver, so late answers after its destruction
// report nothing.
#include "KivServices/GameConnectManager.h"
#include "Platform/GameKit/GameCenterHelper.h"

#include <memory>

namespace Kiv::Services {

class GameConnectManagerApple : public GameConnectManager, public Kiv::Platform::GameCenterReceiver {
public:
    // Becomes the process's receiver, lends GameKit the main queue and
    // creates the helper.
    GameConnectManagerApple();
    // Forgets itself as the receiver, then releases the helper.
    ~GameConnectManagerApple() override;

    void initialize() override {}
    void authenticate(bool silent, bool requirePlatformAuthToken) override;
    void loadAchievements() override;
    void resetAchievements() override;
    void submitAchievement(const char* identifier, bool showBanner, float progress) override;
    void submitAchievements(const GameConnectAchievements& achievements, bool showBanner) override;
    bool isAccessPointAvailable() override { return mpHelper->isAvailableAccessPoint(); }
    bool isShowingAccessPoint() override { return mpHelper->isShowingAccessPoint(); }
    bool isShowingDashboard() override { return mpHelper->isShowingDashboard(); }
    void setAccessPointVisible(bool visible, AccessPointPosition position) override;
    void activateAccessPoint() override { mpHelper->activateAccessPoint(); }
    void focusAccessPoint(bool focus) override { mpHelper->focusAccessPoint(focus); }
    // The access point's frame in pixels (the main screen's scale), each
    // value within the i32 range and truncated toward zero; always true.
    bool getAccessPointRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
    void showDashboard() override { mpHelper->showDashboard(); }
    void showAchievements() override { mpHelper->showAchievements(); }
    bool isCrossPlayAvailable() override { return false; }
    bool hasCrossPlayPrivileges() override { return true; }
    bool isPlayerUnderAge() override { return mpHelper->isPlayerUnderAge(); }
    bool isMultiplayerRestricted() override { return mpHelper->isMultiplayerRestricted(); }
    bool isUserCancelled() override { return mpHelper->isUserCancelled(); }
    void loadFriends() override;
    Kiv::Base::String getProviderId() override { return "apple_game_center"; }
    Kiv::Base::String getServiceName() override { return "Game Center"; }
    Kiv::Base::String getServiceNameKey() override { return "PLATFORM_CONNECT_NAME_GAME_CENTER"; }
    void refreshFriendsAuthorization() override;
    void showConnectWithFriendsBanner() override;
    void openPlatformSettings() override;

    // The helper's reports (GameCenterReceiver).
    void reportAuthenticated(const std::string& displayName, const std::string& playerId, const std::string& token,
                             const std::map<std::string, std::string>& extras) override;
    void reportAuthenticationFailed(const std::string& displayName, const std::string& playerId) override;

    Kiv::Platform::GameCenterHelper& helper() { return *mpHelper; }

    // A progress of 0 to 1 as GameKit's percent: NaN counts as 0, the rest
    // is limited to 0..100.
    static double percentOf(float progress);

private:
    std::unique_ptr<Kiv::Platform::GameCenterHelper> mpHelper;
};

} // namespace Kiv::Services
