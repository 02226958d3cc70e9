#pragma once
// Reports a heal: OnReceivedHeal (healer or null, amount) to the healed
// actor and its direct children. Replicated as "PktPostReceiveHeal" while
// the healed actor exists.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionPostReceiveHeal : public GameplayAction {
public:
    static constexpr uint32_t kMsgOnReceivedHeal = 0x444e06c1;

    ActionPostReceiveHeal(ActorReference healer, ActorReference actor, float amount)
        : mpHealer(healer), mpActor(actor), mAmount(amount)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpHealer; // may be empty
    ActorReference mpActor;
    float mAmount;
};

} // namespace Kiv::Gameplay
