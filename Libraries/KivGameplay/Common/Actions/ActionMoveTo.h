#pragma once
// A move order from a start to a destination. Apply tells the actor's
// movement components (MsgMoveTo) unless the actor is dead or disabled;
// an accepted order is replicated as "PktMoveTo".
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionMoveTo : public GameplayAction {
public:
    ActionMoveTo(ActorReference actor, const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination,
                 int32_t moveSequence)
        : mpActor(actor), mStart(start), mDestination(destination), mMoveSequence(moveSequence)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mDestination;
    int32_t mMoveSequence; // -1: none
    uint8_t mbAccepted = 0;
};

} // namespace Kiv::Gameplay
