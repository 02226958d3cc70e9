#include "Tools/kivbackend/PlayFab.h"

#include "Tools/kivbackend/TokenText.h"

#include "Tools/kivbackend/GameApiAuth.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

namespace Kiv::Backend {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Sixteen upper-case hex digits of the text's SHA-256: ids that stay the
// same for the same player across runs.
std::string stableId(const std::string& text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 8; ++i) {
        id += kHex[digest[i] >> 4];
        id += kHex[digest[i] & 0xF];
    }
    return id;
}

// Decimal digits only, within 64 bits.
bool readUnsigned(const std::string& text, uint64_t& out)
{
    if (text.empty() || text.size() > 20)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = uint64_t(c - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

void playFabError(Answer& answer, int status, const char* statusText, const char* error, int errorCode,
                  const char* message)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(status);
    writer.Key("status");
    writer.String(statusText);
    writer.Key("error");
    writer.String(error);
    writer.Key("errorCode");
    writer.Int(errorCode);
    writer.Key("errorMessage");
    writer.String(message);
    writer.EndObject();
    answer.mStatus = status;
    answer.mBody.assign(buffer.GetString(), buffer.GetSize());
}

bool textMember(const rapidjson::Value& object, const char* name, std::string& out)
{
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsString())
        return false;
    out.assign(found->value.GetString(), found->value.GetStringLength());
    return true;
}

} // namespace

PlayFabSide::PlayFabSide(FakeBackend& backend, Settings settings, GameApiAuth* auth)
    : mBackend(backend), mSettings(std::move(settings)), mpAuth(auth)
{
    unsigned char secret[32];
    if (RAND_bytes(secret, sizeof secret) != 1) {
        const auto noise = std::chrono::steady_clock::now().time_since_epoch().count();
        mSecret = hmacSha256(std::to_string(noise), "kivbackend-playfab");
    } else {
        mSecret.assign(reinterpret_cast<const char*>(secret), sizeof secret);
    }
    OPENSSL_cleanse(secret, sizeof secret);

    std::ifstream file(mSettings.mPublicKeyFile);
    if (!file) {
        mKeyProblem = "the public key file cannot be read";
    } else {
        std::stringstream text;
        text << file.rdbuf();
        mPublicKeyPem = text.str();
        BIO* bio = BIO_new_mem_buf(mPublicKeyPem.data(), int(mPublicKeyPem.size()));
        EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
        if (!key)
            mKeyProblem = "the public key file holds no PEM public key";
        EVP_PKEY_free(key);
        BIO_free(bio);
    }

    for (const char* name : {"SessionTicket", "EntityToken", "Signature", "Salt"})
        backend.addSecretMember(name);
    backend.addRoute("GET", kKeyRoute, [this](const Exchange&, Answer& answer) {
        answer.mBody = mPublicKeyPem;
        answer.mContentType = "application/x-pem-file";
    });
    backend.addRoute("POST", "/[A-Za-z0-9]+/Client/LoginWithGameCenter", [this](const Exchange& exchange, Answer& answer) {
        login(exchange.mPath.substr(1, exchange.mPath.find('/', 1) - 1), exchange, answer);
    });
    backend.addRoute("POST", "/[A-Za-z0-9]+/MultiplayerServer/ListQosServersForTitle",
                     [this](const Exchange& exchange, Answer& answer) { listQos(exchange, answer); });
    if (mpAuth) {
        mpAuth->setProviderTokenCheck([this](const std::string& token, const std::string& playFabId) {
            return verifyEntityToken(token, playFabId);
        });
    }
}

PlayFabSide::~PlayFabSide()
{
    if (mpAuth)
        mpAuth->setProviderTokenCheck(GameApiAuth::ProviderTokenCheck());
    OPENSSL_cleanse(mSecret.data(), mSecret.size());
}

bool PlayFabSide::isReady(std::string& reason) const
{
    reason = mKeyProblem;
    return mKeyProblem.empty();
}

std::string PlayFabSide::keyUrl() const { return mBackend.httpsUrl(kKeyRoute); }

void PlayFabSide::setDisplayName(const std::string& playerId, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDisplayNames[playerId] = name;
}

