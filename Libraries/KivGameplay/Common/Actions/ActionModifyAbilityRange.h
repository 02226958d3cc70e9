#pragma once
// Changes the range of one ability of an actor, or of all of them
// (kAllAbilities), through a message to the actor's direct children, which
// its CAbilitySet handles. The amount is rounded in place first, so the
// packet and every peer carry the rounded value. Kinds 1 and 2 with an amount
// of 0 change nothing and send nothing. Replicated as "PktModifyAbilityRange".
#include "KivGameplay/Common/Actions/AbilityModifier.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyAbilityRange : public GameplayAction {
public:
    ActionModifyAbilityRange(ActorReference actor, uint8_t kind, uint32_t abilityId, uint8_t rounding, float amount);
    // Every ability of the actor.
    ActionModifyAbilityRange(ActorReference actor, uint8_t kind, uint8_t rounding, float amount);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint8_t mKind;
    uint8_t mRounding;
    uint32_t mAbilityId;
    float mAmount;
    uint8_t mbApplied = 0;
};

} // namespace Kiv::Gameplay
