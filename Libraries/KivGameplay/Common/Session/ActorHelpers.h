#pragma once
// Services about actors shared by building blocks, level logic and game
// code: collecting the actors that pass a query, the local players' table,
// the lookups of an actor's buff set and attributes. Frame thread only, except
// collectActorsMatching, which a component phase's worker may run too.
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

class ActorQuery;
class ActorQuerySorter;
class CBuffSet;
class CActor;
class Component;

// Offers every live CActor (not waiting for destruction), in pool slot
// order, to the query. Without a sorter the first `maximum` matches are
// written; with one every match is kept, the sorter chain runs, and the
// first `maximum` of its result are written. Answers the number written.
uint32_t collectActorsMatching(const ActorQuery& filter, CActor** out, uint32_t maximum, ActorQuerySorter* arranger);

// The first CActor whose GUID (its 48-bit world id) is `guid`; null for 0
// or an unknown GUID.
CActor* findActorByGuid(uint64_t guid);
// The actor's CBuffSet child, or null.
CBuffSet* findBuffSet(Component* actor);
// The float attribute of the actor's CAttributeSet child as (value, minimum,
// maximum); zeros without an attribute set or attribute.
Kiv::Math::Vector3 getAttributeVector(Component* actor, uint32_t attribute);

namespace ActorHelpers {

// The local players of this device: four slots, slot 0 first. A slot holds
// its actor by weak handle, a team for while it has no actor, the player's
// UUID and id, and the input player it serves (0 to 7, 254 any, 255 none).
// Frame thread only.
constexpr uint32_t kLocalPlayerSlots = 4;
constexpr uint8_t kNoPlayerIndex = 255;
constexpr uint8_t kAnyPlayerIndex = 254;
// Player index 128 names slot 0.
constexpr uint8_t kFirstSlotPlayerIndex = 128;
constexpr uint8_t kNoSlot = 255;
constexpr uint8_t kNoTeam = 255;
// The word kept ahead of the table while it is initialised.
constexpr uint32_t kLocalPlayerTableGuard = 0xc9e2562e;

// Stores the actor's handle (empty for null) and the player index (255: the
// slot number itself) in the slot, then publishes
// "gameEvent_onLocalPlayerSet" on the game bus with the actor. Slots 4 and
// up are logged and ignored.
void setLocalPlayerActor(CActor* actor, uint32_t slot, uint8_t playerIndex);
void setLocalPlayerTeam(uint32_t slot, uint8_t team);
// The UUID is kept up to 63 bytes.
void setLocalPlayerUuid(uint32_t slot, const char* uuid);
void setLocalPlayerId(uint32_t slot, uint32_t playerId);
// A copy of the slot's UUID; empty for a slot out of range.
std::string getLocalPlayerUuid(uint32_t slot);
uint32_t getLocalPlayerId(uint32_t slot);
// Every slot cleared: empty handle, team 255, empty UUID, id 0, index 255.
void clearLocalPlayers();

// The slot's live actor, or null. Slots 4 and up log "Inconsistency. Slot
// for local actor out of bounds"; with warn, a slot without a live actor
// logs "[getLocalPlayerActor] Inconsistency. Actor is null. slot:%d
// uuid:%s" (both at error level).
CActor* getLocalPlayerActor(uint32_t slot, bool warn = false);
// 128: slot 0. 0 to 7 and 254: the first slot (0 to 3) with a live actor
// whose player index is 254 or the index. Other indexes: null.
CActor* getLocalPlayerActorByIndex(uint8_t playerIndex, bool warn = false);
// Input sources 5 to 12 stand for player indexes 0 to 7. Other sources: the
// slot of the current player index when one is set, else (or when that
// gives none) slot 0.
CActor* getLocalPlayerActorForInput(uint32_t inputSource, bool warn = false);
// The local player whose device sent an input event: the event's value is
// the device id, read as getLocalPlayerActorForInput reads its source
// (devices 5 to 12 are controller slots 0 to 7, other devices the current
// touch and keyboard player).
template <class InputEvent>
CActor* getPlayerActorForEvent(const InputEvent& event, bool warn = false)
{
    return getLocalPlayerActorForInput(uint32_t(event.mValue), warn);
}
// The input source of no pad: getLocalPlayerActorForInput gives the player
// whose device was used last (the current player, else slot 0).
constexpr uint32_t kLastActiveInput = 0;
// The local player of a user-interface event: by its device, as
// getPlayerActorForEvent reads it, or with lastActive the player of the
// device used last. Null when that player has no live actor.
template <class InputEvent>
CActor* getInputActor(const InputEvent& event, bool lastActive)
{
    return lastActive ? getLocalPlayerActorForInput(kLastActiveInput) : getPlayerActorForEvent(event);
}
// The slot (0 to 3) whose live actor is the actor, or 255.
uint8_t getLocalSlotOfActor(const CActor* actor);
// That slot's player index; 255 when the actor is no local player.
uint8_t getLocalPlayerIndexOfActor(const CActor* actor);
// The first slot with a live actor and that player index, or 255.
uint8_t getSlotOfPlayerIndex(uint8_t playerIndex);
// Whether some slot's live actor is the actor.
bool isLocalPlayerActor(const CActor* actor);
// The same by 48-bit world id, and by any component's world id.
bool isLocallyControlled(uint64_t worldId);
bool isLocallyControlled(const Component* component);
// Whether this process sends packets in the name of the actor (48-bit world
// id): the server, the host and a process without a role for every actor;
// a process that is only a client for the actors its local players control
// and no other (the changes it makes to other actors stay local; the server
// sends the ones that count).
bool maySendFor(uint64_t worldId);
// The same for a change of the buff with the world id: a process that is
// only a client sends it for the buffs its local players applied and no
// other (the server changes the buffs it applied itself and sends that; a
// client re-running the change on a buff the server sent would send it
// back). A buff no longer there goes by the bearer's actor.
bool maySendForBuff(uint64_t buffWorldId, uint64_t bearerWorldId);
// The same for a change made under an authority (the world id of the buff
// or the actor whose rules made it; 0 for none) to the actor: a process
// that is only a client sends it when the authority is its own, a buff one
// of its local players applied or an actor they control, and no other (the
// server made and sent the change itself). Without an authority, or one no
// longer there, the actor decides, as with maySendFor.
bool maySendForAuthority(uint64_t authorityWorldId, uint64_t actorWorldId);
// Whether slot 0 has a live actor.
bool hasLocalPlayerActor();
// The number of slots with a live actor.
uint32_t localPlayerCount();
// Slot 0's actor's team, or slot 0's stored team while it has no actor.
uint8_t getLocalTeam();
// team is not 255 and is the local team.
bool isLocalTeam(uint8_t team);
// The actor's team is the local team and not 255.
bool isActorOfLocalTeam(const CActor* actor);
bool hasTeam(const CActor* actor);
bool isTeamZero(const CActor* actor);
// The input player the client serves now (255: none).
void setCurrentPlayerIndex(uint8_t playerIndex);
uint8_t getCurrentPlayerIndex();

// Whether the actor has an active move: its authoritative movement
// controller's answer, else its predictive controller's, else false.
bool isMoving(Component* actor);
// 1 while the actor's movement controller (authoritative first) has a move
// order running, held by a suspension or not; 0 without a controller.
int32_t isMoveInProgress(Component* actor);
// Whether the actor's movement controller is held by a movement lock (an
// ability's suspension, counted down as the ability runs); false without a
// controller.
bool isMovementTimerRunning(Component* actor);
// The movement controller's current speed (its definition's speed through
// the speed modifier); 0 without a controller.
float getMoveSpeed(Component* actor);
// The fastest the controller moves the actor: the same speed, which no order
// exceeds; 0 without a controller.
float getMaxMoveSpeed(Component* actor);
// The mover's velocity: its facing times its speed while a move runs, else
// zero (also without a controller).
Kiv::Math::Vector3 getVelocity(Component* actor);

// The ground-plane (x, z) form of findPointTowardActor (NavMeshLookup.h).
Kiv::Math::Vector2 reachablePoint(CActor* actor, const Kiv::Math::Vector3& point, float step);

} // namespace ActorHelpers

} // namespace Kiv::Gameplay
