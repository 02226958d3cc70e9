/*
 * Answers hit, distance and containment questions in the plane. Rays are origin + t * direction
 * with t counted in lengths of direction, which need not be a unit vector. The capsule test builds
 * on the circle code: it uses the end circles where the ray meets the capsule's band beyond its
 * axis, and the plain circle test when the axis has no length. On a miss the ray and triangle
 * tests leave their outputs untouched, whereas intersectSegments writes its point either way.
 */
#include "KivBase/Math/Intersect2D.h"

#include "KivBase/Math/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv::Math {

using namespace VectorOps;

namespace {

// Both roots, first <= second, of |origin + t * direction - centre|^2 =
// radius^2, from the quadratic's stable form. False when there is no real
// root or the direction is too short to divide by.
bool rayCircleRoots(const Vector2& origin, const Vector2& direction, const Vector2& centre, float radius,
                    float& first, float& second)
{
    const float a = dot(direction, direction);
    if (a < kEpsilon)
        return false;
    const Vector2 w = sub(origin, centre);
    const float b = 2.0f * dot(direction, w);
    const float c = dot(w, w) - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    // Negated so that a NaN discriminant is turned away as well.
    if (!(discriminant >= 0.0f))
        return false;
    // Giving the root the sign of b makes the two terms add up instead of cancelling; the other
    // root follows from c / q. From (0, 0) along (1, 0) to a circle at (5, 0) with radius 3, b is
    // -10, c is 16 and q is 8, so the roots are 8 and 2.
    const float q = -0.5f * (b + std::copysign(std::sqrt(discriminant), b));
    if (q == 0.0f) {
        // b and the discriminant are both 0, so c is too: a double root at 0.
        first = second = 0.0f;
        return true;
    }
    const float r0 = q / a;
    const float r1 = c / q;
    first = std::min(r0, r1);
    second = std::max(r0, r1);
    return true;
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// numerator / denominator clamped to [0, 1]; 0 when the numerator is below the
// tolerance in size.
float clampedRatio(float numerator, float denominator)
{
    // For exactly parallel segments closestPointsOfSegments passes 0 over 0, which would give NaN
    // without this test.
    if (std::fabs(numerator) < kEpsilon)
        return 0.0f;
    return clamp01(numerator / denominator);
}

} // namespace

bool intersectRayCircle(const Vector2& origin, const Vector2& direction, const Circle& circle, float& t)
{
    float first = 0.0f;
    float second = 0.0f;
    if (!rayCircleRoots(origin, direction, circle.mCentre, circle.mRadius, first, second) || second < 0.0f)
        return false;
    // An origin inside the circle has its entry behind it, so the exit is answered: from the
    // centre of a circle of radius 3, a unit direction gives roots -3 and 3, and t = 3.
    t = first > 0.0f ? first : second;
    return true;
}

bool intersectRayCapsule(const Vector2& origin, const Vector2& direction, const Segment2D& capsule, float& t,
                         float radius)
{
    const Vector2& e0 = capsule.mStart;
    const Vector2& e1 = capsule.mEnd;
    const Vector2 s = sub(e1, e0);
    const float ss = dot(s, s);
    if (equal(e0, e1) || ss < kEpsilon)
        return intersectRayCircle(origin, direction, {e0, radius}, t);

    // Where the ray enters the capsule and where it leaves it.
    float entry = 0.0f;
    float exit = 0.0f;
    float first = 0.0f;
    float second = 0.0f;
    // How far the ray moves along the axis, in axis lengths, for each unit of t.
    const float k = dot(direction, s) / ss;
    const Vector2 across = addScaled(direction, s, -k); // the direction's part across the axis
    // Measured against the direction's own length, so the choice does not depend on how long the
    // direction vector is.
    if (lengthSq(across) <= kEpsilon * lengthSq(direction)) {
        // Along the axis: through both end circles.
        float first1 = 0.0f;
        float second1 = 0.0f;
        if (!rayCircleRoots(origin, direction, e0, radius, first, second) ||
            !rayCircleRoots(origin, direction, e1, radius, first1, second1))
            return false;
        // The two circles' ranges merge into one: for an axis from (0, 0) to (4, 0), radius 1, a
        // ray from (-3, 0) along (1, 0) has ranges 2..4 and 6..8, so it enters at 2 and leaves at
        // 8.
        entry = std::min(first, first1);
        exit = std::max(second, second1);
    } else {
        // The band of half-width radius around the axis line.
        const Vector2 w = sub(origin, e0);
        // Splits the origin into a part along the axis and an offset across it, so that only the
        // across parts enter the quadratic.
        const float along = dot(w, s) / ss;
        const Vector2 offset = addScaled(w, s, -along);
        const float a = dot(across, across);
        const float b = 2.0f * dot(offset, across);
        const float c = dot(offset, offset) - radius * radius;
        const float discriminant = b * b - 4.0f * a * c;
        if (!(discriminant >= 0.0f))
            return false;
        const float root = std::sqrt(discriminant);
        const float band[2] = {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)};
        float ends[2] = {0.0f, 0.0f};
        for (int i = 0; i < 2; ++i) {
            // Where on the axis the ray meets the band's side, 0 at e0 and 1 at e1. With the axis
            // from (0, 0) to (4, 0), radius 1, a ray from (4.5, 3) along (0, -1) meets the band at
            // t = 2, but u is 1.125, so the circle at e1 decides and gives about 2.13.
            const float u = along + k * band[i];
            if (u >= 0.0f && u <= 1.0f) {
                ends[i] = band[i];
                continue;
            }
            // Beyond an end: that end's circle decides.
            if (!rayCircleRoots(origin, direction, u > 1.0f ? e1 : e0, radius, first, second))
                return false;
            // The entry takes the circle's nearer root and the exit its farther one. A ray that
            // enters the band beyond an end can only reach the middle through that end's circle,
            // so missing the circle means missing the capsule.
            ends[i] = i == 0 ? first : second;
        }
        entry = ends[0];
        exit = ends[1];
    }
    if (exit < 0.0f)
        return false;
    t = entry > 0.0f ? entry : exit;
    return true;
}

