/*
 * Sorts boxes and points by the sign of their distance from planes, and spheres by their gap to a
 * box. The functions keep no state; Frustum makes planes with makePlane and passes classifyBox on
 * to testPlanesAabb.
 */
#include "KivBase/Math/Culling.h"

#include "KivBase/Math/VectorOps.h"

#include <cmath>

namespace Kiv::Math {

using namespace VectorOps;

void makePlane(Plane& out, const Vector3& normal, const Vector3& point)
{
    out.mNormal = normal;
    out.mD = -dot(point, normal);
}

CullResult testPlanesAabb(const Plane* planes, uint32_t count, const Vector3& minimum, const Vector3& maximum)
{
    // With no planes nothing can exclude the box, so null counts as inside, just as a count of 0
    // does.
    if (planes == nullptr)
        return kCullInside;
    bool cut = false;
    for (uint32_t i = 0; i < count; ++i) {
        const Vector3& n = planes[i].mNormal;
        // The corner farthest behind the plane, and the one farthest in front.
        const Vector3 back{n.x > 0.0f ? minimum.x : maximum.x, n.y > 0.0f ? minimum.y : maximum.y,
                           n.z > 0.0f ? minimum.z : maximum.z};
        const Vector3 front{n.x > 0.0f ? maximum.x : minimum.x, n.y > 0.0f ? maximum.y : minimum.y,
                            n.z > 0.0f ? maximum.z : minimum.z};
        // If even the rearmost corner is in front, the whole box is. With normal (1, 0, 0), mD -5
        // and x from 6 to 8, back gives 1: outside. With x from 4 to 8, back gives -1 and front 3:
        // cut.
        if (dot(n, back) + planes[i].mD > 0.0f)
            return kCullOutside;
        if (dot(n, front) + planes[i].mD > 0.0f)
            cut = true;
    }
    return cut ? kCullIntersecting : kCullInside;
}

int32_t classifyPoints(const Plane& plane, const Vector3 points[8])
{
    // A point exactly on the plane is counted on neither side, so it alone forces the answer 2.
    uint32_t inFront = 0;
    uint32_t behind = 0;
    for (int i = 0; i < 8; ++i) {
        const float distance = dot(plane.mNormal, points[i]) + plane.mD;
        if (distance > 0.0f)
            ++inFront;
        else if (distance < 0.0f)
            ++behind;
    }
    if (inFront == 8)
        return 0;
    if (behind == 8)
        return 1;
    return 2;
}

bool testSphereAabb(const Vector3& minimum, const Vector3& maximum, const Vector3& centre, float radius)
{
    const float c[3] = {centre.x, centre.y, centre.z};
    const float lo[3] = {minimum.x, minimum.y, minimum.z};
    const float hi[3] = {maximum.x, maximum.y, maximum.z};
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float outside = 0.0f;
        if (c[axis] < lo[axis])
            outside = lo[axis] - c[axis];
        else if (c[axis] > hi[axis])
            outside = c[axis] - hi[axis];
        if (outside > radius)
            return false;
        // A centre between the box's faces on an axis adds nothing, so a centre inside the box
        // sums to 0.
        sum += outside * outside;
    }
    return sum <= radius * radius;
}

float signedAngleAbout(const Vector3& a, const Vector3& b, const Vector3& axis)
{
    const Vector3 na = normalise(a);
    const Vector3 nb = normalise(b);
    return std::atan2(dot(cross(nb, na), axis), dot(na, nb));
}

} // namespace Kiv::Math
