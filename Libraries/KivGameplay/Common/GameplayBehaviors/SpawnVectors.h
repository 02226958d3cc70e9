#pragma once
// The small vector arithmetic of the spawn code. y is up; turns are about y
// in degrees: (x, y, z) becomes (x cos t - z sin t, y, x sin t + z cos t).
#include "KivBase/Math/Vector.h"

#include <cmath>

namespace Kiv::Gameplay::SpawnVectors {

using Kiv::Math::Vector3;

inline Vector3 plus(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 scaled(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float length(const Vector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// The unit vector of a, or the fallback when its squared length is below
// minSquared or its length below 2^-23.
inline Vector3 normalisedOr(const Vector3& a, float minSquared, const Vector3& fallback)
{
    const float squared = a.x * a.x + a.y * a.y + a.z * a.z;
    const float size = std::sqrt(squared);
    if (squared < minSquared || size < 0x1p-23f)
        return fallback;
    return {a.x / size, a.y / size, a.z / size};
}

inline Vector3 turnedAboutY(const Vector3& a, float degrees)
{
    const float t = degrees / 180.0f * 3.14159265358979f;
    const float c = std::cos(t);
    const float s = std::sin(t);
    return {a.x * c - a.z * s, a.y, a.x * s + a.z * c};
}

} // namespace Kiv::Gameplay::SpawnVectors