// Finds the crossing nearest to start. Only edges are tested, so a segment lying wholly inside a
// triangle is not a hit.
bool intersectSegmentTriangles(const Vector2& start, const Vector2& end, const Vector2* vertices, uint32_t vertexCount,
                               Vector2& point, float& t)
{
    if (vertices == nullptr)
        return false;
    const Vector2 d = sub(end, start);
    float best = Vector2::kLargest.x;
    bool hit = false;
    // One or two vertices left over after the last full triangle are ignored.
    const uint32_t triangleVertices = vertexCount - vertexCount % 3;
    for (uint32_t v = 0; v < triangleVertices; v += 3) {
        for (uint32_t edge = 0; edge < 3; ++edge) {
            const Vector2& w0 = vertices[v + edge];
            const Vector2& w1 = vertices[v + (edge + 1) % 3];
            const Vector2 e = sub(w1, w0);
            // Zero when the edge is parallel to the segment, or when either has no length; such an
            // edge is skipped, even if it lies on the segment.
            const float c = e.y * d.x - e.x * d.y;
            if (c == 0.0f)
                continue;
            const float gx = w0.x - start.x;
            const float gy = w0.y - start.y;
            const float segmentT = (e.y * gx - e.x * gy) / c;
            const float edgeU = (d.y * gx - d.x * gy) / c;
            // Strictly less, so the first edge found keeps a tie.
            if (segmentT >= 0.0f && segmentT <= 1.0f && edgeU >= 0.0f && edgeU <= 1.0f && segmentT < best) {
                best = segmentT;
                hit = true;
            }
        }
    }
    if (hit) {
        t = best;
        point = addScaled(start, d, best);
    }
    return hit;
}

