#include "KivPlatform2/Modules/AuthCommon/ClientConnStep.h"

#include "KivBase/Log/Log.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"

namespace Kiv::Platform {

namespace {

constexpr const char* kEndpoint = "game_api";

} // namespace

void ClientConnStep::run(PlatformProperty* properties)
{
    Kiv::Base::String gameId;
    PlatformProperty::getString(properties, "game_id", gameId);
    mEndpoint = createEndpoint(kEndpoint, "json_rest");
    if (mEndpoint)
        Auth::configureGameApi(mEndpoint, Auth::gameApiUrl(properties), gameId);
    else
        KIV_LOG(Kiv::Base::kLogWarning, "[create_client_conn] No \"json_rest\" connection for \"%s\"", kEndpoint);
    goToNext();
}

void ClientConnStep::reset()
{
    if (!hasEndpoint(kEndpoint))
        return;
    mEndpoint = PlatformEndpointRef();
    removeEndpoint(kEndpoint);
}

} // namespace Kiv::Platform
