#pragma once
// "octet_stream": one opaque body to the endpoint's fixed "url" (POST with
// the request's "data", else GET); the reply body is kept as text.
#include "KivPlatform2/PlatformConnection.h"

namespace Kiv::Platform {

class OctetStreamConnection : public PlatformConnection {
public:
    OctetStreamConnection() : PlatformConnection("octet_stream") {}
    void send(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint) override;
    void parseReply(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint, char* body,
                    uint32_t length) override;
};

} // namespace Kiv::Platform
