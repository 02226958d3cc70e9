#pragma once
// Plays, for the run-flow scenarios, what the scenario's world does not
// play itself: the transition's done events (which the presentation raises
// in the game), the encounter's end and the boss and mini-boss victories
// (the fights are not played in these worlds), a hero collecting the reward
// and a hero taking a portal (the portal type the heroes took is written,
// then the transition out is asked for). Every raise goes to every level
// logic.
#include <cstdint>

namespace Kiv::Testing {

class RoomFlowDriver {
public:
    void transitionInDone();
    void transitionOutDone();
    void encounterComplete();
    void rewardCollected();
    void bossDefeated();
    void minibossDefeated();
    // Writes the portal type, then asks for the transition out.
    void takePortal(int32_t portalType);

private:
    static void raise(uint32_t event);
};

} // namespace Kiv::Testing
