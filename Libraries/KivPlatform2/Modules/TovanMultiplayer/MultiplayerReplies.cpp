/*
 * Turns the property tree of a reply into plain values that the module can pass to its listeners.
 * A caller first takes the body from replyBody and then hands it to the reader that fits the
 * request; the readers pull single members out through the small helpers at the top. No state is
 * kept between calls and no reader reports an error, so the null from replyBody is the one sign of
 * an unusable reply. Codes that people may type or compare, the PIN and the short external id,
 * leave here in upper case.
 */
#include "KivPlatform2/Modules/TovanMultiplayer/MultiplayerReplies.h"

#include "KivPlatform2/Platform.h"

#include <limits>

namespace Kiv::Platform::TovanMultiplayer {

namespace {

Kiv::Base::String textOf(const PlatformProperty* body, const char* name)
{
    Kiv::Base::String text;
    PlatformProperty::getString(body, name, text);
    return text;
}

// An integer member as a port; missing, negative or past 32 bits read as 0.
uint32_t portOf(const PlatformProperty* body)
{
    int64_t value = 0;
    if (!PlatformProperty::getInt(body, "port", value) || value < 0 ||
        value > int64_t(std::numeric_limits<uint32_t>::max()))
        return 0;
    return uint32_t(value);
}

// Null covers both a missing member and one of another kind, so callers need a single test.
const PlatformProperty* objectMember(const PlatformProperty* body, const char* name)
{
    const PlatformProperty* member = PlatformProperty::findMember(body, name);
    return member && member->mKind == kPropertyObject ? member : nullptr;
}

// Writes out only on success. Signs, spaces and the empty text are refused along with other
// non-digits.
bool parseResourceId(const Kiv::Base::String& text, uint32_t& out)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
        // Checked after each digit, so the value before a step is at most 4294967295 and ten times
        // that plus 9 still fits 64 bits. "4294967295" passes; "4294967296" is refused at its last
        // digit.
        if (value > std::numeric_limits<uint32_t>::max())
            return false;
    }
    out = uint32_t(value);
    return true;
}

} // namespace

const PlatformProperty* replyBody(const PlatformReply& reply)
{
    const PlatformProperty* data =
        PlatformProperty::findMember(static_cast<const PlatformProperty*>(reply.mpRoot), "data");
    return data && data->mKind == kPropertyObject ? data : nullptr;
}

Kiv::Base::String upperAscii(const Kiv::Base::String& text)
{
    Kiv::Base::String upper = text;
    // Plain range tests keep the result independent of the locale: "ab-9" becomes "AB-9".
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

TicketState ticketStateOf(const Kiv::Base::String& status)
{
    if (status == "queued")
        return TicketState::kQueued;
    if (status == "failed")
        return TicketState::kFailed;
    return TicketState::kOther;
}

ServerAssignment readAllocation(const PlatformProperty* body)
{
    ServerAssignment server;
    server.mHost = textOf(body, "host");
    server.mPort = portOf(body);
    server.mGameSessionId = textOf(body, "gameSessionId");
    server.mPin = upperAscii(textOf(body, "gameSessionPin"));
    server.mShortExternalId = upperAscii(textOf(body, "shortExternalId"));
    server.mExternalId = textOf(body, "externalId");
    return server;
}

TicketReply readTicket(const PlatformProperty* body)
{
    TicketReply ticket;
    ticket.mTicketId = textOf(body, "id");
    const Kiv::Base::String status = textOf(body, "status");
    // "success" is settled here because ticketStateOf knows only the waiting and failed texts and
    // would turn it into kOther.
    if (status != "success") {
        ticket.mState = ticketStateOf(status);
        return ticket;
    }
    const PlatformProperty* session = objectMember(body, "gameSession");
    if (!session) {
        ticket.mbSuccessWithoutSession = true;
        return ticket;
    }
    ticket.mbAssigned = true;
    ServerAssignment& server = ticket.mAssignment;
    server.mHost = textOf(session, "host");
    server.mPort = portOf(session);
    // Inside a ticket the session's members are named "id" and "pin", not "gameSessionId" and
    // "gameSessionPin" as in an allocation, so readAllocation cannot be reused here.
    server.mGameSessionId = textOf(session, "id");
    server.mPin = upperAscii(textOf(session, "pin"));
    server.mShortExternalId = upperAscii(textOf(session, "shortExternalId"));
    server.mExternalId = textOf(session, "externalId");
    return ticket;
}

GameSessionInfo readGameSessionInfo(const PlatformProperty* body)
{
    GameSessionInfo info;
    info.mId = textOf(body, "id");
    info.mGameId = textOf(body, "gameId");
    info.mGameMode = textOf(body, "gameMode");
    info.mHost = textOf(body, "host");
    info.mPort = portOf(body);
    info.mState = textOf(body, "state");
    info.mShortExternalId = textOf(body, "shortExternalId");
    info.mQueueName = textOf(body, "queueName");
    info.mExternalId = textOf(body, "externalId");
    if (const PlatformProperty* attributes = objectMember(body, "matchingAttributes")) {
        // Set before the read, so that attributes without a usable "xPlayEnabled" leave it on.
        info.mbCrossPlayEnabled = true;
        PlatformProperty::getBool(attributes, "xPlayEnabled", info.mbCrossPlayEnabled);
        info.mProvider = textOf(attributes, "provider");
    }
    info.mShortExternalId = upperAscii(info.mShortExternalId);
    return info;
}

Kiv::Base::Array<uint32_t> readLockedResources(const PlatformProperty* body)
{
    Kiv::Base::Array<uint32_t> ids;
    ids.reserve(8);
    const PlatformProperty* list = PlatformProperty::findMember(body, "lockedResourceIds");
    if (!list || list->mKind != kPropertyArray)
        return ids;
    // Bad elements do not end the walk: "7", "x", "12" gives 7 and 12.
    for (const PlatformProperty* element = list->firstChild(); element; element = element->mpNext) {
        uint32_t id = 0;
        if (element->mKind == kPropertyString && parseResourceId(PlatformProperty::stringOf(element), id))
            ids.add(id);
    }
    return ids;
}

Kiv::Base::String readTicketId(const PlatformProperty* body) { return textOf(body, "ticketID"); }

} // namespace Kiv::Platform::TovanMultiplayer
