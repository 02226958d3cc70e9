#pragma once
// Cancels one buff by its world id (GUID), or every active buff with a tag
// (the FNV-1a hash of its name) on an actor: each raises onCancel, then
// ends. Replicated as "PktCancelBuff" (by GUID) or "PktCancelBuffByName" (by
// tag), also when nothing matched locally.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionCancelBuff : public GameplayAction {
public:
    // By world id: the actor reference is carried but not used by apply.
    ActionCancelBuff(ActorReference actor, uint64_t buffGuid) : mActor(actor), mBuffGuid(buffGuid), mTag(0) {}
    // By tag.
    ActionCancelBuff(ActorReference actor, uint32_t tag) : mActor(actor), mBuffGuid(0), mTag(tag) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    uint64_t mBuffGuid;
    uint32_t mTag;
};

} // namespace Kiv::Gameplay
