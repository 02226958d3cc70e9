#pragma once
// The game's web-service modules, registered by name when made. Their
// requests come with the services they talk to; here they keep what they
// were given and count suspends and resumes.
#include "KivPlatform2/Platform.h"

#include <string>

namespace Kiv::Platform {

class AuthModule : public Module {
public:
    AuthModule() : Module("PlatformModule_Auth") {}
};

class PlayFabModule : public Module {
public:
    PlayFabModule(const char* titleId, const char* text)
        : Module("PlatformModule_PlayFab"), mTitleId(titleId ? titleId : ""), mText(text ? text : "")
    {
    }
    const std::string& titleId() const { return mTitleId; }
    const std::string& text() const { return mText; }

private:
    std::string mTitleId;
    std::string mText;
};

class ZendeskModule : public Module {
public:
    explicit ZendeskModule(const char* ticketLabel)
        : Module("PlatformModule_Zendesk"), mTicketLabel(ticketLabel ? ticketLabel : "")
    {
    }
    const std::string& ticketLabel() const { return mTicketLabel; }

private:
    std::string mTicketLabel;
};

class MultiplayerModule : public Module {
public:
    MultiplayerModule() : Module("PlatformModule_Multiplayer") {}
};

} // namespace Kiv::Platform
