#pragma once
// The fixed parameters shared by the navigation manager's queries and the
// path agents' own queries, and conversions between engine vectors and
// Detour's float triples. Included by the navigation sources only.
#include "KivBase/Math/Vector.h"

#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>

namespace Kiv::Gameplay::NavQuery {

constexpr int kSearchNodes = 2048;
// Every polygon flag but bit 0.
constexpr unsigned short kIncludeFlags = 0xfffe;
constexpr unsigned short kExcludeFlags = 0;

// A Detour call counts as successful only with the plain success status, no
// detail bits.
inline bool succeeded(dtStatus status)
{
    return status == DT_SUCCESS;
}

// All area costs 1.0 and the flags above.
inline void initFilter(dtQueryFilter& filter)
{
    for (int area = 0; area < DT_MAX_AREAS; ++area)
        filter.setAreaCost(area, 1.0f);
    filter.setIncludeFlags(kIncludeFlags);
    filter.setExcludeFlags(kExcludeFlags);
}

struct Floats3 {
    float v[3];
};

inline Floats3 toFloats(const Math::Vector3& point)
{
    return {{point.x, point.y, point.z}};
}

inline Math::Vector3 toVector(const float* v)
{
    return {v[0], v[1], v[2]};
}

} // namespace Kiv::Gameplay::NavQuery
