/*
 * Connects the game's player network to Game Center. Requests go out through the helper, or
 * straight to GameKit on the helper's queue. The load completions do not hold on to the manager
 * that asked: withManager looks up the current receiver when the answer arrives. Achievement
 * progress is a fraction on the game's side and a percentage on GameKit's, and it is converted
 * here in both directions. A load that cannot start reports failure with an empty list instead of
 * staying silent.
 */
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"

#include "KivServices/ServiceOpenProductPage.h"

#include "KivBase/Log/Log.h"
#include "KivServices/MainQueueJob.h"
#include "KivServices/Services.h"
#include "Platform/GameKit/GKAchievement.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/NSLog.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"

#include <climits>
#include <cmath>

namespace Kiv::Services {

namespace {

using Kiv::Platform::GameCenterHelper;
using Kiv::Platform::GameCenterReceiver;
using Kiv::Platform::GKLocalPlayer;

// A wrapper of one parameter whose address can be lent to GameKitHost as its main queue.
bool postToMain(std::function<void()> job) { return postMainQueueJob(std::move(job)); }

// Runs the report on the process's manager while it exists.
void withManager(const std::function<void(GameConnectManagerApple&)>& report)
{
    // The downcast is unchecked, so every receiver registered with GameCenterHelper has to be a
    // GameConnectManagerApple. The reports passed in capture locals by reference and must
    // therefore have run before this returns.
    GameCenterHelper::withReceiver(
        [&](GameCenterReceiver& receiver) { report(static_cast<GameConnectManagerApple&>(receiver)); });
}

// Pixels from points, within the i32 range, truncated toward zero.
int32_t pixels(double points, double scale)
{
    const double value = points * scale;
    // NaN would fail both range tests and reach the undefined conversion. For ordinary values,
    // 100.5 points at scale 3 make 301.5, which becomes 301.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(value);
}

} // namespace

GameConnectManagerApple::GameConnectManagerApple()
{
    // The receiver and the main queue are in place before the helper exists, so whatever it
    // reports from its construction on has somewhere to go.
    GameCenterHelper::setReceiver(this);
    Kiv::Platform::GameKitHost::setMainQueue(&postToMain);
    mpHelper = std::make_unique<GameCenterHelper>();
}

GameConnectManagerApple::~GameConnectManagerApple()
{
    // Cleared first, so that a report made while the helper is being released does not reach an
    // object under destruction.
    GameCenterHelper::setReceiver(nullptr);
    mpHelper.reset();
}

void GameConnectManagerApple::reportAuthenticated(const std::string& displayName, const std::string& playerId,
                                                  const std::string& token,
                                                  const std::map<std::string, std::string>& extras)
{
    // Qualified because this class's function of the same name hides the base's, which takes the
    // name as wide text and has its own container for the extras.
    GameConnectManager::reportAuthenticated(Kiv::Base::WString(displayName.c_str()), playerId, token,
                                            GameConnectExtras(extras.begin(), extras.end()));
}

void GameConnectManagerApple::reportAuthenticationFailed(const std::string& displayName, const std::string& playerId)
{
    GameConnectManager::reportAuthenticationFailed(Kiv::Base::WString(displayName.c_str()), playerId);
}

void GameConnectManagerApple::authenticate(bool silent, bool requirePlatformAuthToken)
{
    // Both settings come before the sign-in so that it runs under them. The helper's argument is
    // the opposite of silent: a silent sign-in passes false.
    mpHelper->setDisabled(false);
    mpHelper->setRequirePlatformAuthToken(requirePlatformAuthToken);
    mpHelper->authenticateLocalUser(!silent);
}

void GameConnectManagerApple::loadAchievements()
{
    // Without a signed-in player the failure is reported before this call returns, so a caller
    // must be ready for the answer at once as well as later from GameKit's completion.
    if (!isAuthenticated()) {
        reportAchievements(false, {});
        return;
    }
    Kiv::Platform::GKAchievements::load(
        mpHelper->gameKitQueue(), [](const std::vector<Kiv::Platform::GKAchievement>& found,
                                     const Kiv::Platform::GKError* error) {
            GameConnectAchievements achievements;
            // After an error the list stays empty and the report says failure; an empty list
            // without an error is a success. The percentage becomes a fraction, so 45 turns into
            // 0.45.
            if (!error) {
                for (const Kiv::Platform::GKAchievement& entry : found)
                    achievements.push_back(
                        {entry.mIdentifier, float(entry.mPercentComplete * 0.01), entry.mbCompleted});
            }
            withManager([&](GameConnectManagerApple& manager) { manager.reportAchievements(!error, achievements); });
        });
}

void GameConnectManagerApple::resetAchievements()
{
    if (!isAuthenticated())
        return;
    // The game gets no report of the outcome; success is only logged.
    Kiv::Platform::GKAchievements::reset(mpHelper->gameKitQueue(), [](const Kiv::Platform::GKError* error) {
        if (!error)
            KIV_LOG(Kiv::Base::kLogInfo, "Reset achievements with Game Center.");
    });
}

double GameConnectManagerApple::percentOf(float progress)
{
    // 0.25 becomes 25, 1.5 is cut to 100 and -0.5 is raised to 0.
    const double percent = double(progress) * 100.0;
    if (std::isnan(percent))
        return 0.0;
    return std::fmin(100.0, std::fmax(0.0, percent));
}

void GameConnectManagerApple::submitAchievement(const char* identifier, bool showBanner, float progress)
{
    // A null or empty identifier names no achievement, so nothing is sent.
    if (!identifier || !identifier[0])
        return;
    Kiv::Platform::GKAchievement achievement;
    achievement.mIdentifier = identifier;
    achievement.mPercentComplete = percentOf(progress);
    achievement.mbShowsCompletionBanner = showBanner;
    Kiv::Platform::GKAchievements::report(mpHelper->gameKitQueue(), {achievement}, nullptr);
}

void GameConnectManagerApple::submitAchievements(const GameConnectAchievements& achievements, bool showBanner)
{
    // An empty list makes no request at all.
    if (achievements.empty())
        return;
    std::vector<Kiv::Platform::GKAchievement> reported;
    for (const GameConnectAchievement& entry : achievements) {
        Kiv::Platform::GKAchievement achievement;
        achievement.mIdentifier = entry.mIdentifier;
        // The completed flag outranks the progress: an entry marked completed with a progress of
        // 0.4 is still sent as 100.
        achievement.mPercentComplete = entry.mbCompleted ? 100.0 : percentOf(entry.mProgress);
        achievement.mbShowsCompletionBanner = showBanner;
        reported.push_back(achievement);
    }
    // The whole list travels in one report, and without a completion its result is not passed on.
    Kiv::Platform::GKAchievements::report(mpHelper->gameKitQueue(), reported, nullptr);
}

void GameConnectManagerApple::setAccessPointVisible(bool visible, AccessPointPosition position)
{
    if (visible)
        mpHelper->showAccessPoint(int32_t(position));
    else
        mpHelper->hideAccessPoint();
}

bool GameConnectManagerApple::getAccessPointRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    const Kiv::Platform::CGRect frame = mpHelper->getAccessPointCoordinates();
    // GameKit's frame is in points, so all four values are multiplied by the same screen scale.
    const double scale = Kiv::Platform::UIScreen::mainScale();
    x = pixels(frame.mX, scale);
    y = pixels(frame.mY, scale);
    width = pixels(frame.mWidth, scale);
    height = pixels(frame.mHeight, scale);
    return true;
}

