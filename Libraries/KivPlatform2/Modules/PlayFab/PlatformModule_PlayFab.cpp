#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"

#include "KivBase/Log/Log.h"
#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/PlatformEndpoint.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Kiv::Platform {

namespace {

std::atomic<PlatformModule_PlayFab*> gpPlayFab{nullptr};

std::mutex& patternLock()
{
    static std::mutex sLock;
    return sLock;
}

Kiv::Base::String& pattern()
{
    static Kiv::Base::String sPattern = PlayFab::kDefaultApiUrl;
    return sPattern;
}

// The pattern holds exactly one "%s" and no other '%'.
bool isUsablePattern(const Kiv::Base::String& text)
{
    const size_t at = text.find("%s");
    if (at == Kiv::Base::String::npos)
        return false;
    return std::count(text.begin(), text.end(), '%') == 1;
}

// "CustomTags": the build number and the version text.
PlatformProperty* customTags()
{
    PlatformProperty* tags = takeProperty();
    PlatformProperty::setInt32(tags, "BuildNumber", int32_t(kClientDataVersion));
    PlatformProperty::setString(tags, "BuildVersion", kClientVersionText);
    return tags;
}

// A success without a usable result: no result object, or a 2xx body that
// is not JSON at all (the connection reports that as a protocol failure).
PlatformError invalidData(const PlatformReply& reply)
{
    PlatformError error;
    error.mUrl = reply.stringOf("url");
    error.mMessage = "Invalid response data";
    error.mCode = "bad_data";
    error.mErrorCode = 900;
    return error;
}

bool isMalformedSuccess(const PlatformReply& reply)
{
    int64_t status = 0;
    return reply.mStatus == kStatusProtocol && PlatformProperty::getInt(reply.mpRoot, "http_code", status) &&
           status >= 200 && status <= 299;
}

PlatformError failureOf(const PlatformReply& reply)
{
    return isMalformedSuccess(reply) ? invalidData(reply) : PlayFab::errorOf(reply);
}

// Cuts the next comma-ended field off the credentials; false when no comma
// follows.
bool takeField(const Kiv::Base::String& text, size_t& from, Kiv::Base::String& field)
{
    const size_t comma = text.find(',', from);
    if (comma == Kiv::Base::String::npos)
        return false;
    field = text.substr(from, comma - from);
    from = comma + 1;
    return true;
}

} // namespace

