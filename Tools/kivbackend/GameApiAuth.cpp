#include "Tools/kivbackend/GameApiAuth.h"

#include "Tools/kivbackend/TokenText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ctime>

namespace Kiv::Backend {

namespace {

void unauthorized(Answer& answer)
{
    answer.mStatus = 401;
    answer.mBody = R"({"error": {"message": "the session token is missing, invalid or expired", "code": "unauthorized"}})";
}

std::string member(const rapidjson::Document& document, const char* name, bool& present)
{
    const auto found = document.FindMember(name);
    present = found != document.MemberEnd() && found->value.IsString();
    return present ? std::string(found->value.GetString(), found->value.GetStringLength()) : std::string();
}

} // namespace

std::string GameApiAuth::playerIdFor(const std::string& providerUser)
{
    const std::string digest = hmacSha256("kivbackend player", providerUser);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < 16 && i < digest.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        const unsigned char byte = static_cast<unsigned char>(digest[i]);
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

GameApiAuth::GameApiAuth(FakeBackend& backend, Settings settings) : mSettings(std::move(settings))
{
    unsigned char secret[32];
    if (RAND_bytes(secret, sizeof secret) != 1) {
        // Without the system's generator the server still must not sign
        // with a guessable key: take the clock's noise through a digest.
        const auto noise = std::chrono::steady_clock::now().time_since_epoch().count();
        mSecret = hmacSha256(std::to_string(noise), "kivbackend");
    } else {
        mSecret.assign(reinterpret_cast<const char*>(secret), sizeof secret);
    }
    OPENSSL_cleanse(secret, sizeof secret);

    backend.addRoute("GET", "/auth/0/status", [](const Exchange&, Answer& answer) { answer.mBody = R"({"status": "ok"})"; });
    backend.addRoute("POST", "/auth/0/session",
                     [this](const Exchange& exchange, Answer& answer) { startSession(exchange, answer); });
    backend.addRoute("DELETE", "/auth/0/session/[^/]+",
                     [this](const Exchange& exchange, Answer& answer) { endSession(exchange, answer); });
    backend.addRoute("DELETE", "/auth/0/compliance/player", [this](const Exchange& exchange, Answer& answer) {
        if (checkBearer(exchange, answer))
            answer.mBody = "{}";
    });
}

int64_t GameApiAuth::now() const
{
    if (mSettings.mClock)
        return mSettings.mClock();
    return int64_t(std::time(nullptr));
}

std::string GameApiAuth::issueProviderToken(const std::string& playerId)
{
    unsigned char nonce[12];
    RAND_bytes(nonce, sizeof nonce);
    const std::string token = "pf." + base64Url(playerId) + "." + base64Url(std::string(reinterpret_cast<char*>(nonce), sizeof nonce));
    std::lock_guard<std::mutex> lock(mMutex);
    mProviderTokens.insert(token);
    return token;
}

void GameApiAuth::setProviderTokenCheck(ProviderTokenCheck check)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mProviderTokenCheck = std::move(check);
}

int64_t GameApiAuth::lastIssuedAt() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastIssuedAt;
}

std::string GameApiAuth::makeToken(const std::string& sessionId, int64_t issuedAt) const
{
    const std::string header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    std::string payload = "{\"sid\":\"" + sessionId + "\",\"iat\":" + std::to_string(issuedAt);
    const int64_t expiry = issuedAt + mSettings.mTokenLifetimeSeconds;
    if (mSettings.mbWithoutExpiry)
        payload += "}";
    else if (mSettings.mbExpireAtText)
        payload += ",\"expireAt\":\"" + isoUtc(expiry) + "\"}";
    else
        payload += ",\"exp\":" + std::to_string(expiry) + "}";
    const std::string signedPart = header + "." + base64Url(payload);
    return signedPart + "." + base64Url(hmacSha256(mSecret, signedPart));
}

