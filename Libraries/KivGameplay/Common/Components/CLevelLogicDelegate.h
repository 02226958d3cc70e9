#pragma once
// A small component that follows one object and removes itself (deferred)
// in the first phase 4 in which that object is gone.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CLevelLogicDelegate : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    void setTarget(WeakTarget* target) { mTarget.set(target); }
    // Phase 4: destroys the component when its target is empty or gone.
    static void update(Component* component);

    WeakHandle mTarget;
};

} // namespace Kiv::Gameplay
