#include "Platform/GameKit/GameCenterHelper.h"

#include "KivBase/Codec/Base64.h"
#include "KivBase/Log/Log.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/GameKit/GKAccessPoint.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace Kiv::Platform {

namespace {

// Guards the process's receiver and helper; held while a report or a
// helper's main-queue job runs, so neither goes away under it.
std::recursive_mutex gMutex;
GameCenterReceiver* gpReceiver = nullptr;
GameCenterHelper* gpHelper = nullptr;
uint64_t gHelperGeneration = 0;
std::atomic<bool> gbUseGamePlayerId{false};

bool isCurrent(uint64_t generation) { return gpHelper && gHelperGeneration == generation; }

std::string base64(const std::vector<uint8_t>& bytes)
{
    Kiv::Base::String text;
    Kiv::Base::base64EncodeString(text, bytes.data(), uint32_t(bytes.size()));
    return std::string(text.c_str());
}

// Public key URL, signature, salt, timestamp and bundle identifier.
std::string identityToken(const std::string& publicKeyUrl, const std::vector<uint8_t>& signature,
                          const std::vector<uint8_t>& salt, uint64_t timestamp)
{
    char stamp[24];
    std::snprintf(stamp, sizeof(stamp), "%llu", (unsigned long long)timestamp);
    return publicKeyUrl + "," + base64(signature) + "," + base64(salt) + "," + stamp + ","
           + HostProfile::current().bundleId();
}

} // namespace

GameCenterHelper::GameCenterHelper()
{
    mbGameCenterAvailable = GameKitHost::isSystemVersionAtLeast("4.1");
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        gpHelper = this;
        mGeneration = ++gHelperGeneration;
    }
    if (mbGameCenterAvailable)
        NSNotificationCenter::defaultCenter().addObserver(this, &GameCenterHelper::onAuthenticationChanged,
                                                          kGKPlayerAuthenticationDidChangeNotificationName);
}

GameCenterHelper::~GameCenterHelper()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        if (gpHelper == this)
            gpHelper = nullptr;
    }
    mGameKit.stop();
}

void GameCenterHelper::setReceiver(GameCenterReceiver* receiver)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    gpReceiver = receiver;
}

bool GameCenterHelper::withReceiver(const std::function<void(GameCenterReceiver&)>& report)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (!gpReceiver)
        return false;
    report(*gpReceiver);
    return true;
}

void GameCenterHelper::setUseGamePlayerId(bool use) { gbUseGamePlayerId.store(use); }

bool GameCenterHelper::useGamePlayerId() { return gbUseGamePlayerId.load(); }

std::string GameCenterHelper::playerIdOf(const GKPlayer& player)
{
    return useGamePlayerId() ? player.mGamePlayerId : player.mTeamPlayerId;
}

void GameCenterHelper::onMain(std::function<void(GameCenterHelper&)> job, const char* what)
{
    const uint64_t generation = mGeneration;
    GameKitHost::runOnMain(
        [job = std::move(job), generation] {
            std::lock_guard<std::recursive_mutex> lock(gMutex);
            if (isCurrent(generation))
                job(*gpHelper);
        },
        what);
}

void GameCenterHelper::onAuthenticationChanged(void* observer, const NSNotification&)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (gpHelper && gpHelper == observer)
        gpHelper->authenticationChanged();
}

void GameCenterHelper::reportFailure(const std::string& displayName, const std::string& playerId)
{
    withReceiver([&](GameCenterReceiver& receiver) { receiver.reportAuthenticationFailed(displayName, playerId); });
}

void GameCenterHelper::authenticateLocalUser(bool showLogin)
{
    onMain([showLogin](GameCenterHelper& helper) { helper.runSignIn(showLogin); }, "sign-in");
}

void GameCenterHelper::runSignIn(bool showLogin)
{
    mbShouldShowLogin = showLogin;
    GKLocalPlayer& player = GKLocalPlayer::local();
    if (player.isAuthenticated()) {
        KIV_LOG(Kiv::Base::kLogInfo, "[GameCenter Auth] GKLocalPlayer is already authenticated.");
        authenticationChanged();
        return;
    }
    if (mbDisabled) {
        reportFailure(std::string(), std::string());
        return;
    }
    if (mpSignInViewController) {
        if (mbShouldShowLogin)
            present(mpSignInViewController);
        else
            reportFailure(std::string(), std::string());
        return;
    }
    const uint64_t generation = mGeneration;
    player.setAuthenticateHandler([generation](std::shared_ptr<GKViewController> viewController, const GKError* error) {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        if (isCurrent(generation))
            gpHelper->onAuthenticateAnswer(viewController, error);
    });
}

void GameCenterHelper::onAuthenticateAnswer(const std::shared_ptr<GKViewController>& viewController,
                                            const GKError* error)
{
    mpSignInViewController = viewController;
    GKLocalPlayer& player = GKLocalPlayer::local();
    if (error) {
        KIV_LOG(Kiv::Base::kLogError, "[GameCenter Auth] GKLocalPlayer authentication error: '%s'.",
                error->mDescription.c_str());
        const int32_t code = error->mbHasUnderlying ? error->mUnderlyingCode : error->mCode;
        if (code == kNSURLErrorNotConnectedToInternet) {
            if (player.isAuthenticated())
                authenticationChanged();
            return;
        }
        if (code == kGKErrorCancelled)
            mbDisabled = true;
        reportFailure(std::string(), std::string());
        return;
    }
    if (player.isAuthenticated()) {
        // The authentication-changed notification reports the identity.
        mbDisabled = false;
        return;
    }
    if (!viewController)
        return;
    if (mbShouldShowLogin)
        present(viewController);
    else
        reportFailure(std::string(), std::string());
}