bool GameApiAuth::verify(const std::string& token) const
{
    std::string payload;
    if (!signedPayload(token, mSecret, Base64Alphabet::kUrlOnly, payload))
        return false;
    rapidjson::Document document;
    document.Parse(payload.c_str(), payload.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    int64_t expiry = 0;
    if (document.HasMember("exp") && document["exp"].IsInt64()) {
        expiry = document["exp"].GetInt64();
    } else if (document.HasMember("expireAt") && document["expireAt"].IsString()) {
        std::tm fields{};
        if (!strptime(document["expireAt"].GetString(), "%Y-%m-%dT%H:%M:%SZ", &fields))
            return false;
        expiry = int64_t(timegm(&fields));
    } else {
        return mSettings.mbWithoutExpiry;
    }
    return now() < expiry;
}

bool GameApiAuth::checkBearer(const Exchange& exchange, Answer& answer) const
{
    const std::string header = exchange.header("Authorization");
    const std::string prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0 || !verify(header.substr(prefix.size()))) {
        unauthorized(answer);
        return false;
    }
    return true;
}

std::string GameApiAuth::sessionOf(const std::string& token) const
{
    std::string payload;
    if (!verify(token) || !signedPayload(token, mSecret, Base64Alphabet::kUrlOnly, payload))
        return {};
    rapidjson::Document document;
    document.Parse(payload.c_str(), payload.size());
    bool present = false;
    return document.IsObject() ? member(document, "sid", present) : std::string();
}

std::string GameApiAuth::bearerPlayer(const Exchange& exchange) const
{
    const std::string header = exchange.header("Authorization");
    const std::string prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0)
        return {};
    const std::string session = sessionOf(header.substr(prefix.size()));
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mSessions.find(session);
    return found == mSessions.end() ? std::string() : found->second;
}

void GameApiAuth::startSession(const Exchange& exchange, Answer& answer)
{
    rapidjson::Document document;
    document.Parse(exchange.mBody.c_str(), exchange.mBody.size());
    bool hasDevice = false, hasProvider = false, hasToken = false, hasUid = false, hasGame = false;
    if (!document.HasParseError() && document.IsObject()) {
        member(document, "deviceID", hasDevice);
        const std::string provider = member(document, "provider", hasProvider);
        const std::string token = member(document, "providerToken", hasToken);
        const std::string uid = member(document, "providerUID", hasUid);
        member(document, "gameID", hasGame);
        if (hasDevice && hasProvider && hasToken && hasUid && hasGame) {
            std::lock_guard<std::mutex> lock(mMutex);
            const bool known =
                mProviderTokens.count(token) != 0 || (mProviderTokenCheck && mProviderTokenCheck(token, uid));
            if (provider != "playfab" || !known) {
                unauthorized(answer);
                return;
            }
            const std::string sessionId = "s-" + std::to_string(mNextSession++);
            mSessions[sessionId] = uid;
            mLastIssuedAt = now();
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key("token");
            writer.String(makeToken(sessionId, mLastIssuedAt).c_str());
            writer.Key("sessionID");
            writer.String(sessionId.c_str());
            writer.Key("vrelID");
            writer.String(playerIdFor(uid).c_str());
            writer.EndObject();
            answer.mBody.assign(buffer.GetString(), buffer.GetSize());
            return;
        }
    }
    answer.mStatus = 400;
    answer.mBody = R"({"error": {"message": "the session request lacks a member", "code": "bad_request"}})";
}

void GameApiAuth::endSession(const Exchange& exchange, Answer& answer)
{
    if (!checkBearer(exchange, answer))
        return;
    const std::string sessionId = exchange.mPath.substr(std::string("/auth/0/session/").size());
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mSessions.erase(sessionId)) {
        answer.mStatus = 404;
        answer.mBody = R"({"error": {"message": "no such session", "code": "not_found"}})";
        return;
    }
    answer.mBody = "{\"sessionID\":\"" + sessionId + "\"}";
}

} // namespace Kiv::Backend
