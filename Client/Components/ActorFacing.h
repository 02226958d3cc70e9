#pragma once
// The actor facing update of the client: turns an actor towards what its
// CFacingOverride children dictate. CFacingOverride calls it once per frame
// through the function installed with installActorFacingUpdate.
namespace Kiv::Gameplay {

class CActor;

// Reads the actor's enabled overrides (marking each with the frame number),
// takes the direction of the one with the highest priority (the first of
// equals; negated when it inverts) and turns the actor: spinning overrides
// turn by their turn rate each frame; others turn towards the direction by
// at most the turn rate (degrees per second) when it is 0 or more, else at
// once when they snap (or with immediate), else by 10 x dt of the angle left.
void updateActorFacing(CActor* actor, bool immediate);

// Makes updateActorFacing the facing update CFacingOverride and CAbility
// call.
void installActorFacingUpdate();

} // namespace Kiv::Gameplay
