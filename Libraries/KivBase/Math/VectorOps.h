#pragma once
// Small arithmetic on the plain float vectors, used by the geometry routines
// and the collision world. Named functions rather than operators, so that the
// vector types stay plain data.
#include "KivBase/Math/Vector.h"

#include <cmath>

namespace Kiv::Math::VectorOps {

// The tolerance below which a divisor counts as zero (the float epsilon).
inline constexpr float kEpsilon = 1.1920929e-7f;

inline Vector2 add(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 sub(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 scale(const Vector2& a, float s) { return {a.x * s, a.y * s}; }
// a + b * s
inline Vector2 addScaled(const Vector2& a, const Vector2& b, float s) { return {a.x + b.x * s, a.y + b.y * s}; }
inline float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
// The 2D cross product a.x * b.y - a.y * b.x.
inline float cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
inline float lengthSq(const Vector2& a) { return dot(a, a); }
inline float length(const Vector2& a) { return std::sqrt(dot(a, a)); }
inline float distanceSq(const Vector2& a, const Vector2& b) { return lengthSq(sub(a, b)); }
inline float distance(const Vector2& a, const Vector2& b) { return length(sub(a, b)); }
inline bool equal(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

inline Vector3 add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 addScaled(const Vector3& a, const Vector3& b, float s)
{
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}
inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float lengthSq(const Vector3& a) { return dot(a, a); }
// No component NaN or infinite.
inline bool isFinite(const Vector3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
inline float length(const Vector3& a) { return std::sqrt(dot(a, a)); }
inline float distanceSq(const Vector3& a, const Vector3& b) { return lengthSq(sub(a, b)); }
// The unit vector along a; a zero vector stays zero.
inline Vector3 normalise(const Vector3& a)
{
    const float len = length(a);
    return len > 0.0f ? scale(a, 1.0f / len) : Vector3::kZero;
}

} // namespace Kiv::Math::VectorOps
