#pragma once
// Stateless intersection routines in the ground plane (points (x, y)): rays,
// segments, circles, capsules, triangle lists and convex polygons. A ray is
// origin + t * direction for t >= 0; with a unit direction t is a distance.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Math {

struct Circle {
    Vector2 mCentre;
    float mRadius;
};

// A segment from mStart to mEnd; also the axis of a capsule and the path of a
// circle during one step.
struct Segment2D {
    Vector2 mStart;
    Vector2 mEnd;
};

// The first point at which the ray meets the circle; for an origin inside
// the circle, the point where the ray leaves it. False when the ray misses or
// the circle lies wholly behind the origin (and for a zero direction).
bool intersectRayCircle(const Vector2& origin, const Vector2& direction, const Circle& circle, float& t);

// The ray against the capsule of the given radius around the segment: the
// parameter where the ray enters it or, for an origin inside it, where the ray
// leaves it. False on a miss or when the capsule lies wholly behind the
// origin.
bool intersectRayCapsule(const Vector2& origin, const Vector2& direction, const Segment2D& capsule, float& t,
                         float radius);

// The segment against a triangle list (vertexCount / 3 triangles): the first
// crossing of a triangle edge along the segment, as a point and a fraction of
// the segment. A segment wholly inside a triangle crosses no edge and misses.
bool intersectSegmentTriangles(const Vector2& start, const Vector2& end, const Vector2* vertices, uint32_t vertexCount,
                               Vector2& point, float& t);

// Whether segments p0-p1 and q0-q1 cross; the crossing point, or on a miss
// p0 + 3.4028235e38 * (p1 - p0).
bool intersectSegments(const Vector2& p0, const Vector2& p1, const Vector2& q0, const Vector2& q1, Vector2& point);

// The closest pair of points of two segments as parameters in [0, 1] along
// each, and their distance.
float closestPointsOfSegments(const Segment2D& a, const Segment2D& b, float& parameterA, float& parameterB);

// The distance from the point to the segment a-b.
float distancePointSegment(const Vector2& a, const Vector2& b, const Vector2& point);

// Whether the circle around p of radius r touches triangle a, b, c. Only
// triangles whose edges turn clockwise contain points.
bool circleTouchesTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c, float r);

// Whether the point lies inside the convex polygon whose edge i runs from
// vertex i to vertex i + 1 with the unit inward normal i. With an out point:
// inside, the point moved onto the nearest edge; outside, the nearest point on
// the two edges that meet at the polygon's nearest vertex.
bool pointInConvexPolygon(const Vector2& point, const Vector2* vertices, const Vector2* inwardNormals, uint32_t count,
                          Vector2* outPoint);

// The angle from a to b in radians in [0, 2 pi), counter-clockwise positive.
float signedAngle2D(const Vector2& a, const Vector2& b);

// Two circles moving along their paths during one step: whether they touch,
// where, and the fractions of each path at that moment.
bool sweptCirclesContact(const Segment2D& a, const Segment2D& b, Vector2& point, float& timeA, float& timeB,
                         float radiusA, float radiusB);

} // namespace Kiv::Math
