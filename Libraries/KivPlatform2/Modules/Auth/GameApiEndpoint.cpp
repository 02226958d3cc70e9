#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Strings/Format.h"

namespace Kiv::Platform::Auth {

namespace {

bool startsWith(const Kiv::Base::String& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

Kiv::Base::String gameApiUrl(const Kiv::Base::String& host, int32_t port)
{
    if ((port == 80 && startsWith(host, "http://")) || (port == 443 && startsWith(host, "https://")))
        return host;
    Kiv::Base::String url;
    Kiv::Base::formatString(url, "%s:%d", host.c_str(), int(port));
    return url;
}

Kiv::Base::String gameApiUrl(const PlatformProperty* properties)
{
    Kiv::Base::String host;
    PlatformProperty::getString(properties, "host", host);
    int64_t port = kDefaultGamePort;
    if (!properties || properties->mKind != kPropertyObject || !PlatformProperty::getInt(properties, "port", port))
        port = kDefaultGamePort;
    return gameApiUrl(host, int32_t(port));
}

Kiv::Base::String deviceOsText()
{
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    Kiv::Base::String text;
    Kiv::Base::formatString(text, "%s %d.%d.%d", device.getOsText(), int(device.getOsVersionPart(0)),
                            int(device.getOsVersionPart(1)), int(device.getOsVersionPart(2)));
    return text;
}

void configureGameApi(const PlatformEndpointRef& endpoint, const Kiv::Base::String& url,
                      const Kiv::Base::String& gameId)
{
    endpoint.setString("url", url)
        .setString("game_id", gameId)
        .setInt("raw_json", 1)
        .setString("header:Content-Type", "application/json")
        .setString("header:Accept", "application/json")
        .setString("header:Accept-Encoding", "*")
        .setString("header:X-DeviceOS", deviceOsText())
        .setTimeout(kGameApiTimeoutSeconds);
}

void setGameApiToken(const PlatformEndpointRef& endpoint, const Kiv::Base::String& token)
{
    endpoint.setString("header:Authorization", "Bearer " + token);
}

} // namespace Kiv::Platform::Auth
