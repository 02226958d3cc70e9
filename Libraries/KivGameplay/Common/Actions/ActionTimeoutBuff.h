#pragma once
// Times one buff out on every peer: a buff that leaves its expiry to the
// server executes this on the server when its countdown ends, and every
// peer runs the buff's time-out at the same point of the action stream.
// Replicated as "PktTimeoutBuff", also when the buff is gone locally.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionTimeoutBuff : public GameplayAction {
public:
    // The bearer and the buff's world id; the tag is 0.
    ActionTimeoutBuff(ActorReference bearer, uint64_t buffNetId) : mpActor(bearer), mBuffNetId(buffNetId) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint64_t mBuffNetId;
    // With no world id: the buff's tag, looked up among the bearer's buffs.
    uint32_t mBuffTag = 0;

private:
    // The world id the action names: its own, or the bearer's active buff
    // of the tag; 0 when none.
    uint64_t targetId();
};

} // namespace Kiv::Gameplay
