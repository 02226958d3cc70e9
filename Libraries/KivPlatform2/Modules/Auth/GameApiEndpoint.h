#pragma once
// The "game_api" endpoint every request of the authentication and
// multiplayer modules travels through: its URL rule and its properties.
#include "KivBase/Strings/String.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformProperty.h"

#include <cstdint>

namespace Kiv::Platform::Auth {

constexpr int32_t kDefaultGamePort = 8000;
constexpr int32_t kGameApiTimeoutSeconds = 30;

// From the flow's "host" and "port" (8000 when missing): the host as it is
// with 80 and "http://" or 443 and "https://", else "host:port".
Kiv::Base::String gameApiUrl(const PlatformProperty* properties);
Kiv::Base::String gameApiUrl(const Kiv::Base::String& host, int32_t port);
// "%s %d.%d.%d": the operating system's name and version.
Kiv::Base::String deviceOsText();
// Fills the endpoint: "url", "game_id", "raw_json", the JSON headers,
// "header:X-DeviceOS" and the 30-second timeout.
void configureGameApi(const PlatformEndpointRef& endpoint, const Kiv::Base::String& url,
                      const Kiv::Base::String& gameId);
// "header:Authorization" = "Bearer <token>".
void setGameApiToken(const PlatformEndpointRef& endpoint, const Kiv::Base::String& token);

} // namespace Kiv::Platform::Auth