bool intersectSegments(const Vector2& p0, const Vector2& p1, const Vector2& q0, const Vector2& q1, Vector2& point)
{
    const Vector2 d = sub(p1, p0);
    const Vector2 e = sub(q1, q0);
    const float denominator = cross(d, e);
    // Parallel segments count as a miss, even when they overlap.
    if (std::fabs(denominator) >= kEpsilon) {
        const Vector2 g = sub(q0, p0);
        const float s = cross(g, e) / denominator;
        const float u = cross(g, d) / denominator;
        if (s >= 0.0f && s <= 1.0f && u >= 0.0f && u <= 1.0f) {
            point = addScaled(p0, d, s);
            return true;
        }
    }
    // The point is written on a miss too, moved along d by kLargest.x, so the return value and not
    // the point tells whether there was a hit.
    point = addScaled(p0, d, Vector2::kLargest.x);
    return false;
}

float closestPointsOfSegments(const Segment2D& a, const Segment2D& b, float& parameterA, float& parameterB)
{
    const Vector2 d1 = sub(a.mEnd, a.mStart);
    const Vector2 d2 = sub(b.mEnd, b.mStart);
    const Vector2 r = sub(a.mStart, b.mStart);
    const float lenA = dot(d1, d1);
    const float lenB = dot(d2, d2);
    const float f = dot(d2, r);
    float s = 0.0f;
    float u = 0.0f;
    if (lenA < kEpsilon && lenB < kEpsilon) {
        // Both are points.
    } else if (lenA < kEpsilon) {
        // a is a single point here, so its projection onto b gives the parameter.
        u = clampedRatio(f, lenB);
    } else {
        const float c = dot(d1, r);
        if (lenB < kEpsilon) {
            s = clampedRatio(-c, lenA);
        } else {
            const float bb = dot(d1, d2);
            // s is first found as if b were an endless line, and u then follows from the clamped
            // s. If u falls outside 0..1 it is clamped and s must be found again for that end of
            // b. For a from (0, 0) to (4, 0) and b from (1, 1) to (3, 3), s starts at 0 and u at
            // -0.5; u becomes 0 and s becomes 4 / 16 = 0.25, with distance 1.
            s = clampedRatio(bb * f - c * lenB, lenA * lenB - bb * bb);
            const float numerator = bb * s + f;
            u = std::fabs(numerator) < kEpsilon ? 0.0f : numerator / lenB;
            if (u < 0.0f) {
                u = 0.0f;
                s = clampedRatio(-c, lenA);
            } else if (u > 1.0f) {
                u = 1.0f;
                s = clampedRatio(bb - c, lenA);
            }
        }
    }
    parameterA = s;
    parameterB = u;
    return distance(addScaled(a.mStart, d1, s), addScaled(b.mStart, d2, u));
}

float distancePointSegment(const Vector2& a, const Vector2& b, const Vector2& point)
{
    const Vector2 ab = sub(b, a);
    const float len = dot(ab, ab);
    // A segment too short to divide by is treated as the point a.
    const float t = len < kEpsilon ? 0.0f : clamp01(dot(sub(point, a), ab) / len);
    return distance(point, addScaled(a, ab, t));
}

