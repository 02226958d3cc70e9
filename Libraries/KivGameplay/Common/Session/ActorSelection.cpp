/*
 * Keeps weak actor handles packed in the places below mCount, which bounds each read. Stale
 * entries keep their place until a removal shifts them or the count is reset, so count() can
 * exceed the number of live actors.
 */
#include "KivGameplay/Common/Session/ActorSelection.h"

namespace Kiv::Gameplay {

// Lowering the count is enough, as no method reads a place at or above it.
void ActorSelection::clear() { mCount = 0; }

void ActorSelection::add(WeakTarget* actor)
{
    if (!actor)
        return;
    for (uint32_t i = 0; i < mCount; ++i) {
        WeakHandle& entry = mEntries[i].mHandle;
        // resolve clears a stale entry in place.
        if (entry.resolve() && entry.target() == actor)
            return;
    }
    // Stale entries count as well: 144 entries refuse a new actor even if some have died.
    if (mCount >= kCapacity)
        return;
    mEntries[mCount++].mHandle = WeakHandle(actor);
}

void ActorSelection::append(WeakTarget* actor)
{
    if (actor && mCount < kCapacity)
        mEntries[mCount++].mHandle = WeakHandle(actor);
}

void ActorSelection::remove(WeakTarget* actor)
{
    if (!actor)
        return;
    for (uint32_t i = 0; i < mCount; ++i) {
        WeakHandle& entry = mEntries[i].mHandle;
        if (!entry.resolve() || entry.target() != actor)
            continue;
        // Removing B from A, B, C, D copies C and D down, giving A, C, D.
        for (uint32_t j = i + 1; j < mCount; ++j)
            mEntries[j - 1].mHandle = mEntries[j].mHandle;
        --mCount;
        return;
    }
}

void ActorSelection::copyFrom(const ActorSelection& source)
{
    if (&source == this)
        return;
    mCount = source.mCount;
    for (uint32_t i = 0; i < mCount; ++i)
        mEntries[i].mHandle = source.mEntries[i].mHandle;
}

Component* ActorSelection::actorAt(uint32_t index)
{
    return index < mCount ? mEntries[index].mHandle.resolve() : nullptr;
}

WeakHandle ActorSelection::handleIndex(uint32_t index) const
{
    return index < mCount ? mEntries[index].mHandle : WeakHandle();
}

} // namespace Kiv::Gameplay
