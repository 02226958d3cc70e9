#pragma once
// Adds or removes stacks of one buff, addressed by its world id (GUID) or,
// on the deciding process, by the buff's definition id among the bearer's
// active buffs (the first in the set's order). Replicated as
// "PktModifyBuffStacks" with the buff's GUID: a GUID action always, a
// definition-id action only while its buff is active after apply.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyBuffStacks : public GameplayAction {
public:
    // By GUID (definition id 0).
    ActionModifyBuffStacks(ActorReference actor, uint64_t buffGuid, int32_t stackDelta)
        : mpActor(actor), mBuffGuid(buffGuid), mBuffDefinitionId(0), mStackDelta(stackDelta)
    {
    }
    // By definition id (GUID 0).
    ActionModifyBuffStacks(ActorReference actor, uint32_t definitionId, int32_t stackDelta)
        : mpActor(actor), mBuffGuid(0), mBuffDefinitionId(definitionId), mStackDelta(stackDelta)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint64_t mBuffGuid;
    uint32_t mBuffDefinitionId;
    int32_t mStackDelta; // negative removes stacks

private:
    // mBuffGuid, or the bearer's first active buff of the definition; 0.
    uint64_t targetGuid();
};

} // namespace Kiv::Gameplay
