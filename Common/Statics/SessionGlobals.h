#pragma once
// The four player slots of a session, slot 0 the host's: each a weak handle
// to the player's actor and the player's text from its information
// component. Empty at start-up; the game fills a slot when it applies a
// player's information to the player's actor. Frame thread.
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class Component;
}

namespace Kiv::Solvane {

class SessionGlobals {
public:
    static constexpr uint32_t kSlotCount = 4;
    static constexpr uint32_t kHostSlot = 0;

    struct Slot {
        Kiv::Gameplay::WeakHandle mActor;
        std::string mName;
    };

    // The process's slots, created on first use and destroyed at exit.
    static SessionGlobals& instance();

    // Empties every slot: handles reset, texts cleared.
    void reset();
    // Clears the host's text only; its handle stays.
    void clearHostPlayerId();
    // True when the component is the live actor of one of the slots. A slot
    // whose actor has died is emptied on the way.
    bool isPlayerSlotActor(const Kiv::Gameplay::Component* actor);
    // False while the host's handle is empty or stale (a stale one is
    // reset); otherwise whether it resolves to an object.
    bool isHostPlayerPresent();
    // The host's handle.
    Kiv::Gameplay::WeakHandle& hostPlayerHandle() { return mSlots[kHostSlot].mActor; }

    // Fills a slot (the host's is slot 0). An index past the last slot does
    // nothing; a null name is an empty text.
    void setSlot(uint32_t index, Kiv::Gameplay::WeakTarget* actor, const char* name);
    void setHostPlayer(Kiv::Gameplay::WeakTarget* actor, const char* name) { setSlot(kHostSlot, actor, name); }

    // Null for an index past the last slot.
    Slot* slot(uint32_t index) { return index < kSlotCount ? &mSlots[index] : nullptr; }

    // The hero selection's request for a new run (1), cleared by its cancel
    // paths; 0 until a selection screen sets it.
    int32_t mNewRunRequested = 0;

private:
    Slot mSlots[kSlotCount];
};

} // namespace Kiv::Solvane
