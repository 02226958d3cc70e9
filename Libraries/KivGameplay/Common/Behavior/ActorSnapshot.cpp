/*
 * Copies an actor's position and facing beside a weak handle, so both stay readable after the
 * actor moves or disappears.
 */
#include "KivGameplay/Common/Behavior/ActorSnapshot.h"

#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

void ActorSnapshot::clear()
{
    mActor.reset();
    mPosition = Kiv::Math::Vector3::kZero;
    mFacing = Kiv::Math::Vector3::kZero;
}

void ActorSnapshot::capture(CActor* actor)
{
    if (!actor) {
        clear();
        return;
    }
    mActor.set(actor);
    mPosition = actor->getPosition();
    // A forward vector shorter than 0.01 (squared length below 0.0001) takes the fallback.
    mFacing = BehaviorMath::normalizeOrUnitX(actor->getForward());
}

CActor* ActorSnapshot::resolve() { return componentAs<CActor>(mActor.resolve()); }

} // namespace Kiv::Gameplay
