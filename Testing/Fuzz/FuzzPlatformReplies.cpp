// Bytes as each reply the authentication, multiplayer and PlayFab modules
// read: the session record's parse, its messaging connection settings and
// its token (as the token text itself, and as a token's payload); every reply
// the multiplayer module hands its listeners, as the reply's body and as a
// failure's text (the listener checks what the module promises of them);
// PlayFab's login result, its QoS server map and its error record (from the
// reply's members and from the bytes as the error text).
#include "FuzzSupport.h"

#include "KivBase/Codec/Base64.h"
#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivPlatform2/Modules/PlayFab/PlayFabLoginResult.h"
#include "KivPlatform2/PlatformProperty.h"

#include <vector>

namespace {

using namespace Kiv::Platform;

PlatformPropertyPool& pool()
{
    static PlatformPropertyPool* sPool = [] {
        auto* made = new PlatformPropertyPool();
        PlatformPropertyPool::install(made);
        return made;
    }();
    return *sPool;
}

bool hasLowerCase(const Kiv::Base::String& text)
{
    for (const char c : text) {
        if (c >= 'a' && c <= 'z')
            return true;
    }
    return false;
}

// Traps on what a reply must never give: a PIN or short external id in
// lower case, a ticket state the module does not produce.
class CheckingListener : public TovanMultiplayerListener {
public:
    void onAllocateSuccess(const Kiv::Base::String&, uint32_t, const Kiv::Base::String&, const Kiv::Base::String& pin,
                           const Kiv::Base::String& shortId, const Kiv::Base::String&) override
    {
        if (hasLowerCase(pin) || hasLowerCase(shortId))
            __builtin_trap();
    }
    void onMatchTicketStatus(const Kiv::Base::String&, TicketState state) override
    {
        if (state != TicketState::kOther && state != TicketState::kQueued && state != TicketState::kFailed)
            __builtin_trap();
    }
    void onGameSessionInfo(const GameSessionInfo& info) override
    {
        if (hasLowerCase(info.mShortExternalId))
            __builtin_trap();
    }
};

PlatformModule_Multiplayer& multiplayer()
{
    // Made without a running platform: unregistered, kept here.
    static PlatformModule_Multiplayer* sModule = [] {
        auto* made = new PlatformModule_Multiplayer();
        made->addListener(new CheckingListener());
        return made;
    }();
    return *sModule;
}

void deliverEveryReply(PlatformReply& reply)
{
    PlatformModule_Multiplayer& module = multiplayer();
    module.deliverAllocation(reply);
    module.deliverTicketCreated(reply);
    module.deliverTicketDeleted(reply);
    module.deliverTicketStatus(reply);
    module.deliverGameSession(reply);
    module.deliverLock(reply);
    module.deliverLockedResources(reply);
}

void feedMultiplayer(const uint8_t* data, size_t size)
{
    // The bytes as a reply's body, and as the same under "gameSession" of a
    // successful ticket.
    const std::string prefix = "{\"id\": \"t\", \"status\": \"success\", \"gameSession\": ";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& body : {bytes, prefix + bytes + "}"}) {
        std::vector<char> text(body.begin(), body.end());
        text.push_back(0);
        PlatformReply reply;
        reply.mpRoot = pool().take();
        PlatformProperty* parsed = pool().take();
        PlatformProperty::parseJson(text.data(), parsed);
        if (!PlatformProperty::attachMember(reply.mpRoot, "data", parsed))
            pool().releaseTree(parsed);
        deliverEveryReply(reply);
        pool().releaseTree(reply.mpRoot);
    }
    // The bytes as a failure's text, with the conflict's code and another.
    std::vector<char> message(data, data + size);
    message.push_back(0);
    for (const int32_t code : {409, 500}) {
        PlatformReply reply;
        reply.mpRoot = pool().take();
        reply.setFailure(kStatusKernel, code, message.data());
        deliverEveryReply(reply);
        pool().releaseTree(reply.mpRoot);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    pool();
    multiplayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    PlatformProperty* root = pool().take();
    PlatformProperty::parseJson(text.data(), root);
    AuthSessionInfo record;
    record.parse(root);
    record.parseConnectionConfigs(root, "multiplayer_clients");
    const PlatformProperty* data0 = PlatformProperty::findMember(static_cast<const PlatformProperty*>(root), "data");
    record.parse(data0);

    PlayFabLoginResult login;
    PlayFab::readLoginResult(root, login);
    PlayFab::readLoginResult(data0, login);
    PlayFab::readQosServers(root);
    PlayFab::readQosServers(data0);
    PlatformReply reply;
    reply.mpRoot = root;
    reply.mErrorCode = 400;
    PlayFab::resultOf(reply);
    PlayFab::errorOf(reply);
    PlatformProperty* described = pool().take();
    PlatformProperty::setString(described, "error_desc", Kiv::Base::String(reinterpret_cast<const char*>(data), size));
    reply.mpRoot = described;
    PlayFab::errorOf(reply);
    pool().releaseTree(described);
    pool().releaseTree(root);

    const Kiv::Base::String bytes(reinterpret_cast<const char*>(data), size);
    record.setToken(bytes);
    Kiv::Base::String payload;
    Kiv::Base::base64EncodeString(payload, data, uint32_t(size));
    record.setToken("h." + payload + ".s");
    record.reset();
    feedMultiplayer(data, size);
    if (record.mTokenExpiry != 0 || !record.mConnectionConfigs.empty())
        __builtin_trap();
    if (pool().freeCount() != pool().allocatedCount())
        __builtin_trap();
    return 0;
}
