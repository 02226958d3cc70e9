#pragma once
// The game's web-service modules besides authentication and PlayFab,
// registered by name when made. Their requests come with the services they
// talk to; here they keep what they were given.
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivPlatform2/PlatformModule.h"

#include <string>

namespace Kiv::Platform {

class ZendeskModule : public PlatformModule {
public:
    explicit ZendeskModule(const char* ticketLabel)
        : PlatformModule("PlatformModule_Zendesk"), mTicketLabel(ticketLabel ? ticketLabel : "")
    {
    }
    const std::string& ticketLabel() const { return mTicketLabel; }

private:
    std::string mTicketLabel;
};

// The multiplayer module lives with its requests and listeners.
using MultiplayerModule = PlatformModule_Multiplayer;

} // namespace Kiv::Platform
