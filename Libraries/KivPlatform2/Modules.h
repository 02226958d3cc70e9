#pragma once
// The game's web-service modules besides authentication and PlayFab,
// registered by name when made. Their requests come with the services they
// talk to; here they keep what they were given.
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

class MultiplayerModule : public PlatformModule {
public:
    MultiplayerModule() : PlatformModule("PlatformModule_Multiplayer") {}
};

} // namespace Kiv::Platform
