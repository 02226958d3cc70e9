#pragma once
// "json_rest": JSON web APIs. The request's "header:" members become header
// lines (after the endpoint's), placeholders in angle brackets in the path
// are filled from request or endpoint strings, "query:" members become
// query parameters, "method" picks the HTTP method, and what remains is the
// JSON body. Replies are read as JSON: {"code", "returnValue"} envelopes, or
// the whole body under "data" on "raw_json" endpoints.
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformProperty.h"

namespace Kiv::Platform {

class JsonRestConnection : public PlatformConnection {
public:
    JsonRestConnection();
    void send(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint) override;
    void parseReply(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint, char* body,
                    uint32_t length) override;

    // Names never written into a body: "method".
    static const PropertyNameSet& excludedNames();
};

} // namespace Kiv::Platform
