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
    // The stored handle (possibly empty or stale); an empty handle beyond
    // the capacity.
    WeakHandle handleIndex(uint32_t index) const;

private:
    WeakHandle mEntries[kCapacity];
    uint32_t mCount = 0;
};

} // namespace Kiv::Gameplay
