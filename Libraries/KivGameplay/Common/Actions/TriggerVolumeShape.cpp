/*
 * Tests points and bodies against one region, and separately turns a list of candidate bodies into
 * enter, inside and exit calls. The point count and radius together select the form: no points is
 * a box, one point with a positive radius is a circle, and three or more are triangles.
 * updateOccupants does not run the geometric tests itself; whoever calls it decides which bodies
 * to offer. Its callbacks run synchronously, departures and stayers first, then arrivals.
 */
#include "KivGameplay/Common/Actions/TriggerVolumeShape.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Math/Culling.h"
#include "KivBase/Math/Intersect2D.h"

#include <algorithm>
#include <cfloat>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// Neither handle is resolved, and equal targets with different serials count as different bodies.
bool sameHandle(const WeakHandle& a, const WeakHandle& b)
{
    return a.target() == b.target() && a.serial() == b.serial();
}

// Whether the handle's object is an actor that lost its body.
bool lostBody(Component* object)
{
    return isOfType(object, CActor::sTypeIndex) && !findChild<CPhysicsSimActor>(object);
}

} // namespace

TriggerVolumeShape::TriggerVolumeShape() { resetBounds(); }

void TriggerVolumeShape::resetBounds()
{
    // The bounds start inverted, so the first point sets both ends and containsPoint rejects
    // everything until a shape is set.
    mMin = {FLT_MAX, FLT_MAX, FLT_MAX};
    mMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
}

void TriggerVolumeShape::setBox(uint32_t flags, const Vector3& minimum, const Vector3& maximum)
{
    mFlags = flags;
    mMin = minimum;
    mMax = maximum;
    mPointCount = 0;
    mRadius = 0.0f;
}

void TriggerVolumeShape::setCircle(uint32_t flags, float x, float z, float radius, float minimumY, float maximumY)
{
    mFlags = flags;
    // The centre is kept as point 0, with world z in the Vector2's y. A radius of 0 makes isCircle
    // false, and one point forms no triangle, so such a shape contains nothing.
    mPointCount = 1;
    mPoints[0] = {x, z};
    mRadius = radius;
    mMin = {x - radius, minimumY, z - radius};
    mMax = {x + radius, maximumY, z + radius};
}

void TriggerVolumeShape::setPolygon(uint32_t flags, const Vector2* points, uint32_t count, float minimumY,
                                    float maximumY)
{
    if (count > kMaxPoints) {
        KIV_LOG(Kiv::Base::kLogError, "TriggerVolumeShape: %u points given, keeping the first %u", count,
                kMaxPoints);
        count = kMaxPoints;
    }
    // 8 points become 6; the cap of 192 is already a multiple of three.
    count -= count % 3;
    if (!points)
        count = 0;
    mFlags = flags;
    mRadius = 0.0f;
    resetBounds();
    for (uint32_t i = 0; i < count; ++i) {
        mPoints[i] = points[i];
        mMin.x = std::min(mMin.x, points[i].x);
        mMin.z = std::min(mMin.z, points[i].y);
        mMax.x = std::max(mMax.x, points[i].x);
        mMax.z = std::max(mMax.z, points[i].y);
    }
    // A count of 0 would read as a box, but x and z are then still inverted, so containsPoint
    // stays false for an empty polygon.
    mPointCount = count;
    mMin.y = minimumY;
    mMax.y = maximumY;
}

void TriggerVolumeShape::setOnEnter(Callback function, void* user)
{
    mpfnOnEnter = function;
    mpOnEnterUser = user;
}

void TriggerVolumeShape::setOnExit(Callback function, void* user)
{
    mpfnOnExit = function;
    mpOnExitUser = user;
}

void TriggerVolumeShape::setOnInside(Callback function, void* user)
{
    mpfnOnInside = function;
    mpOnInsideUser = user;
}

void TriggerVolumeShape::setFilter(Filter function, void* user)
{
    mpfnFilter = function;
    mpFilterUser = user;
}

bool TriggerVolumeShape::containsPoint(float x, float y, float z) const
{
    if (isCircle()) {
        const float dx = mPoints[0].x - x;
        const float dz = mPoints[0].y - z;
        // The comparison is strict, so a point exactly on the rim is outside, whereas the box
        // faces below count as inside.
        return dx * dx + dz * dz < mRadius * mRadius;
    }
    if (!(mMin.x <= x && x <= mMax.x && mMin.y <= y && y <= mMax.y && mMin.z <= z && z <= mMax.z))
        return false;
    if (mPointCount == 0)
        return true;
    for (uint32_t k = 0; k + 2 < mPointCount; k += 3) {
        const Vector2& a = mPoints[k];
        const Vector2& b = mPoints[k + 1];
        const Vector2& c = mPoints[k + 2];
        // Each value tells on which side of an edge the point lies. For a(0,0), b(4,0), c(0,4),
        // the point (1,1) gives 4, 8, 4 and is inside; (3,3) gives 12, -8, 12 and is outside.
        const float ab = (a.y - b.y) * (x - b.x) + (b.x - a.x) * (z - b.y);
        const float bc = (b.y - c.y) * (x - c.x) + (c.x - b.x) * (z - c.y);
        const float ca = (c.y - a.y) * (x - a.x) + (a.x - c.x) * (z - a.y);
        // Only equal signs matter, so triangles may be wound either way; zero counts as the
        // positive side.
        const bool sideAb = ab >= 0.0f;
        if (sideAb == (bc >= 0.0f) && sideAb == (ca >= 0.0f))
            return true;
    }
    return false;
}

