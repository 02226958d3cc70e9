#pragma once
// The platform side of the player network: signs the local player in to
// Game Center, presents GameKit's screens, drives the access point and
// answers the account's restrictions. Identity reports go to the one
// process-wide receiver (the game connect manager) while it is set; a report
// made after it went is dropped. The sign-in sequence and every screen run
// on the main queue; the identity-verification signature and the loads
// answer on the helper's GameKit thread.
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/UIKit/UIGeometry.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kiv::Platform {

struct NSNotification;

// What the helper reports a sign-in's outcome to. Texts are UTF-8.
class GameCenterReceiver {
public:
    virtual void reportAuthenticated(const std::string& displayName, const std::string& playerId,
                                     const std::string& token, const std::map<std::string, std::string>& extras) = 0;
    virtual void reportAuthenticationFailed(const std::string& displayName, const std::string& playerId) = 0;

protected:
    ~GameCenterReceiver() = default;
};

class GameCenterHelper {
public:
    // Sets mbGameCenterAvailable and, when available, observes the
    // authentication-changed notification; becomes the process's helper.
    GameCenterHelper();
    // Stops observing, forgets itself as the process's helper and ends the
    // GameKit thread (answers already due still run, reporting nothing).
    ~GameCenterHelper();
    GameCenterHelper(const GameCenterHelper&) = delete;
    GameCenterHelper& operator=(const GameCenterHelper&) = delete;

    // The process-wide receiver; null clears it. Reports wait for a change
    // of receiver, and a change waits for a report under way.
    static void setReceiver(GameCenterReceiver* receiver);
    // Runs `report` with the receiver while one is set; false otherwise.
    static bool withReceiver(const std::function<void(GameCenterReceiver&)>& report);

    // The game-scoped player id is used instead of the team-scoped one
    // (the application is not the maker's own bundle). Set once at start-up.
    static void setUseGamePlayerId(bool use);
    static bool useGamePlayerId();
    // The id of a player as the program names players.
    static std::string playerIdOf(const GKPlayer& player);

    bool isGameCenterAvailable() const { return mbGameCenterAvailable; }
    // Flags (any thread).
    void setDisabled(bool disabled) { mbDisabled = disabled; }
    void setRequirePlatformAuthToken(bool require) { mbRequirePlatformAuthToken = require; }
    bool isUserCancelled() const { return mbDisabled; }

    // Starts the sign-in sequence on the main queue.
    void authenticateLocalUser(bool showLogin);
    // Reports the local player's identity when authenticated.
    void authenticationChanged();

    void showDashboard();
    void showAchievements();
    bool isAvailableAccessPoint() const;
    bool isShowingAccessPoint() const;
    bool isShowingDashboard() const;
    void hideAccessPoint();
    // Positions 0 to 3 are the corners; any other value is top leading.
    void showAccessPoint(int32_t position);
    void activateAccessPoint();
    void focusAccessPoint(bool focus) { (void)focus; }
    // Points; the zero rectangle when the access point is not available.
    CGRect getAccessPointCoordinates() const;
    // Main queue: the root view controller presents the screen.
    void present(const std::shared_ptr<GKViewController>& viewController);
    void gameCenterViewControllerDidFinish();

    bool isPlayerUnderAge() const;
    bool isMultiplayerRestricted() const;

    // GameKit's completions run here.
    OperationQueue& gameKitQueue() { return mGameKit; }
    // Returns once every GameKit answer asked for so far has run (tests;
    // main-queue work is the main queue's to run).
    void waitForCallbacks() { mGameKit.waitUntilAllOperationsAreFinished(); }

private:
    static void onAuthenticationChanged(void* observer, const NSNotification& notification);
    // Main queue, while this is the process's helper.
    void runSignIn(bool showLogin);
    void onAuthenticateAnswer(const std::shared_ptr<GKViewController>& viewController, const GKError* error);
    void reportFailure(const std::string& displayName, const std::string& playerId);
    // Runs `job` on the main queue while this is still the process's helper.
    void onMain(std::function<void(GameCenterHelper&)> job, const char* what);

    bool mbGameCenterAvailable = false;
    std::atomic<bool> mbDisabled{false};
    std::atomic<bool> mbShouldShowLogin{false};
    std::atomic<bool> mbRequirePlatformAuthToken{false};
    // The sign-in screen GameKit handed over last (main queue only).
    std::shared_ptr<GKViewController> mpSignInViewController;
    uint64_t mGeneration = 0;
    OperationQueue mGameKit{"GameKit"};
};

} // namespace Kiv::Platform
