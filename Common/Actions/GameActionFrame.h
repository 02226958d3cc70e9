#pragma once
// What every game action shares: how it holds actors, how apply tells the
// game (events on the game bus, messages to an actor's components), how
// replicate addresses its packet and how fixed text and half fields travel.
//
// An action raises its events with constant keys (the FNV-1a hash of the
// event's full name); a subscriber's handler takes exactly the argument
// types the action publishes.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

// The reference a game action holds to an actor: a weak handle, or a world
// id received from the wire that resolves on first use.
using ActorRef = ActorReference;

} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

using Kiv::Gameplay::ActorRef;

// Whether any bit of the mask is set in the component's world flag word.
bool hasComponentFlags(const Kiv::Gameplay::Component* component, uint64_t mask);

// Publishes the event on the game bus: every subscriber in list order, with
// the subscriber first and then the arguments.
template <class... Args>
inline void raiseGameEvent(uint32_t eventKey, Args... args)
{
    Kiv::Base::gGameEventBus.publish(eventKey, args...);
}

// Message walk depth that reaches every component below an actor.
constexpr uint32_t kWholeSubtree = Kiv::Gameplay::SubtreeDepth::kActorLevels;

// Sends the message to the components below the root (the root excluded),
// depth first in child order, down to `depth` levels (1: the direct
// children). Each component whose type handles the id is called with the
// arguments.
template <class... Args>
void sendActorMessage(Kiv::Gameplay::Component* root, uint32_t depth, uint32_t messageId, Args... args)
{
    Kiv::Gameplay::sendToSubtree(root, Kiv::Gameplay::SubtreeDepth{depth}, messageId, args...);
}

// The 8-byte wire value of a reference: the world id it holds while it has
// not been looked up, else its live actor's world id, else 0.
uint64_t wireActorId(ActorRef& reference);

// Whether the reference names an actor at all (a handle or a non-zero id).
bool isSet(const ActorRef& reference);

// The apply gate of actions that name a recipient: true when the recipient
// is not set or does not resolve, or when its actor carries the local-player
// flag on this machine.
bool recipientAllowsApply(ActorRef& recipient);

// Addressing of replicated packets (every packet starts with its u16 id).
// To every connection of this process.
void sendBroadcast(const uint8_t* packet, uint32_t length, const char* name);
// To the recipient's peer when the recipient resolves (nothing when no peer
// has that actor); to every connection when it is not set or does not
// resolve.
void sendToRecipientElseBroadcast(ActorRef& recipient, const uint8_t* packet, uint32_t length, const char* name);
// To the recipient's peer only; nothing when it does not resolve or has no
// peer.
void sendToRecipientOnly(ActorRef& recipient, const uint8_t* packet, uint32_t length, const char* name);
// Every connection but the excluded peer's; -1 excludes nobody.
void sendExceptPeer(int32_t excludedPeer, const uint8_t* packet, uint32_t length, const char* name);
// A player's request to the server (a claim, a reroll, an activity notice
// and the like): sent to the server by a machine that is not the server.
// The server, a host among them, carries out its own players' requests
// locally and sends nothing: its connections are clients, which do not
// carry requests out.
void sendRequestToServer(const uint8_t* packet, uint32_t length, const char* name);

// Fixed text fields: at most size - 1 characters, NUL-terminated, the rest
// of the field zero; read back up to the first NUL within the field.
void writeTextField(uint8_t* at, uint32_t size, const std::string& text);
std::string readTextField(const uint8_t* at, uint32_t size);

// Half fields: written by truncating the mantissa (never rounded up in
// magnitude; too large gives infinity), read back exactly.
void writeHalfField(uint8_t* at, float value);
float readHalfField(const uint8_t* at);

} // namespace Kiv::Solvane
