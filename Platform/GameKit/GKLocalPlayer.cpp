#include "Platform/GameKit/GKLocalPlayer.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdio>

namespace Kiv::Platform {

namespace {

constexpr const char kGamePlayerPrefix[] = "G:";
constexpr size_t kSaltBytes = 32;

GKError error(int32_t code, const char* description)
{
    GKError out;
    out.mCode = code;
    out.mDescription = description;
    return out;
}

bool signsIn(GameKitHost::PlayerState state)
{
    return state != GameKitHost::PlayerState::SignedOut && state != GameKitHost::PlayerState::Offline;
}

void postAuthenticationChanged()
{
    NSNotificationCenter::defaultCenter().postNotificationName(kGKPlayerAuthenticationDidChangeNotificationName,
                                                               &GKLocalPlayer::local());
}

// Signs the message with the PEM key of the file; false on any failure.
bool sign(const std::string& keyPath, const std::vector<uint8_t>& message, std::vector<uint8_t>& signature)
{
    FILE* file = std::fopen(keyPath.c_str(), "rb");
    if (!file)
        return false;
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!key)
        return false;
    bool ok = false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 0;
    if (context && EVP_PKEY_base_id(key) == EVP_PKEY_RSA
        && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestSign(context, nullptr, &size, message.data(), message.size()) == 1) {
        signature.resize(size);
        ok = EVP_DigestSign(context, signature.data(), &size, message.data(), message.size()) == 1;
        signature.resize(ok ? size : 0);
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

GKLocalPlayer& GKLocalPlayer::local()
{
    static GKLocalPlayer sPlayer;
    return sPlayer;
}

bool GKLocalPlayer::isAuthenticated() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbAuthenticated;
}

std::string GKLocalPlayer::alias() const
{
    return isAuthenticated() ? GameKitHost::settings().mAlias : std::string();
}

std::string GKLocalPlayer::gamePlayerID() const
{
    return isAuthenticated() ? kGamePlayerPrefix + GameKitHost::settings().mPlayerId : std::string();
}

std::string GKLocalPlayer::teamPlayerID() const
{
    return isAuthenticated() ? GameKitHost::settings().mPlayerId : std::string();
}

bool GKLocalPlayer::isUnderage() const
{
    return isAuthenticated() && GameKitHost::settings().mState == GameKitHost::PlayerState::Underage;
}

bool GKLocalPlayer::isMultiplayerGamingRestricted() const
{
    return isAuthenticated() && GameKitHost::settings().mState == GameKitHost::PlayerState::Restricted;
}

void GKLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    const bool installed = bool(handler);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mpHandler = installed ? std::make_shared<AuthenticateHandler>(std::move(handler)) : nullptr;
        mbScreenWaiting = false;
    }
    if (!installed)
        return;
    const GameKitHost::Settings settings = GameKitHost::settings();
    if (isAuthenticated()) {
        answer(nullptr, nullptr, false);
        return;
    }
    if (settings.mState == GameKitHost::PlayerState::Offline) {
        const GKError offline = error(kNSURLErrorNotConnectedToInternet, "The Internet connection appears to be offline.");
        answer(nullptr, &offline, false);
        return;
    }
    if (settings.mbLoginScreen) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mbScreenWaiting = true;
        }
        answer(std::make_shared<GKViewController>(GKViewController{"sign-in", 0}), nullptr, false);
        return;
    }
    if (!signsIn(settings.mState)) {
        const GKError notSignedIn = error(kGKErrorNotAuthenticated, "The local player is not signed in to Game Center.");
        answer(nullptr, &notSignedIn, false);
        return;
    }
    answer(nullptr, nullptr, true);
}

bool GKLocalPlayer::answerLoginScreen(const std::string& reply)
{
    if (reply != "ok" && reply != "cancel" && reply != "offline")
        return false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The player answers only a screen that is up.
        if (!mbScreenWaiting || !mpHandler || GameKitHost::topScreen() != "sign-in")
            return false;
        mbScreenWaiting = false;
    }
    GameKitHost::recordScreen("dismissed");
    if (reply == "ok") {
        answer(nullptr, nullptr, true);
    } else if (reply == "cancel") {
        const GKError cancelled = error(kGKErrorCancelled, "The requested operation has been cancelled.");
        answer(nullptr, &cancelled, false);
    } else {
        const GKError offline = error(kNSURLErrorNotConnectedToInternet, "The Internet connection appears to be offline.");
        answer(nullptr, &offline, false);
    }
    return true;
}

