#pragma once
// Suspension and navigation locks of an actor's movement, applied to each of
// its movement controllers (the authoritative and the predictive one, each
// when present), and the questions blocks ask about it. Every step taken
// must be matched by a release step.
#include <cstdint>

namespace Kiv::Gameplay {

class Component;

// One suspension step: a controller's first one stops its current move.
void suspendActorMovement(Component* actor);
// Releases `steps` suspension steps; counts never drop below 0 and fewer than
// one step releases nothing.
void resumeActorMovement(Component* actor, int32_t steps);
// One navigation-lock step.
void lockActorNavigation(Component* actor);
// Releases `steps` navigation-lock steps, as resumeActorMovement.
void unlockActorNavigation(Component* actor, int32_t steps);

// What blocks ask of an actor's movement: the answer of its authoritative
// movement controller, else of its predictive one; an actor with neither
// gets the neutral answer (false, -1).
// An active move while the movement is not suspended.
bool isMovingUnlocked(Component* actor);
// Disabling stops the current move.
void setMovementEnabled(Component* actor, bool enabled);
void setNavMeshIndexOfActor(Component* actor, int32_t index);
// Whether a navigation-lock step is held.
bool isNavigationLockHeld(Component* actor);

} // namespace Kiv::Gameplay
