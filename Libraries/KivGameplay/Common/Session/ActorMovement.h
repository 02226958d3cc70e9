#pragma once
// Suspension and navigation locks of an actor's movement, applied to each of
// its movement controllers (the authoritative and the predictive one, each
// when present). Every step taken must be matched by a release step.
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

} // namespace Kiv::Gameplay
