#include "KivPlatform2/Modules/AuthCommon/PlayFabLoginStep.h"

#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/AuthCommon/DeviceIdentifier.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Kiv::Platform {

namespace {

Kiv::Base::String textOf(const PlatformProperty* properties, const char* key)
{
    Kiv::Base::String text;
    PlatformProperty::getString(properties, key, text);
    return text;
}

// {"id": ..., "type": ...}, compact, in that order.
Kiv::Base::String entityJson(const PlayFabLoginResult& result)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("id");
    writer.String(result.mEntityId.c_str(), rapidjson::SizeType(result.mEntityId.size()));
    writer.Key("type");
    writer.String(result.mEntityType.c_str(), rapidjson::SizeType(result.mEntityType.size()));
    writer.EndObject();
    return Kiv::Base::String(buffer.GetString(), buffer.GetSize());
}

} // namespace

PlayFabLoginStep::~PlayFabLoginStep() { PlayFab::removeListener(this); }

void PlayFabLoginStep::leave(PlatformProperty*) { PlayFab::removeListener(this); }

void PlayFabLoginStep::onLoginSucceeded(const PlayFabLoginResult& result)
{
    PlatformProperty* properties = this->properties();
    if (!properties)
        return;
    const Kiv::Base::String displayName = result.mpProfile ? result.mpProfile->mDisplayName.str() : Kiv::Base::String();
    PlatformProperty::setString(properties, "provider", "playfab");
    PlatformProperty::setString(properties, "provider_id", result.mPlayFabId);
    PlatformProperty::setString(properties, "provider_token", result.mEntityToken);
    PlatformProperty::setString(properties, "provider_handle", displayName);
    PlatformProperty::setInt64(properties, "provider_last_login", int64_t(result.mLastLoginTime));
    if (AuthSessionInfo* record = sessionInfo()) {
        if (record->mHandle.isEmpty() && result.mpProfile)
            record->mHandle = result.mpProfile->mDisplayName;
        // An expiration that could not be read lowers nothing.
        if (result.mTokenExpiration != 0 &&
            (record->mTokenExpiry == 0 || result.mTokenExpiration < record->mTokenExpiry))
            record->mTokenExpiry = result.mTokenExpiration;
        if (result.mpTitleData)
            record->mTitleData = result.mpTitleData->mValues;
    }
    PlatformProperty::setString(properties, "provider_entity", entityJson(result));
    goToNext();
}

void PlayFabLoginStep::onLoginFailed(const PlatformError& error)
{
    if (!properties())
        return;
    fail(error.mMessage.c_str(), error.mCode.c_str(), error.mErrorCode);
}

void GameCenterIdLoginStep::run(PlatformProperty* properties)
{
    if (!PlayFab::isAvailable()) {
        fail("Service Unavailable", "service_unavailable", -1);
        return;
    }
    PlayFab::addListener(this);
    const Kiv::Base::String playerId = textOf(properties, "custom_id");
    const Kiv::Base::String credentials = textOf(properties, "custom_credentials");
    if (textOf(properties, "device_id").empty())
        PlatformProperty::setString(properties, "device_id", deviceIdentifier());
    PlayFab::login(playerId, credentials, true);
}

} // namespace Kiv::Platform
