#pragma once
// The vector rules every shot motion model shares: normalising with a
// fallback, ground directions, turning about the vertical and the per-shot
// random draws. Single precision throughout, as every peer computes it.
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/Direction.h"

#include <cmath>
#include <cstdint>

namespace Kiv::Gameplay::ShotVectors {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

constexpr float kPi = 3.14159265f;
constexpr float kEpsilon = 1.1920929e-7f;

// v / |v|, or the fallback when |v|^2 is below minLengthSq.
inline Vector3 normaliseBelow(const Vector3& v, float minLengthSq, const Vector3& fallback)
{
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq < minLengthSq)
        return fallback;
    const float length = std::sqrt(lengthSq);
    return {v.x / length, v.y / length, v.z / length};
}

// (x, z) / |(x, z)|, or the fallback when the squared length is below
// minLengthSq.
inline Vector2 normaliseBelow(const Vector2& v, float minLengthSq, const Vector2& fallback)
{
    const float lengthSq = v.x * v.x + v.y * v.y;
    if (lengthSq < minLengthSq)
        return fallback;
    const float length = std::sqrt(lengthSq);
    return {v.x / length, v.y / length};
}

// (v.x, 0, v.z) normalised with the common rule (unit x fallback).
inline Vector3 groundDirection(const Vector3& v)
{
    return normaliseOr({v.x, 0.0f, v.z}, Vector3::kUnitX);
}

// The direction turned by the angle in degrees about the vertical: a
// positive angle turns +x towards +z; y is unchanged.
inline Vector3 rotateAboutVertical(const Vector3& d, float degrees)
{
    const float theta = degrees * 0.0055555557f * kPi;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    return {d.x * c - d.z * s, d.y, d.x * s + d.z * c};
}

// A per-shot draw: the state is seed + offset (wrapping), passed through
// the seed scrambler first for a scrambled draw.
inline float drawShotRandom(uint32_t seed, uint32_t offset, bool scrambled, float low, float high)
{
    uint32_t state = seed + offset;
    if (scrambled)
        Kiv::Base::scrambleSeed(state);
    return Kiv::Base::randomFloat(state, low, high);
}

} // namespace Kiv::Gameplay::ShotVectors
