#include "KivPlatform2/Modules/AuthCommon/NativeGameConnectStep.h"

#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/AuthCommon/DeviceIdentifier.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Services.h"

namespace Kiv::Platform {

NativeGameConnectStep::~NativeGameConnectStep() { Kiv::Services::serviceGameConnectForgetListener(this); }

bool NativeGameConnectStep::needAuthToken(const PlatformProperty* properties)
{
    const PlatformProperty* member = PlatformProperty::findMember(properties, "need_auth_token");
    if (!member)
        return true;
    switch (member->mKind) {
    case kPropertyBool:
        return member->mValue.mBool;
    case kPropertyInt32:
    case kPropertyInt64:
    case kPropertyUInt32: {
        int64_t value = 0;
        PlatformProperty::getInt(properties, "need_auth_token", value);
        return value != 0;
    }
    default:
        // Not a flag: read as absent.
        return true;
    }
}

void NativeGameConnectStep::run(PlatformProperty* properties)
{
    Kiv::Services::GameConnectManager* manager = Kiv::Services::serviceGameConnect();
    if (!manager) {
        goToNext();
        return;
    }
    Kiv::Services::serviceGameConnectAddListener(this);
    manager->authenticate(false, needAuthToken(properties));
}

void NativeGameConnectStep::leave(PlatformProperty*) { Kiv::Services::serviceGameConnectRemoveListener(this); }

void NativeGameConnectStep::onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                                            const Kiv::Base::String& token,
                                            const Kiv::Services::GameConnectExtras& extras)
{
    PlatformProperty* properties = this->properties();
    if (!properties)
        return;
    PlatformProperty::setString(properties, "custom_id", playerId);
    Kiv::Base::String deviceId;
    PlatformProperty::getString(properties, "device_id", deviceId);
    if (deviceId.empty())
        PlatformProperty::setString(properties, "device_id", deviceIdentifier());
    PlatformProperty::setString(properties, "custom_credentials", token);
    for (const auto& extra : extras)
        PlatformProperty::setString(properties, extra.first.c_str(), extra.second);
    if (!displayName.isEmpty()) {
        PlatformProperty::setString(properties, "handle", displayName.str());
        if (AuthSessionInfo* record = sessionInfo())
            record->mHandle = displayName;
    }
    goToNext();
}

void NativeGameConnectStep::onAuthenticationFailed()
{
    if (!properties())
        return;
    fail("Native Auth Failed", "Not Implemented", 10000);
}

} // namespace Kiv::Platform
