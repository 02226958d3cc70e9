#pragma once
// A fixed selection of up to 144 actors held by weak handle, in insertion
// order. Entries whose actor died go stale: they read as null and the
// operations below clear them in place.
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActorSelection {
public:
    static constexpr uint32_t kCapacity = 144;

    // Empty.
    ActorSelection() = default;

    // Every entry empty, count 0.
    void clear();
    uint32_t count() const { return mCount; }
    // Appends the actor unless a live entry holds it already or the
    // selection is full (then it is silently left out). Stale entries met on
    // the way are cleared. Null adds nothing.
    void add(WeakTarget* actor);
    // Appends without looking for the actor among the entries, for a caller
    // that knows it is not held (the selection is otherwise left as add
    // would leave it); nothing for null or when full.
    void append(WeakTarget* actor);
    // Removes the live entry holding the actor, moving every later entry
    // down one place (order kept); stale entries met before it are cleared.
    // Nothing when the actor is not held.
    void remove(WeakTarget* actor);
    // Clears this selection, then takes the source's count and all its
    // entries.
    void copyFrom(const ActorSelection& source);
    // The stored handle (possibly empty or stale); an empty handle from the
    // count on.
    WeakHandle handleIndex(uint32_t index) const;
    // The entry's live actor, or null (empty, stale or beyond the count).
    Component* actorAt(uint32_t index);

private:
    // Only the places below the count are ever read, so a place is first
    // written when an entry is appended there: a selection stands on the
    // stack of nearly every block that runs, and clearing all its places
    // each time would cost more than the blocks' work.
    union Entry {
        Entry() {}
        WeakHandle mHandle;
    };
    Entry mEntries[kCapacity];
    uint32_t mCount = 0;
};

} // namespace Kiv::Gameplay
