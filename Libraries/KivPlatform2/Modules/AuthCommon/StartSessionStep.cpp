#include "KivPlatform2/Modules/AuthCommon/StartSessionStep.h"

#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/PlatformEndpoint.h"

namespace Kiv::Platform {

namespace {

Kiv::Base::String textOf(const PlatformProperty* properties, const char* key)
{
    Kiv::Base::String text;
    PlatformProperty::getString(properties, key, text);
    return text;
}

} // namespace

StartSessionStep::~StartSessionStep() { Auth::removeListener(this); }

void StartSessionStep::run(PlatformProperty*)
{
    if (!Auth::isAvailable()) {
        fail("Service Unavailable", "service_unavailable", -1);
        return;
    }
    Auth::addListener(this);
    Auth::requestStatus();
}

void StartSessionStep::leave(PlatformProperty*) { Auth::removeListener(this); }

void StartSessionStep::onStatus(bool available)
{
    const PlatformProperty* properties = this->properties();
    if (!properties)
        return;
    if (!available) {
        fail("Service Unavailable", "service_unavailable", -1);
        return;
    }
    Auth::startSession(textOf(properties, "device_id"), textOf(properties, "provider"),
                       textOf(properties, "provider_token"), textOf(properties, "provider_id"));
}

void StartSessionStep::onSessionStarted(const Kiv::Base::String& sessionId, const Kiv::Base::String& playerId,
                                        const Kiv::Base::String& token)
{
    PlatformProperty* properties = this->properties();
    if (!properties)
        return;
    if (AuthSessionInfo* record = sessionInfo()) {
        record->mSessionId = sessionId;
        record->mPlayerId = playerId;
        record->setToken(token);
    }
    PlatformProperty::setString(properties, "session_id", sessionId);
    PlatformProperty::setString(properties, "player_id", playerId);
    PlatformProperty::setString(properties, "session_token", token);
    Auth::setGameApiToken(findEndpoint("game_api"), token);
    goToNext();
}

void StartSessionStep::onSessionStartFailed(const PlatformError& error)
{
    if (!properties())
        return;
    fail(error.mMessage.c_str(), error.mCode.c_str(), error.mErrorCode);
}

} // namespace Kiv::Platform
