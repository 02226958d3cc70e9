#pragma once
// "create_client_conn": sets up the "game_api" endpoint from the shared
// "host", "port" and "game_id" and moves on (also when the endpoint could not
// be made); a reset removes it, so requests on "game_api" wait for the step
// to run again.
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"
#include "KivPlatform2/PlatformEndpoint.h"

namespace Kiv::Platform {

class ClientConnStep : public AuthStep {
public:
    const char* name() const override { return "create_client_conn"; }
    void run(PlatformProperty* properties) override;
    void reset() override;

private:
    PlatformEndpointRef mEndpoint;
};

} // namespace Kiv::Platform
