#pragma once
// Makes two abilities of an actor exchange their keys, through a message
// (kMsgSwapAbilityKeys) to the actor's direct children, which its
// CAbilitySet handles. Replicated as "PktSwapAbilityAlias" while the actor
// lives.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSwapAbilityAlias : public GameplayAction {
public:
    ActionSwapAbilityAlias(ActorReference actor, int32_t keyA, int32_t keyB);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    int32_t mKeyA;
    int32_t mKeyB;
};

} // namespace Kiv::Gameplay
