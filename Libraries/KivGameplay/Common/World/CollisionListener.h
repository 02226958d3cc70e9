#pragma once
// The receiver of a collision body's contacts, told once per contact during
// the collision world's step.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Where and when two bodies touched: the point in the ground plane and the
// fraction of the step.
struct CollisionContactPoint {
    Kiv::Math::Vector2 mPoint;
    float mTime;
};

class CollisionListener {
public:
    // otherUserValue is the user value of the other body. Runs inside the
    // step: it must not add or remove bodies.
    virtual void onContact(const CollisionContactPoint* contact, uint64_t otherUserValue) = 0;

protected:
    ~CollisionListener() = default;
};

} // namespace Kiv::Gameplay
