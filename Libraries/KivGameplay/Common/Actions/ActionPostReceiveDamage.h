#pragma once
// Reports a hit that was dealt: OnReceivedDamage to the victim's subtree
// (the victim excluded), "gameEvent_ReceiveDamage" when the victim is the
// only local player's actor, then OnDealtDamage to the attacker and its
// children. Replicated as "PktPostReceiveDamage" while the victim exists,
// naming the attacker, or its owner when the attacker is owned (a
// projectile, a summon).
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionPostReceiveDamage : public GameplayAction {
public:
    static constexpr uint32_t kMsgOnReceivedDamage = 0x53ab0786;
    static constexpr uint32_t kMsgOnDealtDamage = 0x3bc60639;
    // (DamageRecord* record)
    static constexpr uint32_t kEventReceiveDamage = 0x5f229a1a;

    explicit ActionPostReceiveDamage(const DamageRecord& record) : mDamage(record) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    DamageRecord mDamage;
};

} // namespace Kiv::Gameplay
