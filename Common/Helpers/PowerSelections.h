#pragma once
// Selection callbacks the hero powers share: the shape of "the enemies
// around the bearer" and the two ordering points at the bearer.
#include "KivBase/Math/Vector.h"

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// How far an actor's body reaches into the circle of enemiesAroundBearer.
constexpr float kAroundBearerBodyScale = 0.35f;

// Actors of teams other than the bearer's (never the bearer), centred on
// the bearer; an actor whose body, scaled by 0.35, reaches in counts. A
// context without a bearer matches nothing.
void enemiesAroundBearer(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// Ordering points of a selection: the bearer's position with every
// coordinate negated, and the bearer's position as it is (the origin
// without a bearer).
void negatedBearerPosition(Kiv::Gameplay::BlockContextRef context, Kiv::Math::Vector3& point);
void bearerPosition(Kiv::Gameplay::BlockContextRef context, Kiv::Math::Vector3& point);

} // namespace Kiv::Solvane
