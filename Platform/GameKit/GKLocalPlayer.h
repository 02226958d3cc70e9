#pragma once
// The stand-in of GameKit's local player, played from the host settings
// (GameKitHost.h): its sign-in through the authenticate handler (called on
// the main queue), the identity-verification signature and the friends
// (answered on the queue the caller names, GameKit's own thread).
#include "Platform/Foundation/OperationQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

// GameKit's error codes the program looks at.
constexpr int32_t kGKErrorCancelled = 2;
constexpr int32_t kGKErrorNotAuthenticated = 6;
constexpr int32_t kNSURLErrorNotConnectedToInternet = -1009;

struct GKError {
    int32_t mCode = 0;
    std::string mDescription;
    // The error under this one (NSUnderlyingErrorKey), when there is one.
    bool mbHasUnderlying = false;
    int32_t mUnderlyingCode = 0;
};

// A screen GameKit hands the application to present: its sign-in screen,
// or Game Center's own view in a state (-1 the dashboard, 1 achievements).
struct GKViewController {
    std::string mName;
    int32_t mState = 0;
};

struct GKPlayer {
    std::string mGamePlayerId;
    std::string mTeamPlayerId;
    std::string mAlias;
    bool mbScopedIdsArePersistent = true;
};

constexpr const char kGKPlayerAuthenticationDidChangeNotificationName[] =
    "GKPlayerAuthenticationDidChangeNotificationName";

class GKLocalPlayer {
public:
    static GKLocalPlayer& local();

    bool isAuthenticated() const;
    // Empty while not authenticated.
    std::string alias() const;
    std::string gamePlayerID() const;
    std::string teamPlayerID() const;
    bool isUnderage() const;
    bool isMultiplayerGamingRestricted() const;

    // Main thread. Installs the handler and calls it on the main queue with
    // the sign-in's outcome: an error, a sign-in screen (gc_login=screen) or
    // neither, the player then authenticated and the authentication-changed
    // notification posted on the main queue after the handler.
    using AuthenticateHandler = std::function<void(std::shared_ptr<GKViewController> viewController,
                                                   const GKError* error)>;
    void setAuthenticateHandler(AuthenticateHandler handler);
    // Main thread: the player answers the sign-in screen ("ok", "cancel"
    // or "offline"), which goes; the handler hears it. False (nothing
    // happens) when the screen is not up or the answer is unknown.
    bool answerLoginScreen(const std::string& answer);

    // The signature of player id (team-scoped), bundle identifier,
    // timestamp (wall-clock milliseconds, big-endian u64) and a fresh 32-byte salt,
    // RSA with SHA-256 under the gc_key key; the completion runs on `queue`.
    using SignatureCompletion =
        std::function<void(const std::string& publicKeyUrl, const std::vector<uint8_t>& signature,
                           const std::vector<uint8_t>& salt, uint64_t timestamp, const GKError* error)>;
    void fetchItemsForIdentityVerificationSignature(OperationQueue& queue, SignatureCompletion completion);

    // 0 not determined, 1 restricted, 2 denied, 3 authorized.
    void loadFriendsAuthorizationStatus(OperationQueue& queue,
                                        std::function<void(int32_t status, const GKError* error)> completion);
    void loadFriends(OperationQueue& queue,
                     std::function<void(const std::vector<GKPlayer>& friends, const GKError* error)> completion);

    // Signed out, no handler (tests).
    void reset();

private:
    void answer(const std::shared_ptr<GKViewController>& viewController, const GKError* error, bool signIn);

    mutable std::mutex mMutex;
    bool mbAuthenticated = false;
    bool mbScreenWaiting = false;
    std::shared_ptr<AuthenticateHandler> mpHandler;
};

} // namespace Kiv::Platform