// Tries the corners first, then whether p is inside, then the edges, and returns at the first
// contact.
bool circleTouchesTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c, float r)
{
    const float rr = r * r;
    if (distanceSq(p, a) - rr <= 0.0f || distanceSq(p, b) - rr <= 0.0f || distanceSq(p, c) - rr <= 0.0f)
        return true;

    const Vector2* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    bool inside = true;
    for (const auto& edge : edges) {
        // Inside means that no edge gives a positive cross product, so this step depends on the
        // winding of a, b and c.
        if (cross(sub(*edge[1], *edge[0]), sub(p, *edge[0])) > 0.0f) {
            inside = false;
            break;
        }
    }
    if (inside)
        return true;

    for (const auto& edge : edges) {
        const Vector2 along = sub(*edge[1], *edge[0]);
        const Vector2 toP = sub(p, *edge[0]);
        const float projection = dot(toP, along);
        const float len = dot(along, along);
        // By Pythagoras, the squared distance to the edge's line is lengthSq(toP) - projection^2 /
        // len. For an edge from (0, 0) to (4, 0), p (2, 1) and r 1.5, this compares 5 - 2.25 with
        // 64 / 16 = 4: contact. Projections beyond the ends can be left out because the corners
        // were tested above.
        if (projection > 0.0f && projection < len && lengthSq(toP) - rr <= projection * projection / len)
            return true;
    }
    return false;
}

bool pointInConvexPolygon(const Vector2& point, const Vector2* vertices, const Vector2* inwardNormals, uint32_t count,
                          Vector2* outPoint)
{
    // Without a usable polygon the answer is false and the point is handed back unchanged.
    if (vertices == nullptr || inwardNormals == nullptr || count == 0) {
        if (outPoint != nullptr)
            *outPoint = point;
        return false;
    }
    bool inside = true;
    uint32_t nearestEdge = 0;
    float nearestDistance = Vector2::kLargest.x;
    for (uint32_t i = 0; i < count; ++i) {
        // This is a distance only if the normals have unit length; normal i must belong to an edge
        // through vertex i.
        const float d = dot(sub(point, vertices[i]), inwardNormals[i]);
        if (d < 0.0f)
            inside = false;
        if (d < nearestDistance) {
            nearestDistance = d;
            nearestEdge = i;
        }
    }
    if (outPoint == nullptr)
        return inside;

    // Moves the point back along the normal of the edge with the smallest distance: in a square
    // from 0 to 4, (1, 2) is 1 from the left edge and becomes (0, 2).
    if (inside) {
        *outPoint = addScaled(point, inwardNormals[nearestEdge], -nearestDistance);
        return true;
    }
    uint32_t nearestVertex = 0;
    float best = Vector2::kLargest.x;
    for (uint32_t i = 0; i < count; ++i) {
        const float d = distanceSq(point, vertices[i]);
        if (d < best) {
            best = d;
            nearestVertex = i;
        }
    }
    // The edges into and out of the nearest vertex; the nearer projection wins
    // (the vertex itself when both clamp to it).
    const Vector2& vertex = vertices[nearestVertex];
    // Adding count before taking 1 away keeps the unsigned index from wrapping at vertex 0.
    const Vector2& before = vertices[(nearestVertex + count - 1) % count];
    const Vector2& after = vertices[(nearestVertex + 1) % count];
    Vector2 result = vertex;
    float resultDistance = best;
    for (const Vector2* other : {&before, &after}) {
        const Vector2 along = sub(*other, vertex);
        const float len = dot(along, along);
        if (len < kEpsilon)
            continue;
        const Vector2 candidate = addScaled(vertex, along, clamp01(dot(sub(point, vertex), along) / len));
        const float d = distanceSq(point, candidate);
        if (d < resultDistance) {
            resultDistance = d;
            result = candidate;
        }
    }
    *outPoint = result;
    return false;
}

float signedAngle2D(const Vector2& a, const Vector2& b)
{
    const float lengths = length(a) * length(b);
    if (lengths < kEpsilon)
        return 0.0f;
    // Rounding can push the ratio slightly past 1, where acos would give NaN, hence the clamp.
    // acos alone covers 0 to pi; the sign of the cross product tells the two turning directions
    // apart.
    float angle = std::acos(std::clamp(dot(a, b) / lengths, -1.0f, 1.0f));
    if (cross(a, b) < 0.0f)
        angle = -angle;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    if (angle < 0.0f)
        angle += kTwoPi;
    // A tiny negative angle plus a full turn can round to the full turn itself; this keeps the
    // result below it.
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

} // namespace Kiv::Math
