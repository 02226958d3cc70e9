#pragma once
// Brings an actor back: clears the dead flag (dead or not), sends
// MsgResetCombat (actor, revive mode) to the actor and its children and
// raises "gameEvent_onActorRevive". Nothing for an actor pending destroy.
// Replicated as "PktActorRevive".
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionActorRevive : public GameplayAction {
public:
    ActionActorRevive(ActorReference actor, uint8_t reviveMode) : mActor(actor), mReviveMode(reviveMode) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint8_t mReviveMode;
};

} // namespace Kiv::Gameplay
