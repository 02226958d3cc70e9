#pragma once
// A state shared by every peer: an id (the component's slot tag) and a
// value. A level logic below one may use its id as its own state id.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CSyncedState : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The first live state with the id, or null.
    static CSyncedState* findById(uint32_t id);

    uint32_t getTag() const;
    void setTag(uint32_t id);
    void setState(uint32_t value) { mState = value; }
    uint32_t getState() const { return mState; }

    uint32_t mState = 0;
};

} // namespace Kiv::Gameplay
