#pragma once
// A list of weak actor references (an ability's selected targets, a shot's
// hit list). A set holds eight itself; further actors go to its first child
// CActorSet, which holds the next eight, and so on down the chain.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class CActorSet : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kEntriesPerSet = 8;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Stores the actor in the first set of the chain with room, creating the
    // next set when the chain is full; when that set cannot be created the
    // actor is not added.
    void add(CActor* actor);
    // The actor at the index along the chain, or null (past the end, or an
    // actor gone: its entry is cleared and stays counted).
    CActor* get(uint32_t index);
    uint32_t getCount() const;
    // Frees the chain below this set now and empties it.
    void clear();

    WeakHandle mEntries[kEntriesPerSet];
    uint32_t mCount = 0;
};

} // namespace Kiv::Gameplay
