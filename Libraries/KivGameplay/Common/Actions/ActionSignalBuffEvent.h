#pragma once
// Raises a custom event, with a payload of three values and a flag, on one
// buff of an actor (by world id) or on every buff of its CBuffSet (buff id
// 0), in list order; ended buffs are skipped. The handlers read the payload
// as a CustomEventRecord with no responsible actor. Events the engine raises
// itself (BuffEvents::kBuiltInEvents) are refused: their handlers expect the
// engine's own records, so such an action is neither applied nor sent, and
// logs one Error line. Replicated as "PktSignalBuffEvent".
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSignalBuffEvent : public GameplayAction {
public:
    // Every buff of the actor.
    ActionSignalBuffEvent(ActorReference actor, uint32_t eventHash, uint8_t eventFlag, uint64_t value1,
                          uint64_t value2, uint32_t value3);
    // The buff with the world id.
    ActionSignalBuffEvent(ActorReference actor, uint64_t buffNetId, uint32_t eventHash, uint8_t eventFlag,
                          uint64_t value1, uint64_t value2, uint32_t value3);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint64_t mBuffNetId;
    uint32_t mEventHash;
    uint8_t mbEventFlag;
    uint64_t mEventValue1;
    uint64_t mEventValue2;
    uint32_t mEventValue3;
    uint8_t mbRefused = 0;
};

} // namespace Kiv::Gameplay
