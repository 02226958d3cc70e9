#include "KivPlatform2/Connections/JsonRestConnection.h"

#include "KivBase/Codec/UrlEscape.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstring>

namespace Kiv::Platform {

namespace {

constexpr const char* kRefused = "Kernel didn't accept reqest";

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Removes the request's members whose names begin with the prefix, handing
// each (name without the prefix, string value) to the visitor in order.
template <class Visit>
void takePrefixed(PlatformProperty* root, const char* prefix, Visit visit)
{
    if (!root || !root->isContainer())
        return;
    const size_t skip = std::strlen(prefix);
    PlatformProperty** link = &root->mValue.mpFirst;
    while (*link) {
        PlatformProperty* member = *link;
        if (startsWith(member->mName, prefix)) {
            visit(Kiv::Base::String(member->mName + skip), PlatformProperty::stringOf(member));
            *link = member->mpNext;
            member->mpNext = nullptr;
            releaseProperty(member);
        } else {
            link = &member->mpNext;
        }
    }
}

void fillPlaceholders(Kiv::Base::String& url, PlatformProperty* request, PlatformEndpoint& endpoint)
{
    size_t from = 0;
    for (;;) {
        const size_t open = url.find('<', from);
        if (open == Kiv::Base::String::npos)
            return;
        const size_t close = url.find('>', open + 1);
        if (close == Kiv::Base::String::npos)
            return; // an unclosed "<" leaves the rest as it is
        const Kiv::Base::String name = url.substr(open + 1, close - open - 1);
        Kiv::Base::String value;
        bool found = PlatformProperty::getString(request, name.c_str(), value);
        if (found)
            PlatformProperty::removeMember(request, name.c_str());
        else
            found = endpoint.getString(name.c_str(), value);
        if (!found) {
            from = close + 1;
            continue;
        }
        url.replace(open, close - open + 1, Kiv::Base::urlEscape(value));
        from = open;
    }
}

} // namespace

JsonRestConnection::JsonRestConnection() : PlatformConnection("json_rest") { excludedNames(); }

const PropertyNameSet& JsonRestConnection::excludedNames()
{
    static const PropertyNameSet sNames{PlatformProperty::hashName("method")};
    return sNames;
}

void JsonRestConnection::send(PlatformReply& reply, PlatformRequest& request, PlatformEndpoint& endpoint)
{
    KernelHttpRequest call;
    call.mRequestId = request.mId;
    call.mTimeoutSeconds = timeoutOf(endpoint);

    endpoint.headerLines(call.mHeaderLines);
    takePrefixed(request.mpProperties, "header:", [&call](const Kiv::Base::String& name, const Kiv::Base::String& value) {
        call.mHeaderLines.push_back(name + ": " + value);
    });

    if (request.mPath.find("://") != Kiv::Base::String::npos) {
        call.mUrl = request.mPath;
    } else {
        endpoint.getString("url", call.mUrl);
        if (!call.mUrl.empty() && call.mUrl.back() == '/' && !request.mPath.empty() && request.mPath.front() == '/')
            call.mUrl += request.mPath.substr(1);
        else
            call.mUrl += request.mPath;
    }
    bool hasQuery = call.mUrl.find('?') != Kiv::Base::String::npos;
    fillPlaceholders(call.mUrl, request.mpProperties, endpoint);
    takePrefixed(request.mpProperties, "query:", [&](const Kiv::Base::String& name, const Kiv::Base::String& value) {
        call.mUrl += hasQuery ? '&' : '?';
        hasQuery = true;
        call.mUrl += Kiv::Base::urlEscape(name) + "=" + Kiv::Base::urlEscape(value);
    });

    Kiv::Base::String method;
    const bool hasMethod = PlatformProperty::getString(request.mpProperties, "method", method);
    if (request.mpProperties && request.mpProperties->firstChild()) {
        call.mBody = PlatformProperty::objectJson(request.mpProperties, &excludedNames());
        if (call.mBody == "{}")
            call.mBody.clear();
    }
    if (!hasMethod)
        method = call.mBody.empty() ? "GET" : "POST";

    bool accepted = false;
    PlatformKernel* target = kernel();
    if (target) {
        if (method == "GET") {
            call.mBody.clear();
            accepted = target->startTransfer(HttpMethod::Get, call);
        } else if (method == "PUT") {
            accepted = target->startTransfer(HttpMethod::Put, call);
        } else if (method == "POST") {
            accepted = target->startTransfer(HttpMethod::Post, call);
        } else if (method == "DELETE") {
            call.mBody.clear();
            accepted = target->startTransfer(HttpMethod::Delete, call);
        }
    }
    if (!accepted)
        reply.setFailure(kStatusKernel, -1, kRefused);
}

void JsonRestConnection::parseReply(PlatformReply& reply, PlatformRequest&, PlatformEndpoint& endpoint, char* body,
                                    uint32_t length)
{
    if (!body || length == 0)
        return;
    PlatformProperty* parsed = takeProperty();
    if (!parsed)
        return;
    if (!PlatformProperty::parseJson(body, parsed))
        reply.setFailure(kStatusProtocol, -1, "malformed json response");
    int64_t raw = 0;
    endpoint.getInt("raw_json", raw);
    if (raw != 0) {
        if (!PlatformProperty::attachMember(reply.mpRoot, "data", parsed))
            releaseProperty(parsed);
        return;
    }
    if (const PlatformProperty* code = PlatformProperty::findMember(static_cast<const PlatformProperty*>(parsed), "code")) {
        int64_t value = 0;
        const bool isInteger = code->mKind == kPropertyInt32 || code->mKind == kPropertyInt64 ||
                               code->mKind == kPropertyUInt32;
        if (!isInteger || !PlatformProperty::intOf(code, value)) {
            reply.setFailure(kStatusProtocol, -1);
        } else if (int32_t(value) != 0) {
            reply.setFailure(kStatusProtocol, int32_t(value));
        } else if (PlatformProperty* returned = PlatformProperty::detachMember(parsed, "returnValue")) {
            if (returned->mKind == kPropertyObject) {
                PlatformProperty* member = returned->mValue.mpFirst;
                returned->mValue.mpFirst = nullptr;
                while (member) {
                    PlatformProperty* next = member->mpNext;
                    member->mpNext = nullptr;
                    char name[PlatformProperty::kNameSize];
                    std::memcpy(name, member->mName, sizeof name);
                    const uint32_t hash = member->mHash;
                    if (PlatformProperty::attachMember(reply.mpRoot, name, member))
                        member->mHash = hash; // the full name's hash, not the cut one's
                    else
                        releaseProperty(member);
                    member = next;
                }
                releaseProperty(returned);
            } else if (!PlatformProperty::attachMember(reply.mpRoot, "returnValue", returned)) {
                releaseProperty(returned);
            }
        }
    }
    releaseProperty(parsed);
}

} // namespace Kiv::Platform
