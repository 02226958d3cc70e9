#pragma once
// Makes an actor jump from a start to a destination with a height: apply
// tells the movement controllers (MsgJump); replicated as "PktJump".
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionJump : public GameplayAction {
public:
    ActionJump(ActorReference actor, const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination,
               float height)
        : mActor(actor), mJumpStart(start), mJumpDestination(destination), mJumpHeight(height)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Math::Vector3 mJumpStart;
    Kiv::Math::Vector3 mJumpDestination;
    float mJumpHeight;
};

} // namespace Kiv::Gameplay
