#pragma once
// Ends the match: moves the world's game session into its post-match state
// and raises "gameEvent_onMatchEnd" and then "gameEvent_onPostMatchEnd",
// each with (team, end code) widened from their bytes as uint32_t. Without a
// session, or once the match has ended, nothing happens (it is still sent).
// Aimed at an actor that still exists, it ends the match only for the peer
// controlling that actor and changes nothing here. Replicated as
// "PktMatchEnd".
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionMatchEnd : public GameplayAction {
public:
    static constexpr uint32_t kEventOnMatchEnd = 0xfb652ee5;
    static constexpr uint32_t kEventOnPostMatchEnd = 0x7ca3085f;

    // Untargeted: GUID 0, which names no actor.
    ActionMatchEnd(int32_t team, int32_t endCode)
        : mTeam(static_cast<int8_t>(team)), mEndCode(static_cast<int8_t>(endCode)), mpActor(ActorReference::fromGuid(0))
    {
    }
    ActionMatchEnd(ActorReference actor, int32_t team, int32_t endCode)
        : mTeam(static_cast<int8_t>(team)), mEndCode(static_cast<int8_t>(endCode)), mpActor(actor)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    int8_t mTeam;
    int8_t mEndCode;
    ActorReference mpActor;
};

} // namespace Kiv::Gameplay
