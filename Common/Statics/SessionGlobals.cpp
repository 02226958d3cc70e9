/*
 * Keeps the player slots in one process-wide object, which setSlot fills, the queries read by
 * resolving weak handles, and reset empties when a world ends.
 */
#include "Common/Statics/SessionGlobals.h"

namespace Kiv::Solvane {

SessionGlobals& SessionGlobals::instance()
{
    static SessionGlobals sGlobals;
    return sGlobals;
}

void SessionGlobals::reset()
{
    for (Slot& slot : mSlots) {
        slot.mActor.reset();
        slot.mName.clear();
    }
    mNewRunRequested = 0;
}

void SessionGlobals::clearHostPlayerId() { mSlots[kHostSlot].mName.clear(); }

bool SessionGlobals::isPlayerSlotActor(const Kiv::Gameplay::Component* actor)
{
    bool found = false;
    // The loop goes on after a match, so that stale handles in the later slots are reset too.
    for (Slot& slot : mSlots) {
        if (!slot.mActor.target())
            continue;
        // resolve() resets a handle whose target has died.
        const Kiv::Gameplay::Component* live = slot.mActor.resolve();
        if (live && actor && live == actor)
            found = true;
    }
    return found;
}

bool SessionGlobals::isHostPlayerPresent() { return hostPlayerHandle().resolve() != nullptr; }

void SessionGlobals::setSlot(uint32_t index, Kiv::Gameplay::WeakTarget* actor, const char* name)
{
    if (index >= kSlotCount)
        return;
    mSlots[index].mActor.set(actor);
    // A std::string must not be assigned a null pointer, hence the fallback.
    mSlots[index].mName = name ? name : "";
}

} // namespace Kiv::Solvane
