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

// True for a finite amount. Otherwise the packet is to be dropped: an amount
// that is not a number stays in health, attributes and buff counters for
// good. The first drop of each packet name logs a Warning.
bool receivedAmountIsFinite(float amount, const char* packetName);

} // namespace Kiv::Gameplay
