// Bytes as each reply the authentication and PlayFab modules read: the
// session record's parse, its messaging connection settings and its token
// (as the token text itself, and as a token's payload); PlayFab's login
// result, its QoS server map and its error record (from the reply's members
// and from the bytes as the error text).
#include "FuzzSupport.h"

#include "KivBase/Codec/Base64.h"
#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    pool();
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
    if (record.mTokenExpiry != 0 || !record.mConnectionConfigs.empty())
        __builtin_trap();
    if (pool().freeCount() != pool().allocatedCount())
        __builtin_trap();
    return 0;
}
