#pragma once
// The actor facing of the client: picks the winning CFacingOverride child of
// an actor and turns the actor toward its direction. CFacingOverride calls
// it once per frame through the function installActorFacingUpdate installs;
// abilities call it forced when they create or change an override.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

// What the winning override asks for.
struct ResolvedFacing {
    Kiv::Math::Vector3 mDirection = Kiv::Math::Vector3::kUnitX;
    uint8_t mbSnap = 0;
    float mTurnRate = -1.0f;
    uint8_t mbSpin = 0;
};

// Of the actor's active overrides with a source that answers for the
// position, the one of the highest priority (the first of equals), its
// direction negated when it reverses. Unforced, each examined override is
// stamped with the world frame, and an actor whose first override carries
// this frame's stamp already answers false. False (out untouched) when no
// override answers.
bool resolveFacingOverride(CActor* actor, const Kiv::Math::Vector3& position, bool force, ResolvedFacing& out);

// Resolves and turns the actor: at once when the frame delta is not
// positive or the override snaps; spinning at its turn rate; by at most the
// turn rate (degrees per second) when it is 0 or more; otherwise by ten
// times the remaining angle per second. No answer leaves the facing alone.
void applyActorFacing(CActor* actor, bool force);

// Makes applyActorFacing the facing update CFacingOverride and CAbility
// call.
void installActorFacingUpdate();

} // namespace Kiv::Gameplay
