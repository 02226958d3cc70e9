/*
 * Stores weak actor references in a chain of fixed-size sets, each the child of the one before.
 * Adding, indexing and counting walk that chain from the set they are called on.
 */
#include "KivGameplay/Common/Components/CActorSet.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CActorSet::sTypeIndex = kNoTypeIndex;

void CActorSet::add(CActor* actor)
{
    if (!actor)
        return;
    CActorSet* set = this;
    while (set->mCount >= kEntriesPerSet) {
        CActorSet* next = findChild<CActorSet>(set);
        if (!next)
            next = static_cast<CActorSet*>(createComponent(set, sTypeIndex));
        if (!next)
            return;
        set = next;
    }
    set->mEntries[set->mCount++].set(actor);
}

CActor* CActorSet::get(uint32_t index)
{
    CActorSet* set = this;
    while (index >= set->mCount) {
        // The index becomes relative to the next set: with 8 and 3 entries, index 9 becomes 1 in
        // the second set, while 11 becomes 3, runs off the chain and gives null.
        index -= set->mCount;
        set = findChild<CActorSet>(set);
        if (!set)
            return nullptr;
    }
    return componentAs<CActor>(set->mEntries[index].resolve());
}

uint32_t CActorSet::getCount() const
{
    uint32_t count = 0;
    for (const CActorSet* set = this; set; set = findChild<CActorSet>(set))
        count += set->mCount;
    return count;
}

void CActorSet::clear()
{
    // Freed at once, so the chain is empty for the next add.
    if (CActorSet* next = findChild<CActorSet>(this))
        detachAndFree(next);
    // All eight handles are reset, whatever the count.
    for (WeakHandle& entry : mEntries)
        entry.reset();
    mCount = 0;
}

} // namespace Kiv::Gameplay
