#pragma once
// A component that hands its world-phase-4 update to an object of the
// owner's: once per frame the listener's update runs with the delegate.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CUpdateDelegate;

class UpdateDelegateListener {
public:
    virtual ~UpdateDelegateListener() = default;
    virtual void update(CUpdateDelegate* delegate) = 0;
};

class CUpdateDelegate : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Phase 4: the listener's update, when one is set.
    static void update(Component* component);

    UpdateDelegateListener* mpDelegate = nullptr; // set directly by the owner
};

} // namespace Kiv::Gameplay
