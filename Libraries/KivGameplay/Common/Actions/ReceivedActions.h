#pragma once
// What the client's packet receivers share: the actor a packet names, as an
// unresolved reference holding its world id, and the posting of a rebuilt
// action, applied here once and never sent on.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

#include <cstdint>

namespace Kiv::Gameplay {

class GameplayAction;

// The actor field at `at` (8 bytes holding a 48-bit world id).
inline ActorReference receivedActor(const uint8_t* at) { return ActorReference::fromGuid(Wire::readActor(at)); }

// Posts the action local-only and immediate, marked as coming from the
// connection's peer.
void postReceived(GameplayAction& action, int32_t connectionId);

} // namespace Kiv::Gameplay
