#pragma once
// The game's web-service modules besides authentication and PlayFab,
// registered by name when made. Their requests come with the services they
// talk to; here they keep what they were given.
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"
#include "KivPlatform2/PlatformModule.h"

#include <string>

namespace Kiv::Platform {

// The player-report module lives with its tickets.
using ZendeskModule = PlatformModule_Zendesk;

// The multiplayer module lives with its requests and listeners.
using MultiplayerModule = PlatformModule_Multiplayer;

} // namespace Kiv::Platform
