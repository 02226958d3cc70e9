#pragma once
// Normalising a direction with the gameplay components' fallback rule: a
// vector whose squared length is below 1e-4, or whose length is below
// 1.1920929e-7, is degenerate and gives the fallback instead.
#include "KivBase/Math/VectorOps.h"

namespace Kiv::Gameplay {

inline bool isDegenerate(const Kiv::Math::Vector3& v)
{
    const float lengthSq = Kiv::Math::VectorOps::dot(v, v);
    return lengthSq < 1e-4f || std::sqrt(lengthSq) < 1.1920929e-7f;
}

inline Kiv::Math::Vector3 normaliseOr(const Kiv::Math::Vector3& v, const Kiv::Math::Vector3& fallback)
{
    return isDegenerate(v) ? fallback : Kiv::Math::VectorOps::scale(v, 1.0f / Kiv::Math::VectorOps::length(v));
}

} // namespace Kiv::Gameplay
