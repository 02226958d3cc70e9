#pragma once
// Changes up to three cooldown durations (recharge duration, use cooldown,
// refill cooldown) of one ability of an actor, or of all of them
// (kAllAbilities), through a message to the actor's direct children, which
// its CAbilitySet handles. Kinds 1 and 2 with an amount of 0 change nothing
// and send nothing. Replicated as "PktModifyAbilityMaxCooldowns".
#include "KivGameplay/Common/Actions/AbilityModifier.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyAbilityMaxCooldowns : public GameplayAction {
public:
    // The packet's flag bits.
    static constexpr uint8_t kRechargeDurationBit = 1;
    static constexpr uint8_t kUseCooldownBit = 2;
    static constexpr uint8_t kRefillCooldownBit = 4;

    ActionModifyAbilityMaxCooldowns(ActorReference actor, uint8_t kind, uint32_t abilityId, bool rechargeDuration,
                                    bool useCooldown, bool refillCooldown, float amount);
    // Every ability of the actor.
    ActionModifyAbilityMaxCooldowns(ActorReference actor, uint8_t kind, bool rechargeDuration, bool useCooldown,
                                    bool refillCooldown, float amount);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    uint8_t flags() const;

    ActorReference mpActor;
    uint8_t mKind;
    uint32_t mAbilityId;
    float mAmount;
    uint8_t mbRechargeDuration;
    uint8_t mbUseCooldown;
    uint8_t mbRefillCooldown;
    uint8_t mbApplied = 0;
};

} // namespace Kiv::Gameplay