bool TriggerVolumeShape::overlapsBody(const Vector3& centre, float radius) const
{
    if (mPointTest != 0)
        return containsPoint(centre.x, centre.y, centre.z);
    if (isCircle()) {
        const float dx = mPoints[0].x - centre.x;
        const float dz = mPoints[0].y - centre.z;
        // A circle of radius 5 and a body of radius 1 overlap at distance 5.5, since 30.25 < 36.
        const float reach = mRadius + radius;
        return dx * dx + dz * dz < reach * reach;
    }
    // For triangles this is also the only vertical check, because the test below works on x and z
    // alone.
    if (!Kiv::Math::testSphereAabb(mMin, mMax, centre, radius))
        return false;
    if (mPointCount == 0)
        return true;
    const Vector2 point{centre.x, centre.z};
    for (uint32_t k = 0; k + 2 < mPointCount; k += 3) {
        if (Kiv::Math::circleTouchesTriangle(point, mPoints[k], mPoints[k + 1], mPoints[k + 2], radius))
            return true;
    }
    return false;
}

void TriggerVolumeShape::leave(uint32_t index, WeakHandle handle)
{
    // The handle is taken by value because callers pass mOccupants[index], which this line
    // overwrites. The callback runs after the removal, so occupants() no longer lists the body.
    mOccupants[index] = mOccupants.back();
    mOccupants.pop_back();
    if (mpfnOnExit)
        mpfnOnExit(this, &handle, mpOnExitUser);
}

void TriggerVolumeShape::updateOccupants(const WeakHandle* const* candidates, uint32_t count)
{
    if (!candidates)
        count = 0;
    uint32_t i = 0;
    // The index advances only past a stayer, since leave moves the last occupant into slot i: when
    // A leaves [A, B, C] the list is [C, B] and C is examined next at 0.
    while (i < mOccupants.size()) {
        WeakHandle handle = mOccupants[i];
        Component* object = handle.resolve();
        if (!object) {
            // The object is gone, so the exit callback receives an empty handle and cannot tell
            // from it which body left.
            leave(i, WeakHandle());
            continue;
        }
        if (lostBody(object)) {
            leave(i, mOccupants[i]);
            continue;
        }
        bool offered = false;
        for (uint32_t c = 0; c < count && !offered; ++c)
            offered = candidates[c] && sameHandle(*candidates[c], mOccupants[i]);
        if (!offered) {
            leave(i, mOccupants[i]);
            continue;
        }
        // Callbacks get a copy, so changing the handle they are given does not alter the stored
        // occupant. The filter is asked again on every update, which lets it put out a body that
        // is still offered.
        WeakHandle current = mOccupants[i];
        if (mpfnFilter && !mpfnFilter(this, &current, mpFilterUser)) {
            leave(i, mOccupants[i]);
            continue;
        }
        if (mpfnOnInside)
            mpfnOnInside(this, &current, mpOnInsideUser);
        ++i;
    }
    // This return comes after the departures, so an update without candidates still empties the
    // volume.
    if (count == 0)
        return;
    if (mOccupants.capacity() < 10)
        mOccupants.reserve(10);
    for (uint32_t c = 0; c < count; ++c) {
        // An actor that lost its body left above and stays out.
        if (!candidates[c] || lostBody(WeakHandle(*candidates[c]).resolve()))
            continue;
        // Arrivals of this same pass are already in the list, so a body offered twice enters once.
        bool present = false;
        for (const WeakHandle& occupant : mOccupants)
            present = present || sameHandle(occupant, *candidates[c]);
        if (present)
            continue;
        WeakHandle arriving = *candidates[c];
        if (mpfnFilter && !mpfnFilter(this, &arriving, mpFilterUser))
            continue;
        mOccupants.push_back(*candidates[c]);
        if (mpfnOnEnter)
            mpfnOnEnter(this, &arriving, mpOnEnterUser);
        // The enter callback may have changed its copy, so the inside callback gets a fresh one.
        arriving = *candidates[c];
        if (mpfnOnInside)
            mpfnOnInside(this, &arriving, mpOnInsideUser);
    }
}

} // namespace Kiv::Gameplay
