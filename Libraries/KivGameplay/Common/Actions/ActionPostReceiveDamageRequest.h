#pragma once
// A hit a peer asks the authority to deal: applied (through the damage
// pipeline) only where this process holds remote authority; replicated as
// "PktReceiveDamage", the hit record after its two actors in record order.
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"

namespace Kiv::Gameplay {

class ActionPostReceiveDamageRequest : public GameplayAction {
public:
    explicit ActionPostReceiveDamageRequest(const DamageRecord& record) : mDamage(record) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    DamageRecord mDamage;
};

} // namespace Kiv::Gameplay