void GameConnectManagerApple::loadFriends()
{
    // Friend lists need system version 14.5. The sign-in state is asked of GameKit's local player
    // here, not of the manager's isAuthenticated as for achievements.
    if (!GKLocalPlayer::local().isAuthenticated() || !Kiv::Platform::GameKitHost::isSystemVersionAtLeast("14.5")) {
        reportFriends(false, {});
        return;
    }
    GKLocalPlayer::local().loadFriends(
        mpHelper->gameKitQueue(),
        [](const std::vector<Kiv::Platform::GKPlayer>& found, const Kiv::Platform::GKError* error) {
            GameConnectFriends friends;
            if (!error) {
                for (const Kiv::Platform::GKPlayer& player : found) {
                    // Players whose scoped ids may change are left out, because such an id could
                    // not identify the friend later. The reported list can therefore be shorter
                    // than GameKit's, and even empty on success.
                    if (player.mbScopedIdsArePersistent)
                        friends.push_back({GameCenterHelper::playerIdOf(player), player.mAlias});
                }
            }
            withManager([&](GameConnectManagerApple& manager) { manager.reportFriends(!error, friends); });
        });
}

void GameConnectManagerApple::refreshFriendsAuthorization()
{
    KIV_LOG(Kiv::Base::kLogWarning, "running refreshFriendsAuthorization()");
    if (!GKLocalPlayer::local().isAuthenticated() || !Kiv::Platform::GameKitHost::isSystemVersionAtLeast("14.5")) {
        reportFriendsAuthorization(false);
        return;
    }
    GKLocalPlayer::local().loadFriendsAuthorizationStatus(
        mpHelper->gameKitQueue(), [](int32_t status, const Kiv::Platform::GKError* error) {
            // Both flags start false, so an error, a restricted account or an unknown status
            // reports no authorization and shows no banner.
            bool authorized = false;
            bool showBanner = false;
            if (!error) {
                switch (status) {
                // A player who has not decided yet counts as authorized, just like status 3.
                case 0:
                    KIV_LOG(Kiv::Base::kLogInfo, "GKFriends Authorization Status Not Determined ");
                    authorized = true;
                    break;
                case 1:
                    KIV_LOG(Kiv::Base::kLogInfo, "GKFriends Authorization Status Restricted ");
                    break;
                // Denied is the one status that asks for the banner.
                case 2:
                    KIV_LOG(Kiv::Base::kLogInfo, "GKFriends Authorization Status Denied");
                    Kiv::Platform::NSLog("Received 'loadFriendsAuthorizationStatus', error: %s", "(null)");
                    showBanner = true;
                    break;
                case 3:
                    KIV_LOG(Kiv::Base::kLogInfo, "GKFriends Authorization Status Authorized");
                    authorized = true;
                    break;
                default:
                    KIV_LOG(Kiv::Base::kLogWarning, "authorizationStatus unknown");
                    break;
                }
            }
            // The banner request and the report share one lookup, so both go to the same manager
            // or neither happens.
            withManager([&](GameConnectManagerApple& manager) {
                if (showBanner)
                    manager.showConnectWithFriendsBanner();
                manager.reportFriendsAuthorization(authorized);
            });
        });
}

void GameConnectManagerApple::showConnectWithFriendsBanner()
{
    // Goes through runOnMain because the call can come from a GameKit completion, as it does in
    // refreshFriendsAuthorization.
    Kiv::Platform::GameKitHost::runOnMain(
        [] { Kiv::Platform::GameKitHost::recordScreen("banner |Enable 'Connect With Friends' in GameCenter"); },
        "friends banner");
}

void GameConnectManagerApple::openPlatformSettings()
{
    serviceOpenURL(Kiv::Platform::kUIApplicationOpenSettingsURLString);
}

} // namespace Kiv::Services
