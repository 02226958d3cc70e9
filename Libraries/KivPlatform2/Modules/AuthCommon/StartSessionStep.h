#pragma once
// "StartSessionWithPlatform": asks the backend for its status and, when it
// is available, starts a session with the PlayFab identity the login left in
// the shared properties; the session's token becomes the "game_api" bearer.
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"

namespace Kiv::Platform {

class StartSessionStep : public AuthStep, public Auth::Listener {
public:
    ~StartSessionStep() override;
    const char* name() const override { return "StartSessionWithPlatform"; }
    // Without the authentication module the flow fails as the service being
    // unavailable, and nothing is sent.
    void run(PlatformProperty* properties) override;
    void leave(PlatformProperty* properties) override;

    void onStatus(bool available) override;
    void onSessionStarted(const Kiv::Base::String& sessionId, const Kiv::Base::String& playerId,
                          const Kiv::Base::String& token) override;
    void onSessionStartFailed(const PlatformError& error) override;
};

} // namespace Kiv::Platform
