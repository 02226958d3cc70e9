#pragma once
// A client's request to move its actor to a destination, tagged with a move
// sequence number. Apply tells the actor's components (MsgMoveToRequest:
// the predictive controller predicts the move); a client replicates it as
// "PktMoveTo" starting at the actor's current position, a server sends
// nothing.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionMoveToRequest : public GameplayAction {
public:
    ActionMoveToRequest(ActorReference actor, const Kiv::Math::Vector3& destination, int32_t moveSequence)
        : mpActor(actor), mDestination(destination), mMoveSequence(moveSequence)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    Kiv::Math::Vector3 mDestination;
    int32_t mMoveSequence;
};

} // namespace Kiv::Gameplay
