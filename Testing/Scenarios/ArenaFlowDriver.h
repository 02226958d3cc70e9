#pragma once
// Test support: stands in for the arena flow and the arena side hub where
// they drive the flex-hex manager, calling it in their order: the reset at
// the side hub's set-up, a pair drawn and announced for each placed choice
// actor, the vote opened, and the per-tick check that closes the vote on
// time-out or once every player has voted; and the stage exits: the exit
// actor made a portal with the arena's forced logic, the look of a portal
// elsewhere, and the transition raised on every level logic. Ships nothing.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

class ArenaFlowDriver {
public:
    explicit ArenaFlowDriver(float votingSeconds) : mVotingSeconds(votingSeconds) {}

    // The side hub's set-up: the manager's pools are refilled.
    void setUpSideHub();
    // Draws the choice actor's pair and announces it; false (nothing
    // announced) when no pair can be drawn or there is no manager.
    bool placeChoice(Kiv::Gameplay::CActor* choiceActor);
    // The choices stand: the vote opens and the voting timer starts.
    void openVoting();
    // One tick of the flow: the timer runs down; on time-out, or when the
    // vote is closed or every player has voted, the timer is zeroed and the
    // vote closed.
    void tick(float seconds);

    // The stage's way out: the portal look ("Buff_Rogue_Pseudo_Portal") and
    // the forced logic that moves everybody on once portals may be used,
    // both with the portal type as integer 1.
    static void placeStageExit(Kiv::Gameplay::CActor* exitActor, int32_t portalType);
    // An ordinary exit of the arena ("Buff_Rogue_Portal_Exit").
    static void placeExit(Kiv::Gameplay::CActor* exitActor, int32_t portalType);
    // A transition starts: the arena's and the room's transition events on
    // every level logic.
    static void activateTransition();

    float votingTimer() const { return mVotingTimer; }
    bool votingRunning() const { return mbRunning; }

private:
    float mVotingSeconds;
    float mVotingTimer = 0.0f;
    bool mbRunning = false;
};

} // namespace Kiv::Testing
