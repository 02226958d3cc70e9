#include "KivGameplay/Common/Session/ActorSelection.h"

namespace Kiv::Gameplay {

void ActorSelection::clear()
{
    for (WeakHandle& entry : mEntries)
        entry.reset();
    mCount = 0;
}

void ActorSelection::add(WeakTarget* actor)
{
    if (!actor)
        return;
    for (uint32_t i = 0; i < mCount; ++i) {
        WeakHandle& entry = mEntries[i];
        // resolve clears a stale entry in place.
        if (entry.resolve() && entry.target() == actor)
            return;
    }
    if (mCount >= kCapacity)
        return;
    mEntries[mCount++].set(actor);
}

WeakHandle ActorSelection::handleIndex(uint32_t index) const
{
    return index < kCapacity ? mEntries[index] : WeakHandle();
}

} // namespace Kiv::Gameplay
