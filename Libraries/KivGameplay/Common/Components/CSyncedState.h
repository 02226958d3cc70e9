#pragma once
// A state shared by every peer: an id (the component's slot tag) and a
// value, which names the level-logic definition the state runs as its
// child. A new value always replaces the running logic by a fresh one, so
// every peer runs the same logic for the same state.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CLevelLogic;

class CSyncedState : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The first live state with the id, or null.
    static CSyncedState* findById(uint32_t id);

    uint32_t getTag() const;
    void setTag(uint32_t id);
    // Stops and destroys (deferred) the running logic, then starts a new
    // CLevelLogic child with the value as its definition and the parent
    // actor (if the parent is one) as its delegate. A full pool leaves the
    // state without logic.
    void setState(uint32_t value);
    uint32_t getState() const { return mState; }
    // The running logic, or null.
    CLevelLogic* getLogic();

    uint32_t mState = 0;
    WeakHandle mLogic;
};

} // namespace Kiv::Gameplay
