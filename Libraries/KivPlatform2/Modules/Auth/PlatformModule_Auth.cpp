#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"

#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/PlatformEndpoint.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace Kiv::Platform {

namespace {

std::atomic<PlatformModule_Auth*> gpAuth{nullptr};

constexpr const char* kEndpoint = "game_api";

// The body of a successful raw reply, when it is an object.
const PlatformProperty* bodyOf(const PlatformReply& reply)
{
    const PlatformProperty* data = PlatformProperty::findMember(static_cast<const PlatformProperty*>(reply.mpRoot), "data");
    return data && data->mKind == kPropertyObject ? data : nullptr;
}

Kiv::Base::String textOf(const PlatformProperty* body, const char* name)
{
    Kiv::Base::String text;
    PlatformProperty::getString(body, name, text);
    return text;
}

} // namespace

namespace Auth {

Listener::~Listener()
{
    if (mpModule)
        mpModule->removeListener(this);
}

bool registerModule()
{
    if (!isUp() || gpAuth.load())
        return false;
    auto* module = new PlatformModule_Auth();
    if (!module->isRegistered()) {
        delete module;
        return false;
    }
    return true;
}

bool isAvailable() { return gpAuth.load() != nullptr; }

void addListener(Listener* listener)
{
    if (PlatformModule_Auth* module = gpAuth.load())
        module->addListener(listener);
}

void removeListener(Listener* listener)
{
    if (PlatformModule_Auth* module = gpAuth.load())
        module->removeListener(listener);
}

void requestStatus()
{
    if (PlatformModule_Auth* module = gpAuth.load())
        module->requestStatus();
}

void startSession(const Kiv::Base::String& deviceId, const Kiv::Base::String& provider,
                  const Kiv::Base::String& providerToken, const Kiv::Base::String& providerUserId)
{
    if (PlatformModule_Auth* module = gpAuth.load())
        module->startSession(deviceId, provider, providerToken, providerUserId);
}

void endSession(const Kiv::Base::String& sessionId)
{
    if (PlatformModule_Auth* module = gpAuth.load())
        module->endSession(sessionId);
}

void deletePlayerData()
{
    if (PlatformModule_Auth* module = gpAuth.load())
        module->deletePlayerData();
}

} // namespace Auth

PlatformModule_Auth::PlatformModule_Auth() : PlatformModule(kName)
{
    gpAuth.store(this);
}

PlatformModule_Auth::~PlatformModule_Auth()
{
    PlatformModule_Auth* self = this;
    gpAuth.compare_exchange_strong(self, nullptr);
    // The listener list clears its listeners' links as it ends, calling
    // nobody: their destructors must not reach a module that is gone.
}

PlatformModule_Auth* PlatformModule_Auth::instance() { return gpAuth.load(); }

void PlatformModule_Auth::addListener(Auth::Listener* listener) { mListeners.add(listener, this); }

void PlatformModule_Auth::removeListener(Auth::Listener* listener) { mListeners.remove(listener); }

uint32_t PlatformModule_Auth::listenerCount() { return mListeners.count(); }

template <class Call>
void PlatformModule_Auth::notify(Call call)
{
    mListeners.notify(call);
}

PlatformRequestHandle PlatformModule_Auth::request(const char* method, const char* path)
{
    PlatformRequestHandle handle = makeRequest(this, path, kEndpoint);
    handle.setString("method", method).setString("data_version", kDataVersion);
    return handle;
}

void PlatformModule_Auth::requestStatus()
{
    request("GET", "/auth/<data_version>/status")
        .onComplete(PlatformDelegate::forReply(
            [this](PlatformReply&) { notify([](Auth::Listener& listener) { listener.onStatus(true); }); }))
        .onError(PlatformDelegate::forReply(
            [this](PlatformReply&) { notify([](Auth::Listener& listener) { listener.onStatus(false); }); }))
        .send();
}

void PlatformModule_Auth::startSession(const Kiv::Base::String& deviceId, const Kiv::Base::String& provider,
                                       const Kiv::Base::String& providerToken,
                                       const Kiv::Base::String& providerUserId)
{
    Kiv::Base::String gameId;
    findEndpoint(kEndpoint).getString("game_id", gameId);
    request("POST", "/auth/<data_version>/session")
        .setString("header:X-Client-Version", std::to_string(kClientDataVersion))
        .setString("deviceID", deviceId)
        .setString("provider", provider)
        .setString("providerToken", providerToken)
        .setString("providerUID", providerUserId)
        .setString("gameID", gameId)
        .onComplete(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformProperty* body = bodyOf(reply);
            if (!body) {
                const PlatformError error = PlatformError::badData(reply);
                notify([&error](Auth::Listener& listener) { listener.onSessionStartFailed(error); });
                return;
            }
            const Kiv::Base::String session = textOf(body, "sessionID");
            const Kiv::Base::String player = textOf(body, "vrelID");
            const Kiv::Base::String token = textOf(body, "token");
            notify([&](Auth::Listener& listener) { listener.onSessionStarted(session, player, token); });
        }))
        .onError(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformError error = PlatformError::fromReply(reply);
            notify([&error](Auth::Listener& listener) { listener.onSessionStartFailed(error); });
        }))
        .send();
}

void PlatformModule_Auth::endSession(const Kiv::Base::String& sessionId)
{
    // An empty id would address the session collection itself.
    if (sessionId.empty())
        return;
    request("DELETE", "/auth/<data_version>/session/<session_id>")
        .setString("session_id", sessionId)
        .onComplete(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformProperty* body = bodyOf(reply);
            if (!body) {
                const PlatformError error = PlatformError::badData(reply);
                notify([&error](Auth::Listener& listener) { listener.onSessionEndFailed(error); });
                return;
            }
            const Kiv::Base::String session = textOf(body, "sessionID");
            notify([&session](Auth::Listener& listener) { listener.onSessionEnded(session); });
        }))
        .onError(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformError error = PlatformError::fromReply(reply);
            notify([&error](Auth::Listener& listener) { listener.onSessionEndFailed(error); });
        }))
        .send();
}

void PlatformModule_Auth::deletePlayerData()
{
    request("DELETE", "/auth/<data_version>/compliance/player")
        .onComplete(PlatformDelegate::forReply(
            [this](PlatformReply&) { notify([](Auth::Listener& listener) { listener.onPlayerDataDeleted(); }); }))
        .onError(PlatformDelegate::forReply([this](PlatformReply& reply) {
            const PlatformError error = PlatformError::fromReply(reply);
            notify([&error](Auth::Listener& listener) { listener.onPlayerDataDeleteFailed(error); });
        }))
        .send();
}

} // namespace Kiv::Platform
