#pragma once
// The multiplayer service's reply bodies read into what the module hands
// its listeners. Every reader takes the body object (the reply's "data");
// missing members read as empty texts and a zero port.
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivPlatform2/Modules/TovanMultiplayer/TovanMultiplayerListener.h"
#include "KivPlatform2/PlatformProperty.h"

#include <cstdint>

namespace Kiv::Platform::TovanMultiplayer {

// A game server a session runs on: an allocation's answer, or the game
// session of a ticket that found one. PIN and short external id upper case.
struct ServerAssignment {
    Kiv::Base::String mHost;
    uint32_t mPort = 0;
    Kiv::Base::String mGameSessionId;
    Kiv::Base::String mPin;
    Kiv::Base::String mShortExternalId;
    Kiv::Base::String mExternalId;
};

struct TicketReply {
    Kiv::Base::String mTicketId;
    // "success" with a "gameSession" object: the server in mAssignment.
    bool mbAssigned = false;
    // "success" without one: nothing to report.
    bool mbSuccessWithoutSession = false;
    TicketState mState = TicketState::kOther;
    ServerAssignment mAssignment;
};

// The body object of a successful raw reply, or null.
const PlatformProperty* replyBody(const PlatformReply& reply);

// ASCII letters to upper case; other bytes (UTF-8 included) unchanged.
Kiv::Base::String upperAscii(const Kiv::Base::String& text);
// "queued" 2, "failed" 3, anything else 0.
TicketState ticketStateOf(const Kiv::Base::String& status);

// {"host", "port", "gameSessionId", "gameSessionPin", "shortExternalId", "externalId"}
ServerAssignment readAllocation(const PlatformProperty* body);
// {"id", "status", "gameSession": {"host", "port", "id", "pin", "shortExternalId", "externalId"}}
TicketReply readTicket(const PlatformProperty* body);
// The PIN lookup's game session; cross-play is on when "matchingAttributes"
// is present unless its "xPlayEnabled" says otherwise.
GameSessionInfo readGameSessionInfo(const PlatformProperty* body);
// "lockedResourceIds": decimal texts; an element that is not an unsigned
// decimal fitting 32 bits is skipped.
Kiv::Base::Array<uint32_t> readLockedResources(const PlatformProperty* body);
// "ticketID" of a ticket's creation or deletion.
Kiv::Base::String readTicketId(const PlatformProperty* body);

} // namespace Kiv::Platform::TovanMultiplayer
