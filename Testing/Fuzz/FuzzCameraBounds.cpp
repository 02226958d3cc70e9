// The level's camera bounds: the input is a list of points, x, y, z (f32)
// each, cut at the end. The polygon is built twice into the same arrays
// (the second time from the first half of the points); each time both
// arrays hold one entry per point, and every edge normal of finite points
// is finite: a unit vector or (0, 0) for a repeated point.
#include "FuzzSupport.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Client/Presentation/CCamera.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using Kiv::Base::readF32;
using Kiv::Math::Vector3;

namespace {

void check(const Kiv::Gameplay::CameraBoundsPolygon& bounds, const std::vector<Vector3>& points)
{
    if (bounds.mPoints.count() != points.size() || bounds.mNormals.count() != points.size())
        std::abort();
    for (uint32_t i = 0; i < points.size(); ++i) {
        const Vector3& a = points[i];
        const Vector3& b = points[(i + 1) % points.size()];
        const bool finite = std::isfinite(a.x) && std::isfinite(a.z) && std::isfinite(b.x) && std::isfinite(b.z);
        const Kiv::Math::Vector2& n = bounds.mNormals[i];
        if (finite && (!std::isfinite(n.x) || !std::isfinite(n.y)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<Vector3> points;
    for (size_t at = 0; at + 12 <= size && points.size() < 4096; at += 12)
        points.push_back({readF32(data + at), readF32(data + at + 4), readF32(data + at + 8)});
    if (points.empty())
        return 0;
    Kiv::Gameplay::CameraBoundsPolygon bounds;
    for (const size_t count : {points.size(), (points.size() + 1) / 2}) {
        std::vector<Vector3> used(points.begin(), points.begin() + long(count));
        std::vector<const Vector3*> list;
        for (const Vector3& point : used)
            list.push_back(&point);
        list.push_back(nullptr);
        Kiv::Gameplay::CCamera::buildBounds(bounds, list.data());
        check(bounds, used);
    }
    return 0;
}
