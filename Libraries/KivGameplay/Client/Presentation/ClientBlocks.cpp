/*
 * Gives the client block hooks their empty defaults, so a block defines just those it uses, and
 * answers the local-player questions through ActorHelpers. The actor gates test for null first, so
 * the result of a failed lookup can be passed straight in and counts as no.
 */
#include "KivGameplay/Client/Presentation/ClientBlocks.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

void ClientTimelineElement::onCreated(const void*) {}
void ClientTimelineElement::onReset(TimelineContext&) {}
void ClientTimelineElement::onStop(TimelineContext&) {}
void ClientTimelineElement::onEnd(TimelineContext&) {}

void ClientBuffBlock::onExecute(EvalContext&) {}
void ClientBuffBlock::onBegin(EvalContext&) {}
void ClientBuffBlock::onEnd(EvalContext&) {}
void ClientBuffBlock::onRepeat(EvalContext&) {}

namespace ClientGates {

bool localPlayerExists() { return ActorHelpers::localPlayerCount() > 0; }

bool belongsToLocalPlayer(const CActor* actor) { return actor && ActorHelpers::isLocalPlayerActor(actor); }

bool isLocallyControlled(const CActor* actor) { return actor && ActorHelpers::isLocallyControlled(actor); }

// Looks at slot 0 only.
bool isLocalPlayersOwnActor(const CActor* actor) { return actor && ActorHelpers::getLocalPlayerActor(0) == actor; }

} // namespace ClientGates

} // namespace Kiv::Gameplay
