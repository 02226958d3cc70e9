#pragma once
// A client's request to stop its actor at a position with a facing, tagged
// with a move sequence number. Apply tells the actor's components
// (MsgStopAtRequest); only a process that is not a server replicates it, as
// "PktStopAt".
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionStopAtRequest : public GameplayAction {
public:
    ActionStopAtRequest(ActorReference actor, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                        int32_t moveSequence)
        : mpActor(actor), mStart(position), mFacing(facing), mMoveSequence(moveSequence)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mFacing;
    int32_t mMoveSequence;
};

} // namespace Kiv::Gameplay
