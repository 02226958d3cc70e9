#pragma once
// Sets the value of a synchronised state: the CSyncedState whose id is the
// action's, created (below the actor, or below the level when the actor is
// gone) when no component has that id yet. Replicated as "PktStateChanged".
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionStateChanged : public GameplayAction {
public:
    ActionStateChanged(ActorReference actor, int32_t stateId, uint32_t stateValue)
        : mpActor(actor), mStateId(stateId), mStateValue(stateValue)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    int32_t mStateId;
    uint32_t mStateValue;
};

} // namespace Kiv::Gameplay
