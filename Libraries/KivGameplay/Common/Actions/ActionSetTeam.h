#pragma once
// Gives an actor a team: stores the team byte on the actor and raises
// "gameEvent_onTeamSet" with (actor, team). Replicated as "PktSetTeam" while
// the actor exists.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSetTeam : public GameplayAction {
public:
    static constexpr uint32_t kEventOnTeamSet = 0x6f3013ae;

    // Keeps the low byte of the team (255: no team).
    ActionSetTeam(ActorReference actor, int32_t team) : mpActor(actor), mTeam(static_cast<uint8_t>(team)) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint8_t mTeam;
};

} // namespace Kiv::Gameplay
