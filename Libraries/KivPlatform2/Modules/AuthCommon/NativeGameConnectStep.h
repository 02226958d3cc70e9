#pragma once
// "AuthenticateNativeGameConnect": signs the player in to the device's player
// network through the game connect manager and leaves the identity in the
// shared properties ("custom_id", "custom_credentials", "handle" and one text
// per extra value of the sign-in) for the PlayFab login. Without a manager
// the step moves on at once. "need_auth_token" says whether a sign-in
// without the identity-verification token counts as failed: a bool as it
// is, an integer as non-zero, true when absent.
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"
#include "KivServices/GameConnectListener.h"

namespace Kiv::Platform {

class NativeGameConnectStep : public AuthStep, public Kiv::Services::GameConnectListener {
public:
    NativeGameConnectStep() = default;
    ~NativeGameConnectStep() override;
    const char* name() const override { return "AuthenticateNativeGameConnect"; }
    void run(PlatformProperty* properties) override;
    void leave(PlatformProperty* properties) override;

    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const Kiv::Services::GameConnectExtras& extras) override;
    void onAuthenticationFailed() override;

    // The "need_auth_token" rule over a property tree.
    static bool needAuthToken(const PlatformProperty* properties);
};

} // namespace Kiv::Platform