void GKLocalPlayer::answer(const std::shared_ptr<GKViewController>& viewController, const GKError* failure,
                           bool signIn)
{
    std::shared_ptr<AuthenticateHandler> handler;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        handler = mpHandler;
    }
    if (!handler)
        return;
    std::shared_ptr<GKError> copied = failure ? std::make_shared<GKError>(*failure) : nullptr;
    GameKitHost::runOnMain(
        [this, handler, viewController, copied, signIn] {
            if (signIn) {
                std::lock_guard<std::mutex> lock(mMutex);
                mbAuthenticated = true;
            }
            (*handler)(viewController, copied.get());
            if (signIn)
                postAuthenticationChanged();
        },
        "sign-in answer");
}

void GKLocalPlayer::fetchItemsForIdentityVerificationSignature(OperationQueue& queue, SignatureCompletion completion)
{
    if (!completion)
        return;
    const bool authenticated = isAuthenticated();
    queue.addOperation([completion = std::move(completion), authenticated] {
        const GameKitHost::Settings settings = GameKitHost::settings();
        if (!authenticated) {
            const GKError failure = error(kGKErrorNotAuthenticated, "The local player is not signed in to Game Center.");
            completion({}, {}, {}, 0, &failure);
            return;
        }
        std::vector<uint8_t> salt(kSaltBytes);
        // Milliseconds of the program's wall clock, the unit the verifying
        // side reads.
        const uint64_t timestamp = uint64_t(std::llround(Kiv::Base::wallClockSeconds() * 1000.0));
        std::vector<uint8_t> message(settings.mPlayerId.begin(), settings.mPlayerId.end());
        const std::string& bundle = HostProfile::current().bundleId();
        message.insert(message.end(), bundle.begin(), bundle.end());
        for (int shift = 56; shift >= 0; shift -= 8)
            message.push_back(uint8_t(timestamp >> shift));
        std::vector<uint8_t> signature;
        bool made = !settings.mbSignatureFails && !settings.mKeyPath.empty()
                    && RAND_bytes(salt.data(), int(salt.size())) == 1;
        if (made) {
            message.insert(message.end(), salt.begin(), salt.end());
            made = sign(settings.mKeyPath, message, signature);
        }
        if (!made) {
            const GKError failure = error(3, "The identity-verification signature could not be made.");
            completion({}, {}, {}, 0, &failure);
            return;
        }
        completion(settings.mPublicKeyUrl, signature, salt, timestamp, nullptr);
    });
}

void GKLocalPlayer::loadFriendsAuthorizationStatus(OperationQueue& queue,
                                                   std::function<void(int32_t, const GKError*)> completion)
{
    if (!completion)
        return;
    const bool authenticated = isAuthenticated();
    queue.addOperation([completion = std::move(completion), authenticated] {
        if (!authenticated) {
            const GKError failure = error(kGKErrorNotAuthenticated, "The local player is not signed in to Game Center.");
            completion(0, &failure);
            return;
        }
        completion(GameKitHost::settings().mFriendsAuthorization, nullptr);
    });
}

void GKLocalPlayer::loadFriends(OperationQueue& queue,
                                std::function<void(const std::vector<GKPlayer>&, const GKError*)> completion)
{
    if (!completion)
        return;
    const bool authenticated = isAuthenticated();
    queue.addOperation([completion = std::move(completion), authenticated] {
        const GameKitHost::Settings settings = GameKitHost::settings();
        // Friends come only once the player allowed them (or was never asked).
        if (!authenticated || (settings.mFriendsAuthorization != 0 && settings.mFriendsAuthorization != 3)) {
            const GKError failure = error(kGKErrorNotAuthenticated, "The friends list is not available.");
            completion({}, &failure);
            return;
        }
        std::vector<GKPlayer> friends;
        for (const GameKitHost::FriendSetting& entry : settings.mFriends)
            friends.push_back(GKPlayer{kGamePlayerPrefix + entry.mPlayerId, entry.mPlayerId, entry.mName,
                                       entry.mbPersistent});
        completion(friends, nullptr);
    });
}

void GKLocalPlayer::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbAuthenticated = false;
    mbScreenWaiting = false;
    mpHandler.reset();
}

} // namespace Kiv::Platform
