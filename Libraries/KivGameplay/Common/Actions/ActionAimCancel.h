#pragma once
// Ends an actor's aiming: apply tells the actor's direct children
// (MsgAimCancel); the action writes "PktAimCancel" and routes it as aiming
// travels (sendAimPacket).
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionAimCancel : public GameplayAction {
public:
    explicit ActionAimCancel(ActorReference actor) : mActor(actor) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

} // namespace Kiv::Gameplay
