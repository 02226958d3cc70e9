#pragma once
// Test support: stands in for the arena flow and the arena side hub where
// they drive the flex-hex manager, calling it in their order: the reset at
// the side hub's set-up, a pair drawn and announced for each placed choice
// actor, the vote opened, and the per-tick check that closes the vote on
// time-out or once every player has voted. Ships nothing.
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

    float votingTimer() const { return mVotingTimer; }
    bool votingRunning() const { return mbRunning; }

private:
    float mVotingSeconds;
    float mVotingTimer = 0.0f;
    bool mbRunning = false;
};

} // namespace Kiv::Testing
