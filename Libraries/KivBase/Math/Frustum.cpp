/*
 * Builds a view volume from a camera and tests shapes against it. setPerspective and
 * setOrthographic first store the axes and the near and far distances, then call build, which
 * reads them to place the eight corners and set the six planes. Normals point outwards, so a
 * positive distance means outside. testFrustum and testOrientedBox reduce their shape to eight
 * corners for testCorners; classifyBox works on the caller's planes and not on the frustum's own.
 */
#include "KivBase/Math/Frustum.h"

#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Math/VectorOps.h"

#include <cmath>
#include <numbers>

namespace Kiv::Math {

using namespace VectorOps;

namespace {

// The plane through three points, facing away from the inside point.
Plane planeThrough(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& inside)
{
    Plane plane;
    // The cross product's sign depends on the order of the points, so the normal may face either
    // way here; the flip below settles it, and callers need not care about winding.
    makePlane(plane, normalise(cross(sub(b, a), sub(c, a))), a);
    if (dot(plane.mNormal, inside) + plane.mD > 0.0f) {
        plane.mNormal = scale(plane.mNormal, -1.0f);
        plane.mD = -plane.mD;
    }
    return plane;
}

void quartet(Vector3 out[4], const Vector3& centre, const Vector3& right, const Vector3& up, float halfWidth,
             float halfHeight)
{
    const Vector3 r = scale(right, halfWidth);
    const Vector3 u = scale(up, halfHeight);
    // build picks corners by these positions, so a changed order would give it wrong side planes.
    out[0] = sub(sub(centre, r), u);
    out[1] = sub(add(centre, r), u);
    out[2] = add(add(centre, r), u);
    out[3] = add(sub(centre, r), u);
}

} // namespace

void Frustum::init()
{
    // Only these three fields change; axes, corners and planes keep their values until a set call.
    mProjection = kNotBuilt;
    mAspect = -1.0f;
    mFieldOfView = -1.0f;
}

void Frustum::setAxes(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    mEye = eye;
    mForward = normalise(sub(target, eye));
    // The given up vector only fixes the roll; mUp is rebuilt square to the other two axes. It
    // must not be parallel to the view direction, or this cross product is zero.
    mRight = normalise(cross(mForward, up));
    mUp = normalise(cross(mRight, mForward));
}

void Frustum::build(float nearHalfWidth, float nearHalfHeight, float farHalfWidth, float farHalfHeight)
{
    const Vector3 nearCentre = addScaled(mEye, mForward, mNear);
    const Vector3 farCentre = addScaled(mEye, mForward, mFar);
    quartet(mCorners, nearCentre, mRight, mUp, nearHalfWidth, nearHalfHeight);
    quartet(mCorners + 4, farCentre, mRight, mUp, farHalfWidth, farHalfHeight);

    // Seen from the origin along +z with near 1, the normal is (0, 0, -1) and mD is 1, so a point
    // at z = 0.5 gives 0.5 and is outside.
    mPlanes[kNear] = {scale(mForward, -1.0f), dot(nearCentre, mForward)};
    mPlanes[kFar] = {mForward, -dot(farCentre, mForward)};

    // The mean of the corners lies inside the volume and tells planeThrough which side is out.
    Vector3 inside = Vector3::kZero;
    for (const Vector3& corner : mCorners)
        inside = add(inside, corner);
    inside = scale(inside, 1.0f / 8.0f);
    const Vector3* c = mCorners;
    mPlanes[kLeft] = planeThrough(c[0], c[3], c[4], inside);
    mPlanes[kRight] = planeThrough(c[1], c[2], c[5], inside);
    mPlanes[kBottom] = planeThrough(c[0], c[1], c[4], inside);
    mPlanes[kTop] = planeThrough(c[3], c[2], c[7], inside);
}

void Frustum::setPerspective(const Vector3& eye, const Vector3& target, const Vector3& up, float nearDistance,
                             float farDistance, float aspect, float fieldOfView)
{
    mProjection = kPerspective;
    setAxes(eye, target, up);
    mAspect = aspect;
    mFieldOfView = fieldOfView;
    mNear = nearDistance;
    mFar = farDistance;
    // Dividing by 360 halves the angle and turns degrees into radians in one go: 90 degrees gives
    // tan(pi / 4) = 1, so the half height equals the distance.
    const float slope = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    const float nearHalfHeight = nearDistance * slope;
    const float farHalfHeight = farDistance * slope;
    build(aspect * nearHalfHeight, nearHalfHeight, aspect * farHalfHeight, farHalfHeight);
}

void Frustum::setOrthographic(const Vector3& eye, const Vector3& target, const Vector3& up, float width, float height,
                              float nearDistance, float farDistance)
{
    mProjection = kOrthographic;
    setAxes(eye, target, up);
    mAspect = height != 0.0f ? width / height : 0.0f;
    mFieldOfView = 0.0f;
    mNear = nearDistance;
    mFar = farDistance;
    build(width * 0.5f, height * 0.5f, width * 0.5f, height * 0.5f);
}

CullResult Frustum::classifyBox(const Plane* planes, uint32_t count, const float minimum[3], const float maximum[3])
{
    return testPlanesAabb(planes, count, Vector3{minimum[0], minimum[1], minimum[2]},
                          Vector3{maximum[0], maximum[1], maximum[2]});
}

CullResult Frustum::testSphere(const Sphere& sphere) const
{
    // The first plane that the sphere cuts, or lies wholly in front of, settles the answer.
    for (const Plane& plane : mPlanes) {
        const float distance = dot(plane.mNormal, sphere.mCentre) + plane.mD;
        if (distance > sphere.mRadius)
            return kCullOutside;
        if (std::fabs(distance) < sphere.mRadius)
            return kCullIntersecting;
    }
    return kCullInside;
}

CullResult Frustum::testCorners(const Vector3 corners[8]) const
{
    bool cut = false;
    for (const Plane& plane : mPlanes) {
        uint32_t inFront = 0;
        for (int i = 0; i < 8; ++i) {
            // A corner exactly on a plane does not count as in front.
            if (dot(plane.mNormal, corners[i]) + plane.mD > 0.0f)
                ++inFront;
        }
        if (inFront == 8)
            return kCullOutside;
        if (inFront != 0)
            cut = true;
    }
    return cut ? kCullIntersecting : kCullInside;
}

CullResult Frustum::testFrustum(const Frustum& other) const { return testCorners(other.mCorners); }

CullResult Frustum::testOrientedBox(const OrientedBox& box) const
{
    Vector3 corners[8];
    // Each bit of i picks the sign of one axis: 5 is binary 101, so +axis 0, -axis 1, +axis 2.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = box.mCentre;
        corner = addScaled(corner, box.mAxes[0], (i & 1) ? 1.0f : -1.0f);
        corner = addScaled(corner, box.mAxes[1], (i & 2) ? 1.0f : -1.0f);
        corner = addScaled(corner, box.mAxes[2], (i & 4) ? 1.0f : -1.0f);
        corners[i] = corner;
    }
    return testCorners(corners);
}

void Frustum::getPlanes(Kiv::Gameplay::FrustumPlanes& out) const
{
    for (uint32_t i = 0; i < kPlaneCount; ++i) {
        const Plane& plane = mPlanes[i];
        out.mPlanes[i] = {plane.mNormal.x, plane.mNormal.y, plane.mNormal.z, plane.mD};
    }
}

} // namespace Kiv::Math