void GameCenterHelper::authenticationChanged()
{
    GKLocalPlayer& player = GKLocalPlayer::local();
    if (!player.isAuthenticated())
        return;
    const std::string displayName = player.alias();
    const std::string playerId =
        playerIdOf(GKPlayer{player.gamePlayerID(), player.teamPlayerID(), displayName, true});
    if (!GameKitHost::isSystemVersionAtLeast("13.5")) {
        if (mbRequirePlatformAuthToken)
            reportFailure(displayName, playerId);
        else
            withReceiver([&](GameCenterReceiver& receiver) {
                receiver.reportAuthenticated(displayName, playerId, std::string(), {});
            });
        return;
    }
    const uint64_t generation = mGeneration;
    player.fetchItemsForIdentityVerificationSignature(
        mGameKit, [generation, displayName, playerId](const std::string& publicKeyUrl,
                                                      const std::vector<uint8_t>& signature,
                                                      const std::vector<uint8_t>& salt, uint64_t timestamp,
                                                      const GKError* error) {
            std::lock_guard<std::recursive_mutex> lock(gMutex);
            if (!isCurrent(generation))
                return;
            GameCenterHelper& helper = *gpHelper;
            if (!error) {
                const std::string token = identityToken(publicKeyUrl, signature, salt, timestamp);
                withReceiver([&](GameCenterReceiver& receiver) {
                    receiver.reportAuthenticated(displayName, playerId, token, {});
                });
                return;
            }
            if (helper.mbRequirePlatformAuthToken)
                helper.reportFailure(displayName, playerId);
            else
                withReceiver([&](GameCenterReceiver& receiver) {
                    receiver.reportAuthenticated(displayName, playerId, std::string(), {});
                });
        });
}

void GameCenterHelper::showDashboard()
{
    if (!GameKitHost::isSystemVersionAtLeast("14.0") || !GKLocalPlayer::local().isAuthenticated())
        return;
    present(std::make_shared<GKViewController>(GKViewController{"dashboard", -1}));
}

void GameCenterHelper::showAchievements()
{
    if (!GameKitHost::isSystemVersionAtLeast("14.0") || !GKLocalPlayer::local().isAuthenticated())
        return;
    onMain([](GameCenterHelper& helper) {
        helper.present(std::make_shared<GKViewController>(GKViewController{"achievements", 1}));
    }, "achievements screen");
}

bool GameCenterHelper::isAvailableAccessPoint() const { return GameKitHost::isSystemVersionAtLeast("14.5"); }

bool GameCenterHelper::isShowingAccessPoint() const
{
    return isAvailableAccessPoint() && GKAccessPoint::shared().isActive();
}

bool GameCenterHelper::isShowingDashboard() const
{
    return GKLocalPlayer::local().isAuthenticated() && isAvailableAccessPoint()
           && GKAccessPoint::shared().isPresentingGameCenter();
}

void GameCenterHelper::hideAccessPoint()
{
    if (!isAvailableAccessPoint())
        return;
    onMain([](GameCenterHelper&) { GKAccessPoint::shared().setActive(false); }, "access point");
}

void GameCenterHelper::showAccessPoint(int32_t position)
{
    if (!isAvailableAccessPoint())
        return;
    const GKAccessPointLocation location =
        position >= 0 && position <= 3 ? GKAccessPointLocation(position) : kGKAccessPointLocationTopLeading;
    onMain([location](GameCenterHelper&) {
        GKAccessPoint& accessPoint = GKAccessPoint::shared();
        accessPoint.setParentWindow(true);
        accessPoint.setLocation(location);
        accessPoint.setActive(true);
    }, "access point");
}

void GameCenterHelper::activateAccessPoint()
{
    if (!isAvailableAccessPoint())
        return;
    onMain([](GameCenterHelper&) { GKAccessPoint::shared().trigger(); }, "access point");
}

CGRect GameCenterHelper::getAccessPointCoordinates() const
{
    if (!isAvailableAccessPoint())
        return CGRect{};
    return GKAccessPoint::shared().frameInScreenCoordinates();
}

void GameCenterHelper::present(const std::shared_ptr<GKViewController>& viewController)
{
    if (!viewController)
        return;
    onMain([viewController](GameCenterHelper&) { GameKitHost::recordScreen(viewController->mName); },
           "presentation");
}

void GameCenterHelper::gameCenterViewControllerDidFinish()
{
    GameKitHost::recordScreen("dismissed");
    GKAccessPoint::shared().setPresentingGameCenter(false);
}

bool GameCenterHelper::isPlayerUnderAge() const { return GKLocalPlayer::local().isUnderage(); }

bool GameCenterHelper::isMultiplayerRestricted() const
{
    return GKLocalPlayer::local().isMultiplayerGamingRestricted();
}

} // namespace Kiv::Platform
