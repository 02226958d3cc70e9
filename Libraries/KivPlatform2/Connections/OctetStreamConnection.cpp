#include "KivPlatform2/Connections/OctetStreamConnection.h"

#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstring>

namespace Kiv::Platform {

void OctetStreamConnection::send(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint)
{
    KernelHttpRequest call;
    call.mRequestId = request.mId;
    endpoint.getString("url", call.mUrl);
    if (call.mUrl.empty()) {
        reply.setFailure(kStatusProtocol, -1, "Couldn't get the URL for the request");
        return;
    }
    call.mTimeoutSeconds = timeoutOf(endpoint);
    const bool hasData = PlatformProperty::getString(request.mpProperties, "data", call.mBody);
    PlatformKernel* target = kernel();
    const bool accepted =
        target && target->startTransfer(hasData ? HttpMethod::Post : HttpMethod::Get, call);
    if (!accepted)
        reply.setFailure(kStatusKernel, -1, "Couldn't send the request");
}

void OctetStreamConnection::parseReply(PlatformReply& reply, PlatformRequest&, PlatformEndpoint&, char* body,
                                       uint32_t length)
{
    if (!body || length == 0 || !reply.mpRoot)
        return;
    if (reply.mpRoot->mKind == kPropertyUnset)
        PlatformProperty::makeObject(reply.mpRoot);
    reply.mpRoot->setName("returnValue");
    const void* zero = std::memchr(body, 0, length);
    const uint32_t textLength = zero ? uint32_t(static_cast<const char*>(zero) - body) : length;
    if (PlatformProperty* member = PlatformProperty::findMember(reply.mpRoot, "response", true))
        PlatformProperty::storeString(member, body, textLength);
}

} // namespace Kiv::Platform
