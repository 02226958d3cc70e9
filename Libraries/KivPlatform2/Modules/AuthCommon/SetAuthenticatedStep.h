#pragma once
// "SetAuthenticated": placed as the final step, it finishes the flow.
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"

namespace Kiv::Platform {

class SetAuthenticatedStep : public AuthStep {
public:
    const char* name() const override { return "SetAuthenticated"; }
    void run(PlatformProperty*) override
    {
        if (flow())
            flow()->goTo(AuthFlow::kDoneIndex);
    }
};

} // namespace Kiv::Platform
