#pragma once
// Sets the time left of one buff, addressed by its 48-bit world id (GUID);
// the buff's duration follows when it is finite and the new time is longer
// or negative (infinite).
// Replicated as "PktModifyBuffDuration", also when no buff was found: peers
// make the same lookup on their copy of the world.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyBuffDuration : public GameplayAction {
public:
    // The bearer travels in the packet only; a negative duration makes the
    // buff infinite.
    ActionModifyBuffDuration(ActorReference actor, uint64_t buffGuid, float seconds)
        : mpActor(actor), mBuffGuid(buffGuid), mSeconds(seconds)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint64_t mBuffGuid;
    float mSeconds;
};

} // namespace Kiv::Gameplay
