#pragma once
// The receivers of the script-variable packets of the five scopes (ability,
// actor, buff, level, team) for the integer, 64-bit, float and hashed-string
// values. Each rebuilds its action (actors as GUID references) and posts it
// local-only and immediate, so the peer applies the change, tells its own
// listeners when its table changed, and sends nothing. The two- and
// three-float packets have no receiver: the router drops them.
// The router has checked each packet's length against its size.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

// Registers the twenty receivers (world role) with their sizes.
void registerScriptVariablePacketReceivers(PacketRouter& router);

} // namespace Kiv::Gameplay
