#pragma once
// Stops an actor at a position with a facing. Apply tells the actor's
// movement controllers (MsgStopAt); replicated as "PktStopAt".
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionStopAt : public GameplayAction {
public:
    ActionStopAt(ActorReference actor, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                 int32_t moveSequence)
        : mpActor(actor), mStart(position), mFacing(facing), mMoveSequence(moveSequence)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    Kiv::Math::Vector3 mStart; // the position
    Kiv::Math::Vector3 mFacing;
    int32_t mMoveSequence;
};

} // namespace Kiv::Gameplay
