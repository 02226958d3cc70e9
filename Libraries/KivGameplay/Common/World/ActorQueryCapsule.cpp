/*
 * Tests whether an actor touches a capsule, by comparing its squared distance to the nearest point
 * of a segment with the squared reach. The base query reaches this through the virtual testCone,
 * so its other rules apply unchanged.
 */
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Geometry/VectorOps.h"
#include "KivGameplay/Common/World/ActorQuery.h"

namespace Kiv::Gameplay {

using Kiv::Math::VectorOps::distanceSq;

void ActorCapsuleQuery::setSegment(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& end, float radius)
{
    mSegmentStart = start;
    mSegmentEnd = end;
    mCapsuleRadius = radius;
}

void ActorCapsuleQuery::setSegment(const float (&points)[6], float radius)
{
    setSegment({points[0], points[1], points[2]}, {points[3], points[4], points[5]}, radius);
}

bool ActorCapsuleQuery::testCapsule(CActor* actor) const
{
    const Kiv::Math::Vector3 point = testPoint(actor);
    const float reach = mCapsuleRadius + bodyReach(actor);
    const float reachSq = reach * reach;
    const Kiv::Math::Vector3 axis{mSegmentEnd.x - mSegmentStart.x, mSegmentEnd.y - mSegmentStart.y,
                                  mSegmentEnd.z - mSegmentStart.z};
    // t is the projection onto the axis, still scaled by the squared length. From (0,0,0) to
    // (10,0,0), a point at x = 4 gives t = 40 of 100, so s = 0.4.
    const float t = (point.x - mSegmentStart.x) * axis.x + (point.y - mSegmentStart.y) * axis.y +
                    (point.z - mSegmentStart.z) * axis.z;
    // Points behind the start measure to the start itself. A zero-length segment gives t = 0 and
    // ends here, so the division below never sees a zero length.
    if (t <= 0.0f)
        return distanceSq(point, mSegmentStart) <= reachSq;
    const float lengthSq = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    if (t >= lengthSq)
        return distanceSq(point, mSegmentEnd) <= reachSq;
    const float s = t / lengthSq;
    const Kiv::Math::Vector3 closest{mSegmentStart.x + axis.x * s, mSegmentStart.y + axis.y * s,
                                     mSegmentStart.z + axis.z * s};
    return distanceSq(point, closest) <= reachSq;
}

} // namespace Kiv::Gameplay
