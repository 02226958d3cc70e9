#pragma once
// A weak link to the object that owns a component's actor: a projectile's or
// a summon's owner. A kill is credited to the owner of the hitting object.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class COwner : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps a weak handle to the owner (null clears it).
    void setOwner(WeakTarget* owner) { mOwner.set(owner); }
    // The owner, or null when there is none or it is gone (the handle is
    // then cleared).
    Component* getOwner() { return mOwner.resolve(); }

    WeakHandle mOwner;
};

} // namespace Kiv::Gameplay
