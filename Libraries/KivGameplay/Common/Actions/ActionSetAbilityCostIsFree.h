#pragma once
// Sets the free-use counter of an ability's charge, or moves it by one (a
// negative count: up with increment set, else down; the result is stored
// back so the packet carries the absolute value). The id names a
// CAbilityCharge by its slot tag, or an ability whose charge is meant.
// Replicated as "PktSetAbilityCostIsFree", whose count is 16 bits wide:
// counts outside -32768..32767 arrive cut to their low 16 bits.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSetAbilityCostIsFree : public GameplayAction {
public:
    ActionSetAbilityCostIsFree(ActorReference actor, int32_t chargeId, int32_t freeCount);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    int32_t mChargeId;
    uint8_t mbIncrement = 0;
    int32_t mFreeCount;
};

} // namespace Kiv::Gameplay
