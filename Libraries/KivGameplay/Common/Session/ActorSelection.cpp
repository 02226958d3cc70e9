#include "KivGameplay/Common/Session/ActorSelection.h"

namespace Kiv::Gameplay {

// Every operation keeps the entries from the count on empty (they start
// empty, and remove empties the place it vacates), so only the used ones
// need clearing.
void ActorSelection::clear()
{
    for (uint32_t i = 0; i < mCount && i < kCapacity; ++i)
        mEntries[i].reset();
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

void ActorSelection::append(WeakTarget* actor)
{
    if (actor && mCount < kCapacity)
        mEntries[mCount++].set(actor);
}

void ActorSelection::remove(WeakTarget* actor)
{
    if (!actor)
        return;
    for (uint32_t i = 0; i < mCount; ++i) {
        WeakHandle& entry = mEntries[i];
        if (!entry.resolve() || entry.target() != actor)
            continue;
        for (uint32_t j = i + 1; j < mCount; ++j)
            mEntries[j - 1] = mEntries[j];
        mEntries[--mCount].reset();
        return;
    }
}

void ActorSelection::copyFrom(const ActorSelection& source)
{
    if (&source == this)
        return;
    clear();
    mCount = source.mCount;
    for (uint32_t i = 0; i < kCapacity; ++i)
        mEntries[i] = source.mEntries[i];
}

Component* ActorSelection::actorAt(uint32_t index)
{
    return index < mCount ? mEntries[index].resolve() : nullptr;
}

WeakHandle ActorSelection::handleIndex(uint32_t index) const
{
    return index < kCapacity ? mEntries[index] : WeakHandle();
}

} // namespace Kiv::Gameplay
