#pragma once
// The PlayFab login steps: PlayFabLoginStep takes the login's result into
// the shared properties and the session record and moves on (or fails the
// flow with PlayFab's error); "AuthenticateWithGameCenterId" logs in with
// the Game Center identity the native sign-in left in "custom_id" and
// "custom_credentials".
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"

namespace Kiv::Platform {

class PlayFabLoginStep : public AuthStep, public PlayFab::Listener {
public:
    ~PlayFabLoginStep() override;
    void leave(PlatformProperty* properties) override;
    void onLoginSucceeded(const PlayFabLoginResult& result) override;
    void onLoginFailed(const PlatformError& error) override;
};

class GameCenterIdLoginStep : public PlayFabLoginStep {
public:
    const char* name() const override { return "AuthenticateWithGameCenterId"; }
    // Without the PlayFab module the flow fails as the service being
    // unavailable, and nothing is sent.
    void run(PlatformProperty* properties) override;
};

} // namespace Kiv::Platform
