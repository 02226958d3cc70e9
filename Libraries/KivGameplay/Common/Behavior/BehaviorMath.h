#pragma once
// Small vector helpers shared by the behaviour-tree nodes and the movement
// target providers, in single precision.
#include "KivBase/Math/Vector.h"

#include <cmath>

namespace Kiv::Gameplay::BehaviorMath {

using Kiv::Math::Vector3;

constexpr float kEpsilon = 1.1920929e-7f; // FLT_EPSILON

inline Vector3 sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float lengthSquared(const Vector3& a) { return dot(a, a); }
inline float length(const Vector3& a) { return std::sqrt(dot(a, a)); }
inline float distanceSquared(const Vector3& a, const Vector3& b) { return lengthSquared(sub(a, b)); }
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
