#pragma once
// The in-game HUD's model controller, as far as element visibility goes: one
// bit per element of the HUD's element table, set and cleared by the game
// event the HUD blocks publish. The interact button (element 27) is shown
// only while the local player's hero carries the interact-button buff; a
// use of the button then closes it and executes the hero's interaction (the
// talk to the nearest character with something to say).
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class InGameHUDMC {
public:
    static constexpr int32_t kElementCount = 64;
    static constexpr int32_t kInteractElement = 27;
    static constexpr const char* kInteractButtonBuff = "Buff_Rogue_Interaction_ShowButton";

    // Listens to the visibility event while it lives.
    InGameHUDMC();
    ~InGameHUDMC();
    InGameHUDMC(const InGameHUDMC&) = delete;
    InGameHUDMC& operator=(const InGameHUDMC&) = delete;

    // The element's bit (an id outside the table is never visible); the
    // interact button also needs the buff on the local hero.
    bool isVisible(int32_t element) const;
    // The event's handling: the bit of an id inside the table.
    void setVisible(int32_t element, bool visible);

    // --- the run's end screens
    static constexpr int32_t kAllElements = 41;
    static constexpr int32_t kDemoEndElement = 34;
    // The element bits as the view shows them (41 stands for all of them).
    uint64_t elementMask() const { return mVisible; }
    // How many times the mask changed (the view refreshes on each).
    uint32_t maskChanges() const { return mMaskChanges; }
    // Element 34 shown: the demo end screen opened for the local hero.
    bool demoEndOpened() const { return mbDemoEndOpened; }

    // A use of the interact button: with the buff on the local hero, closes
    // the button and executes the hero's interaction action (true);
    // otherwise nothing (false).
    bool useInteractButton();

private:
    static void onVisibility(void* self, int32_t element, bool visible);

    uint64_t mVisible = 0;
    uint32_t mMaskChanges = 0;
    bool mbDemoEndOpened = false;
};

} // namespace Kiv::Solvane
