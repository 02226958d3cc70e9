#pragma once
// Corrects where an actor stands and where it faces: apply sets the actor's
// transform from the position and the facing direction; replicated as
// "PktMoveToCorrection" to every peer while the actor exists.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionMoveToCorrection : public GameplayAction {
public:
    // mStart is the position, mDestination the facing direction.
    ActionMoveToCorrection(ActorReference actor, const Kiv::Math::Vector3& position,
                           const Kiv::Math::Vector3& direction)
        : mpActor(actor), mStart(position), mDestination(direction)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mDestination;
};

} // namespace Kiv::Gameplay