namespace PlayFab {

Listener::~Listener()
{
    if (mpModule)
        mpModule->removeListener(this);
}

bool setApiUrlPattern(const char* text)
{
    std::lock_guard<std::mutex> lock(patternLock());
    if (!text || !text[0]) {
        pattern() = kDefaultApiUrl;
        return true;
    }
    if (!isUsablePattern(text)) {
        KIV_LOG(Kiv::Base::kLogWarning, "[PlayFab] The API address pattern needs one %%s for the title id and no "
                                        "other %%; keeping the current one");
        return false;
    }
    pattern() = text;
    return true;
}

Kiv::Base::String apiUrl(const Kiv::Base::String& titleId)
{
    Kiv::Base::String url;
    {
        std::lock_guard<std::mutex> lock(patternLock());
        url = pattern();
    }
    url.replace(url.find("%s"), 2, titleId);
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

bool registerModule(const Kiv::Base::String& titleId, const Kiv::Base::String& secretKey)
{
    if (!isUp() || gpPlayFab.load())
        return false;
    auto* module = new PlatformModule_PlayFab(titleId, secretKey);
    if (!module->isRegistered()) {
        delete module;
        return false;
    }
    return true;
}

void setTitleId(const Kiv::Base::String& titleId)
{
    if (PlatformModule_PlayFab* module = gpPlayFab.load())
        module->setTitleId(titleId);
}

bool isAvailable() { return gpPlayFab.load() != nullptr; }

void addListener(Listener* listener)
{
    if (PlatformModule_PlayFab* module = gpPlayFab.load())
        module->addListener(listener);
}

void removeListener(Listener* listener)
{
    if (PlatformModule_PlayFab* module = gpPlayFab.load())
        module->removeListener(listener);
}

void login(const Kiv::Base::String& playerId, const Kiv::Base::String& credentials, bool createAccount)
{
    if (PlatformModule_PlayFab* module = gpPlayFab.load())
        module->login(playerId, credentials, createAccount);
}

void listQosServers()
{
    if (PlatformModule_PlayFab* module = gpPlayFab.load())
        module->listQosServers();
}

} // namespace PlayFab

PlatformModule_PlayFab::PlatformModule_PlayFab(const Kiv::Base::String& titleId, const Kiv::Base::String& secretKey)
    : PlatformModule(kName), mTitleId(titleId), mBaseUrl(PlayFab::apiUrl(titleId)), mSecretKey(secretKey)
{
    gpPlayFab.store(this);
    recreateEndpoint();
}

PlatformModule_PlayFab::~PlatformModule_PlayFab()
{
    PlatformModule_PlayFab* self = this;
    gpPlayFab.compare_exchange_strong(self, nullptr);
    // The listener list clears its listeners' links as it ends, calling
    // nobody: their destructors must not reach a module that is gone.
}

PlatformModule_PlayFab* PlatformModule_PlayFab::instance() { return gpPlayFab.load(); }

void PlatformModule_PlayFab::addListener(PlayFab::Listener* listener) { mListeners.add(listener, this); }

void PlatformModule_PlayFab::removeListener(PlayFab::Listener* listener) { mListeners.remove(listener); }

uint32_t PlatformModule_PlayFab::listenerCount() { return mListeners.count(); }

template <class Call>
void PlatformModule_PlayFab::notify(Call call)
{
    mListeners.notify(call);
}

void PlatformModule_PlayFab::recreateEndpoint()
{
    while (removeEndpoint(kEndpoint)) {
    }
    PlatformEndpointRef endpoint = createEndpoint(kEndpoint, "json_rest");
    if (!endpoint) {
        KIV_LOG(Kiv::Base::kLogWarning, "[PlayFab] No \"json_rest\" connection for the \"%s\" endpoint", kEndpoint);
        return;
    }
    endpoint.setString("url", mBaseUrl)
        .setInt("raw_json", 1)
        .setString("header:Content-Type", "application/json")
        .setString("header:Accept", "application/json")
        .setString("header:Accept-Encoding", "*");
    if (!mSecretKey.empty())
        endpoint.setString("header:X-SecretKey", mSecretKey);
}

void PlatformModule_PlayFab::setTitleId(const Kiv::Base::String& titleId)
{
    if (titleId == mTitleId)
        return;
    mTitleId = titleId;
    mSecretKey.clear();
    mBaseUrl = PlayFab::apiUrl(titleId);
    recreateEndpoint();
}

PlatformRequestHandle PlatformModule_PlayFab::request(const char* path)
{
    PlatformRequestHandle handle = makeRequest(this, path, kEndpoint);
    handle.setString("method", "POST");
    return handle;
}

void PlatformModule_PlayFab::login(const Kiv::Base::String& playerId, const Kiv::Base::String& credentials,
                                   bool createAccount)
{
    Kiv::Base::String fields[4];
    size_t from = 0;
    bool complete = !playerId.empty();
    for (Kiv::Base::String& field : fields)
        complete = complete && takeField(credentials, from, field) && !field.empty();
    if (!complete) {
        PlatformError error;
        error.mMessage = "Auth Token missing or invalid";
        error.mCode = "unknown_error";
        error.mErrorCode = 1039;
        notify([&error](PlayFab::Listener& listener) { listener.onLoginFailed(error); });
        return;
    }
    PlatformProperty* parameters = takeProperty();
    PlatformProperty::setBool(parameters, "GetPlayerProfile", true);
    PlatformProperty::setBool(parameters, "GetTitleData", true);
    request("Client/LoginWithGameCenter")
        .setString("TitleId", mTitleId)
        .setBool("CreateAccount", createAccount)
        .setString("PlayerId", playerId)
        .setString("PublicKeyUrl", fields[0])
        .setString("Salt", fields[2])
        .setString("Signature", fields[1])
        .setString("Timestamp", fields[3])
        .attachProperty("InfoRequestParameters", parameters)
        .attachProperty("CustomTags", customTags())
        .onComplete(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformProperty* result = PlayFab::resultOf(reply);
            if (!result) {
                const PlatformError error = invalidData(reply);
                notify([&error](PlayFab::Listener& listener) { listener.onLoginFailed(error); });
                return;
            }
            PlayFabLoginResult login;
            PlayFab::readLoginResult(result, login);
            PlatformEndpointRef endpoint = findEndpoint(kEndpoint);
            endpoint.setString("header:X-Authorization", login.mSessionTicket)
                .setString("header:X-EntityToken", login.mEntityToken);
            notify([&login](PlayFab::Listener& listener) { listener.onLoginSucceeded(login); });
        }))
        .onError(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformError error = failureOf(reply);
            notify([&error](PlayFab::Listener& listener) { listener.onLoginFailed(error); });
        }))
        .send();
}

void PlatformModule_PlayFab::listQosServers()
{
    request("MultiplayerServer/ListQosServersForTitle")
        .attachProperty("CustomTags", customTags())
        .setBool("IncludeAllRegions", false)
        .onComplete(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformProperty* result = PlayFab::resultOf(reply);
            if (!result) {
                const PlatformError error = invalidData(reply);
                notify([&error](PlayFab::Listener& listener) { listener.onQosServersFailed(error); });
                return;
            }
            const PlayFabQosServers servers = PlayFab::readQosServers(result);
            notify([&servers](PlayFab::Listener& listener) { listener.onQosServers(servers); });
        }))
        .onError(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformError error = failureOf(reply);
            notify([&error](PlayFab::Listener& listener) { listener.onQosServersFailed(error); });
        }))
        .send();
}

} // namespace Kiv::Platform
