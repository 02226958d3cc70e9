#pragma once
// Services about actors shared by building blocks, level logic and game
// code: collecting the actors that pass a query, the local players' table
// and the reachable point toward an actor. Frame thread only, except
// collectActorsMatching, which a component phase's worker may run too.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActorQuery;
class ActorQuerySorter;
class CActor;
class Component;

// Offers every live CActor (not waiting for destruction), in pool slot
// order, to the query. Without a sorter the first `maximum` matches are
// written; with one every match is kept, the sorter chain runs, and the
// first `maximum` of its result are written. Answers the number written.
uint32_t collectActorsMatching(const ActorQuery& filter, CActor** out, uint32_t maximum, ActorQuerySorter* arranger);

namespace ActorHelpers {

// The local players of this device: four slots, slot 0 first.
constexpr uint32_t kLocalPlayerSlots = 4;
constexpr uint8_t kNoPlayerIndex = 255;

// Stores the actor's handle (empty for null) and the player index (255:
// the slot number itself) in the slot; slots 4 and up are logged and
// ignored.
void setLocalPlayerActor(CActor* actor, uint32_t slot, uint8_t playerIndex);
// Every slot empty.
void clearLocalPlayers();
// The slot's live actor, or null.
CActor* getLocalPlayerActor(uint32_t slot);
// Whether some slot's live actor is the actor.
bool isLocalPlayerActor(const CActor* actor);
// The same by 48-bit world id, and by any component's world id.
bool isLocallyControlled(uint64_t worldId);
bool isLocallyControlled(const Component* component);

// Whether the actor has an active move: its authoritative movement
// controller's answer, else its predictive controller's, else false.
bool isMoving(Component* actor);

// A point (x, z) toward `point` that the actor can reach on its navigation
// mesh: the point itself, else points `step` apart along the way to the
// actor, the first that projects onto the mesh (within `step`); the actor's
// own position when none does before the actor is reached.
Kiv::Math::Vector2 reachablePoint(CActor* actor, const Kiv::Math::Vector3& point, float step);

} // namespace ActorHelpers

} // namespace Kiv::Gameplay
