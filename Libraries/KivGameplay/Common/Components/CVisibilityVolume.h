#pragma once
// A hiding place (a bush): an area of the ground plane, a polygon or a
// circle, of unlimited height. An actor inside is seen only by observers
// inside the same volume. A CTriggerVolume child notices actors entering
// and leaving (on the server) and moves their CVisibility in and out.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CTriggerVolume;

// The area of a volume: the vertex list ({x, z} points, ended by a null
// pointer; at most 192 are kept) when given, else the circle.
struct VisibilityVolumeShape {
    const Kiv::Math::Vector2* const* mppPoints;
    Kiv::Math::Vector2 mCentre;
    float mRadius;
};

class CVisibilityVolume : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Creates the trigger child with the shape and its enter and exit
    // callbacks; false when no trigger could be created.
    bool setup(const VisibilityVolumeShape& shape);

    CTriggerVolume* mpTrigger = nullptr;
};

} // namespace Kiv::Gameplay
