#pragma once
// The game backend's session service on a FakeBackend: status, session
// start and end, the player-data deletion, and the bearer check later
// services reuse. Session tokens are HS256 JWTs signed with a secret made
// at random for each run (never logged); their payload carries "exp" (or,
// when asked, "expireAt" as ISO-8601 UTC).
#include "Tools/kivbackend/FakeBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace Kiv::Backend {

class GameApiAuth {
public:
    struct Settings {
        int64_t mTokenLifetimeSeconds = 3600;
        bool mbExpireAtText = false;
        // Tokens carry no expiry at all (and are accepted without one).
        bool mbWithoutExpiry = false;
        // The server's clock (Unix seconds); the system clock when empty.
        std::function<int64_t()> mClock;
    };

    GameApiAuth(FakeBackend& backend, Settings settings);
    explicit GameApiAuth(FakeBackend& backend) : GameApiAuth(backend, Settings()) {}

    // The game's player id a session start answers for a provider's user: a
    // UUID text, the same for the same user on every run (game servers take
    // only UUIDs as player ids).
    static std::string playerIdFor(const std::string& providerUser);
    // A provider token that session start accepts with provider "playfab"
    // (the test issuer, for tests without the PlayFab side).
    std::string issueProviderToken(const std::string& playerId);
    // Session start also accepts the provider tokens (with the provider user
    // id) this check passes: the PlayFab side's entity tokens. Empty removes it.
    using ProviderTokenCheck = std::function<bool(const std::string& token, const std::string& providerUserId)>;
    void setProviderTokenCheck(ProviderTokenCheck check);
    // True when the request carries "Authorization: Bearer <token>" with a
    // token of this server that has not expired; else the answer is 401
    // {"error": {"message", "code": "unauthorized"}}.
    bool checkBearer(const Exchange& exchange, Answer& answer) const;
    // The player whose session the request's valid bearer names, or empty.
    std::string bearerPlayer(const Exchange& exchange) const;
    // The session token's issue time and lifetime of the last session.
    int64_t lastIssuedAt() const;
    int64_t lifetime() const { return mSettings.mTokenLifetimeSeconds; }

private:
    int64_t now() const;
    std::string makeToken(const std::string& sessionId, int64_t issuedAt) const;
    bool verify(const std::string& token) const;
    // The "sid" of a token whose signature holds, or empty.
    std::string sessionOf(const std::string& token) const;
    void startSession(const Exchange& exchange, Answer& answer);
    void endSession(const Exchange& exchange, Answer& answer);

    Settings mSettings;
    std::string mSecret;
    mutable std::mutex mMutex;
    std::set<std::string> mProviderTokens;
    ProviderTokenCheck mProviderTokenCheck;
    std::map<std::string, std::string> mSessions; // session id -> player id
    uint64_t mNextSession = 1;
    int64_t mLastIssuedAt = 0;
};

} // namespace Kiv::Backend
