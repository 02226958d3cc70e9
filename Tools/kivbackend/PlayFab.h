#pragma once
// PlayFab's side of the test server on a FakeBackend, under a per-title
// prefix ("/<title id>/"): the login with Game Center credentials, whose
// RSA/SHA-256 signature is checked against the PEM public key the server
// also serves at its key route, and the regions' quality-of-service server
// list. A login answers an HMAC-signed entity token that the session
// service accepts as "providerToken". Failures answer PlayFab's error record
// {"code", "status", "error", "errorCode", "errorMessage"}.
#include "Tools/kivbackend/FakeBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Backend {

class GameApiAuth;

class PlayFabSide {
public:
    static constexpr const char* kKeyRoute = "/gamecenter/public-key";

    struct Settings {
        // The bundle identifier the signature covers.
        std::string mBundleId = "com.example.solvane";
        // The PEM public key file the signatures are checked with.
        std::string mPublicKeyFile;
        // The "TitleData" object text served with each login (empty: none).
        std::string mTitleDataJson;
        // Region name and server URL, in order.
        std::vector<std::pair<std::string, std::string>> mQosRegions;
        // Timestamps (milliseconds) further than this from the clock are stale.
        int64_t mMaxTimestampSkewSeconds = 600;
        int64_t mEntityTokenLifetimeSeconds = 86400;
        // The server's clock (Unix seconds); the system clock when empty.
        std::function<int64_t()> mClock;
    };

    // Adds the routes; with a session service, its session start accepts the
    // entity tokens this side issued.
    PlayFabSide(FakeBackend& backend, Settings settings, GameApiAuth* auth = nullptr);
    ~PlayFabSide();
    PlayFabSide(const PlayFabSide&) = delete;
    PlayFabSide& operator=(const PlayFabSide&) = delete;

    // False (with the reason) when the key file cannot be read as a PEM public
    // key; logins then fail their signature check.
    bool isReady(std::string& reason) const;
    // The key route on the HTTPS listener (after the backend started); logins
    // name it, or the same route on the HTTP listener.
    std::string keyUrl() const;
    // A profile display name for the player's later logins.
    void setDisplayName(const std::string& playerId, const std::string& name);
    // The entity token was issued here, is unchanged and has not expired; its
    // PlayFab id, when it is the given one (empty: any).
    bool verifyEntityToken(const std::string& token, const std::string& playFabId) const;

private:
    int64_t now() const;
    void login(const std::string& titleId, const Exchange& exchange, Answer& answer);
    void listQos(const Exchange& exchange, Answer& answer);
    bool verifySignature(const std::string& playerId, const std::string& timestamp, const std::string& salt,
                         const std::string& signature) const;
    std::string makeEntityToken(const std::string& playFabId, int64_t expiry) const;

    FakeBackend& mBackend;
    Settings mSettings;
    GameApiAuth* mpAuth;
    std::string mSecret;
    std::string mPublicKeyPem;
    std::string mKeyProblem;
    mutable std::mutex mMutex;
    // (title, Game Center player id) -> PlayFab id and last login time.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, int64_t>> mAccounts;
    std::map<std::string, std::string> mDisplayNames;
};

} // namespace Kiv::Backend
