/*
 * Turns callbacks from the two service managers and the hub into host trace lines. attach() hands
 * out `this` three times and detach() takes it back in the same order, so the object must stay
 * alive between the two calls. Sign-in, sign-out and data lines read the shared frame counter as
 * they are written; status lines carry no frame.
 */
#include "Client/App/ServicesTrace.h"

#include "Client/App/HostHooks.h"
#include "KivServices/Services.h"

namespace Kiv::Solvane {

void ServicesTrace::attach()
{
    Kiv::Services::serviceGameConnectAddListener(this);
    Kiv::Services::serviceCloudStorageAddListener(this);
    if (Kiv::Services::GameConnectManager* hub = Kiv::Services::serviceGameConnect())
        hub->addStatusService(this);
}

void ServicesTrace::detach()
{
    Kiv::Services::serviceGameConnectRemoveListener(this);
    Kiv::Services::serviceCloudStorageRemoveListener(this);
    if (Kiv::Services::GameConnectManager* hub = Kiv::Services::serviceGameConnect())
        hub->removeStatusService(this);
}

void ServicesTrace::onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                                    const Kiv::Base::String&, const Kiv::Services::GameConnectExtras&)
{
    // The token stays out of the trace, which is why its parameter has no name.
    traceLine("services signed in %s %s frame %llu", playerId.c_str(), displayName.str().c_str(),
              (unsigned long long)mFrames.load());
}

void ServicesTrace::onAuthenticationFailed() { traceLine("services signed out frame %llu", (unsigned long long)mFrames.load()); }

void ServicesTrace::onDataChanged()
{
    traceLine("services data changed frame %llu", (unsigned long long)mFrames.load());
}

void ServicesTrace::onStatus(uint32_t code, const char* text)
{
    // Text may be null, and passing null to %s is undefined.
    if (text)
        traceLine("services status %u %s", unsigned(code), text);
    else
        traceLine("services status %u", unsigned(code));
}

} // namespace Kiv::Solvane
