#pragma once
// Plays, for the run-flow scenarios, the parts of a chapter that are not
// built yet: the transition logic's done events, the encounter's end, the
// reward's collection, the boss and mini-boss victories, and the portal
// logic (which writes the portal type the heroes took and asks for the
// transition out). Every raise goes to every level logic.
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
