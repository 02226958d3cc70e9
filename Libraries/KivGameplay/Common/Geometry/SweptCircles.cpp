// Contact of two circles that move along straight paths during one step. The
// distance between the centres is taken to change linearly between the start
// and the closest approach of the two paths.
#include "KivBase/Math/Intersect2D.h"
#include "KivBase/Math/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Math {

using namespace VectorOps;

namespace {

constexpr float kTouchSeparationSq = 0.0001f;

// Where two circles of radii ra (centre a) and rb (centre b) touch: on the
// line between the centres, ra from a when they are ra + rb apart. Centres
// closer than 0.01 give fallback.
Vector2 touchPoint(const Vector2& a, const Vector2& b, float ra, float rb, const Vector2& fallback)
{
    const Vector2 ab = sub(b, a);
    const float separationSq = lengthSq(ab);
    if (separationSq < kTouchSeparationSq)
        return fallback;
    const Vector2 middle = scale(add(a, b), 0.5f);
    return addScaled(middle, ab, (ra - rb) / std::sqrt(separationSq) * 0.5f);
}

// (target - from) / (closest - from), or 0 when the divisor is within the
// tolerance.
float fractionTo(float target, float from, float closest)
{
    const float divisor = closest - from;
    return std::fabs(divisor) <= kEpsilon ? 0.0f : (target - from) / divisor;
}

// A circle moving from m0 to m1 (radius rm) against one resting at q (radius
// rq): the contact point and the fraction of the path.
bool movingAgainstResting(const Vector2& m0, const Vector2& m1, float rm, const Vector2& q, float rq, Vector2& point,
                          float& t)
{
    const float r = rm + rq;
    const Vector2 w = sub(q, m0);
    const Vector2 d = sub(m1, m0);
    const float p = dot(w, d);
    const float pathSq = dot(d, d);
    if (p <= 0.0f) {
        // Moving away: only an overlap at the start counts.
        if (dot(w, w) > r * r)
            return false;
        point = m0;
        t = 0.0f;
        return true;
    }
    const float e = length(w);
    if (p >= pathSq) {
        // Closest at the end of the path.
        const float endDistanceSq = distanceSq(q, m1);
        if (endDistanceSq > r * r)
            return false;
        t = e <= r ? 0.0f : fractionTo(r, e, std::min(std::sqrt(endDistanceSq), r));
        const Vector2 m = addScaled(m0, d, t);
        point = touchPoint(m, q, rm, rq, q);
        return true;
    }
    const float along = p / pathSq;
    const Vector2 closest = addScaled(m0, d, along);
    const float closestSq = distanceSq(q, closest);
    if (closestSq > r * r)
        return false;
    const float f = e <= r ? 0.0f : fractionTo(r, e, std::min(std::sqrt(closestSq), r));
    const Vector2 m = addScaled(m0, sub(closest, m0), f);
    point = touchPoint(m, q, rm, rq, q);
    t = f * along;
    return true;
}

} // namespace

bool sweptCirclesContact(const Segment2D& a, const Segment2D& b, Vector2& point, float& timeA, float& timeB,
                         float radiusA, float radiusB)
{
    if (equal(a.mStart, a.mEnd)) {
        timeA = 0.0f;
        return movingAgainstResting(b.mStart, b.mEnd, radiusB, a.mStart, radiusA, point, timeB);
    }
    if (equal(b.mStart, b.mEnd)) {
        timeB = 0.0f;
        return movingAgainstResting(a.mStart, a.mEnd, radiusA, b.mStart, radiusB, point, timeA);
    }

    float sA = 0.0f;
    float sB = 0.0f;
    const float r = radiusA + radiusB;
    if (closestPointsOfSegments(a, b, sA, sB) >= r)
        return false;

    const float d0 = distance(a.mStart, b.mStart);
    float f = 0.0f;
    Vector2 atA = a.mStart;
    Vector2 atB = b.mStart;
    if (d0 > r) {
        const Vector2 pA = addScaled(a.mStart, sub(a.mEnd, a.mStart), sA);
        const Vector2 pB = addScaled(b.mStart, sub(b.mEnd, b.mStart), sB);
        const float dc = std::min(distance(pA, pB), r);
        f = fractionTo(r, d0, dc);
        atA = addScaled(a.mStart, sub(pA, a.mStart), f);
        atB = addScaled(b.mStart, sub(pB, b.mStart), f);
    }
    point = touchPoint(atA, atB, radiusA, radiusB, atA);
    timeA = f * sA;
    timeB = f * sB;
    return true;
}

} // namespace Kiv::Math
