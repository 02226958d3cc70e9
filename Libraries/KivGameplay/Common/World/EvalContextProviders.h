#pragma once
// Standard point and direction providers of ability timelines, the
// functions content plugs into its parameter records. Directions fall back
// to the unit x vector (1, 0) whenever the vector to normalise has a squared
// length below 1e-4 or a length below 2^-23.
#include "KivBase/Math/Vector.h"

namespace Kiv::Gameplay {

class CActor;
class TimelineContext;

// Targeting mode 0 (the ability targets actors): the position of the only
// selected actor when exactly one is selected, else of the owner actor.
// Modes 1 and 2: the ability's target location. Other modes (or no owner)
// write nothing.
void targetPointProvider(TimelineContext& context, Kiv::Math::Vector3* out);
// From the owner's position to the ability's target location, in the
// ground plane.
void directionToTargetLocation(TimelineContext& context, Kiv::Math::Vector2* out);
// The owner's facing normalised by its 3D length, reduced to (x, z); the
// backward one is its negation.
void ownerForward(TimelineContext& context, Kiv::Math::Vector2* out);
void ownerBackward(TimelineContext& context, Kiv::Math::Vector2* out);
// From the owner's position to the actor's, in the ground plane.
void directionToActor(TimelineContext& context, CActor* actor, Kiv::Math::Vector2* out);
// The reachable point (ActorHelpers::reachablePoint, step 1) of the owner
// toward the ability's target location.
void reachableTargetPoint(TimelineContext& context, CActor* owner, CActor* actor, Kiv::Math::Vector2* out);
// The target location minus the owner's ground-plane facing, normalised
// (the unit x vector when its squared length is below 1.1920929e-6).
void pointShortOfTarget(TimelineContext& context, CActor* owner, CActor* actor, Kiv::Math::Vector2* out);

// Where a teleport sends each actor and how it faces it afterwards, as
// (context, owner, actor, out x and z). The teleport element's parameter
// record starts with this pair.
using TeleportProvider = void (*)(TimelineContext& context, CActor* owner, CActor* actor, Kiv::Math::Vector2* out);
struct TeleportProviders {
    TeleportProvider mpPosition = nullptr;
    TeleportProvider mpDirection = nullptr;
};

// Position: reachableTargetPoint; direction: pointShortOfTarget.
void setTeleportProviders(TeleportProviders& record);

} // namespace Kiv::Gameplay