int64_t PlayFabSide::now() const
{
    if (mSettings.mClock)
        return mSettings.mClock();
    return int64_t(std::time(nullptr));
}

bool PlayFabSide::verifySignature(const std::string& playerId, const std::string& timestamp, const std::string& salt,
                                  const std::string& signature) const
{
    uint64_t stamp = 0;
    std::string saltBytes, signatureBytes;
    if (!readUnsigned(timestamp, stamp) || !fromBase64(salt, saltBytes, Base64Alphabet::kEither) ||
        !fromBase64(signature, signatureBytes, Base64Alphabet::kEither) ||
        signatureBytes.empty())
        return false;
    std::string payload = playerId + mSettings.mBundleId;
    for (int shift = 56; shift >= 0; shift -= 8)
        payload += char((stamp >> shift) & 0xFF);
    payload += saltBytes;

    BIO* bio = BIO_new_mem_buf(mPublicKeyPem.data(), int(mPublicKeyPem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool good = false;
    if (key && context && EVP_PKEY_base_id(key) == EVP_PKEY_RSA &&
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1) {
        good = EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signatureBytes.data()),
                                signatureBytes.size(), reinterpret_cast<const unsigned char*>(payload.data()),
                                payload.size()) == 1;
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    BIO_free(bio);
    return good;
}

std::string PlayFabSide::makeEntityToken(const std::string& playFabId, int64_t expiry) const
{
    unsigned char nonce[12];
    RAND_bytes(nonce, sizeof nonce);
    const std::string payload = "{\"pid\":\"" + playFabId + "\",\"exp\":" + std::to_string(expiry) + ",\"n\":\"" +
                                base64Url(std::string(reinterpret_cast<char*>(nonce), sizeof nonce)) + "\"}";
    const std::string signedPart = "pfe." + base64Url(payload);
    return signedPart + "." + base64Url(hmacSha256(mSecret, signedPart));
}

bool PlayFabSide::verifyEntityToken(const std::string& token, const std::string& playFabId) const
{
    std::string payload;
    if (token.compare(0, 4, "pfe.") != 0 || !signedPayload(token, mSecret, Base64Alphabet::kEither, payload))
        return false;
    rapidjson::Document document;
    document.Parse(payload.c_str(), payload.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("exp") ||
        !document["exp"].IsInt64())
        return false;
    std::string owner;
    if (!textMember(document, "pid", owner) || (!playFabId.empty() && owner != playFabId))
        return false;
    return now() < document["exp"].GetInt64();
}

void PlayFabSide::login(const std::string& titleId, const Exchange& exchange, Answer& answer)
{
    rapidjson::Document body;
    body.Parse(exchange.mBody.c_str(), exchange.mBody.size());
    std::string title, playerId, keyUrl, salt, signature, timestamp;
    if (body.HasParseError() || !body.IsObject() || !textMember(body, "TitleId", title) ||
        !textMember(body, "PlayerId", playerId) || !textMember(body, "PublicKeyUrl", keyUrl) ||
        !textMember(body, "Salt", salt) || !textMember(body, "Signature", signature) ||
        !textMember(body, "Timestamp", timestamp) || title != titleId || playerId.empty()) {
        playFabError(answer, 400, "BadRequest", "InvalidParams", 1000, "Invalid input parameters");
        return;
    }
    if (keyUrl != mBackend.httpsUrl(kKeyRoute) && keyUrl != mBackend.url(kKeyRoute)) {
        playFabError(answer, 400, "BadRequest", "InvalidGameCenterAuthRequest", 1380,
                     "The public key URL is not Game Center's");
        return;
    }
    uint64_t stamp = 0;
    const int64_t nowMs = now() * 1000;
    const int64_t skewMs = mSettings.mMaxTimestampSkewSeconds * 1000;
    if (!readUnsigned(timestamp, stamp) || stamp > uint64_t(INT64_MAX) || int64_t(stamp) < nowMs - skewMs ||
        int64_t(stamp) > nowMs + skewMs) {
        playFabError(answer, 400, "BadRequest", "ExpiredGameCenterAuthRequest", 1381,
                     "The identity verification timestamp is too old");
        return;
    }
    if (!verifySignature(playerId, timestamp, salt, signature)) {
        playFabError(answer, 401, "Unauthorized", "InvalidGameCenterSignature", 1382,
                     "The identity verification signature does not match");
        return;
    }
    const auto createMember = body.FindMember("CreateAccount");
    const bool create = createMember != body.MemberEnd() && createMember->value.IsBool() && createMember->value.GetBool();

    std::string playFabId, displayName;
    bool newlyCreated = false;
    int64_t lastLogin = now();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto key = std::make_pair(titleId, playerId);
        auto account = mAccounts.find(key);
        if (account == mAccounts.end()) {
            if (!create) {
                playFabError(answer, 400, "BadRequest", "AccountNotFound", 1001, "User not found");
                return;
            }
            account = mAccounts.emplace(key, std::make_pair(stableId(titleId + "/" + playerId), now())).first;
            newlyCreated = true;
        }
        playFabId = account->second.first;
        lastLogin = account->second.second;
        account->second.second = now();
        const auto name = mDisplayNames.find(playerId);
        if (name != mDisplayNames.end())
            displayName = name->second;
    }
    const int64_t expiry = now() + mSettings.mEntityTokenLifetimeSeconds;
    unsigned char ticketBytes[16];
    RAND_bytes(ticketBytes, sizeof ticketBytes);
    const std::string ticket = playFabId + "-" + base64Url(std::string(reinterpret_cast<char*>(ticketBytes), 16));

    rapidjson::Document titleData;
    const bool hasTitleData = !mSettings.mTitleDataJson.empty() &&
                              !titleData.Parse(mSettings.mTitleDataJson.c_str()).HasParseError() &&
                              titleData.IsObject();

    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(200);
    writer.Key("status");
    writer.String("OK");
    writer.Key("data");
    writer.StartObject();
    writer.Key("SessionTicket");
    writer.String(ticket.c_str());
    writer.Key("PlayFabId");
    writer.String(playFabId.c_str());
    writer.Key("NewlyCreated");
    writer.Bool(newlyCreated);
    writer.Key("LastLoginTime");
    writer.String(isoUtc(lastLogin).c_str());
    writer.Key("EntityToken");
    writer.StartObject();
    writer.Key("EntityToken");
    writer.String(makeEntityToken(playFabId, expiry).c_str());
    writer.Key("TokenExpiration");
    writer.String(isoUtc(expiry).c_str());
    writer.Key("Entity");
    writer.StartObject();
    writer.Key("Id");
    writer.String(stableId("entity/" + titleId + "/" + playerId).c_str());
    writer.Key("Type");
    writer.String("title_player_account");
    writer.EndObject();
    writer.EndObject();
    writer.Key("InfoResultPayload");
    writer.StartObject();
    writer.Key("PlayerProfile");
    writer.StartObject();
    writer.Key("PlayerId");
    writer.String(playFabId.c_str());
    writer.Key("TitleId");
    writer.String(titleId.c_str());
    if (!displayName.empty()) {
        writer.Key("DisplayName");
        writer.String(displayName.c_str());
    }
    writer.EndObject();
    if (hasTitleData) {
        writer.Key("TitleData");
        titleData.Accept(writer);
    }
    writer.EndObject();
    writer.EndObject();
    writer.EndObject();
    answer.mBody.assign(buffer.GetString(), buffer.GetSize());
}

void PlayFabSide::listQos(const Exchange& exchange, Answer& answer)
{
    if (!verifyEntityToken(exchange.header("X-EntityToken"), std::string())) {
        playFabError(answer, 401, "Unauthorized", "NotAuthenticated", 1074, "This API method requires an entity token");
        return;
    }
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(200);
    writer.Key("status");
    writer.String("OK");
    writer.Key("data");
    writer.StartObject();
    writer.Key("QosServers");
    writer.StartArray();
    for (const auto& region : mSettings.mQosRegions) {
        writer.StartObject();
        writer.Key("Region");
        writer.String(region.first.c_str());
        writer.Key("ServerUrl");
        writer.String(region.second.c_str());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    answer.mBody.assign(buffer.GetString(), buffer.GetSize());
}

} // namespace Kiv::Backend
