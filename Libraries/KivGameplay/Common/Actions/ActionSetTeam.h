#pragma once
// Gives an actor a team: stores the team byte on the actor, sends MsgTeamSet
// (team) to its children and raises "gameEvent_onTeamSet" with (actor,
// team), and for a local player's actor also
// "gameEvent_onLocalPlayerTeamSet". Replicated as "PktSetTeam" while the
// actor exists. The byte is stored as sent; readers that index tables by
// team check it themselves.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSetTeam : public GameplayAction {
public:
    static constexpr uint32_t kMsgTeamSet = 0x156b0391;
    // Both events: (CActor* actor, int32_t team).
    static constexpr uint32_t kEventOnTeamSet = 0x6f3013ae;
    static constexpr uint32_t kEventOnLocalPlayerTeamSet = 0x8bce1776;

    // Keeps the low byte of the team (255: no team).
    ActionSetTeam(ActorReference actor, int32_t team) : mpActor(actor), mTeam(static_cast<uint8_t>(team)) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint8_t mTeam;
};

} // namespace Kiv::Gameplay
