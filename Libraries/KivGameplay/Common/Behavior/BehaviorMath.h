#pragma once
// Small vector helpers shared by the behaviour-tree nodes and the movement
// target providers, in single precision.
#include "KivBase/Math/Vector.h"
#include "KivBase/Math/VectorOps.h"

#include <cmath>

namespace Kiv::Gameplay::BehaviorMath {

using Kiv::Math::Vector3;

using Kiv::Math::VectorOps::kEpsilon;
using Kiv::Math::VectorOps::add;
using Kiv::Math::VectorOps::dot;
using Kiv::Math::VectorOps::length;
using Kiv::Math::VectorOps::scale;
using Kiv::Math::VectorOps::sub;
inline float lengthSquared(const Vector3& a) { return Kiv::Math::VectorOps::lengthSq(a); }
inline float distanceSquared(const Vector3& a, const Vector3& b) { return Kiv::Math::VectorOps::distanceSq(a, b); }
inline bool isZero(const Vector3& a) { return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f; }

// The vector normalised; (1, 0, 0) when its squared length is below 0.0001
// or its length below FLT_EPSILON.
inline Vector3 normalizeOrUnitX(const Vector3& a)
{
    const float squared = lengthSquared(a);
    if (squared < 0.0001f)
        return Vector3::kUnitX;
    const float len = std::sqrt(squared);
    if (len < kEpsilon)
        return Vector3::kUnitX;
    return scale(a, 1.0f / len);
}

} // namespace Kiv::Gameplay::BehaviorMath
