#pragma once
// A view frustum (perspective or orthographic) with its six outward-facing
// planes and eight corners, and the culling tests of spheres, boxes and other
// frustums against it.
#include "KivBase/Math/Culling.h"

#include <cstdint>

namespace Kiv::Gameplay {
struct FrustumPlanes;
}

namespace Kiv::Math {

class Frustum {
public:
    enum Projection : int32_t {
        kPerspective = 0,
        kOrthographic = 1,
        kNotBuilt = 2,
    };
    // Plane order.
    enum : uint32_t { kNear = 0, kFar, kLeft, kRight, kBottom, kTop, kPlaneCount };

    // A frustum not built yet: kind kNotBuilt, aspect and field of view -1.
    void init();
    // fieldOfView is the vertical angle in degrees.
    void setPerspective(const Vector3& eye, const Vector3& target, const Vector3& up, float nearDistance,
                        float farDistance, float aspect, float fieldOfView);
    void setOrthographic(const Vector3& eye, const Vector3& target, const Vector3& up, float width, float height,
                         float nearDistance, float farDistance);

    CullResult testSphere(const Sphere& sphere) const;
    CullResult testFrustum(const Frustum& other) const;
    CullResult testOrientedBox(const OrientedBox& box) const;

    // An axis-aligned box against a set of planes: kCullOutside when it lies
    // wholly in front of one plane, kCullIntersecting when a plane cuts it,
    // else kCullInside.
    static CullResult classifyBox(const Plane* planes, uint32_t count, const float minimum[3], const float maximum[3]);

    // The six planes in the form the bounds registry's frustum queries take.
    void getPlanes(Kiv::Gameplay::FrustumPlanes& out) const;

    int32_t mProjection = kPerspective;
    Vector3 mEye{};
    Vector3 mUp{};
    Vector3 mForward{};
    Vector3 mRight{};
    float mAspect = 0.0f; // width / height
    float mFieldOfView = 0.0f; // degrees; 0 when orthographic
    float mNear = 0.0f;
    float mFar = 0.0f;
    // Near, far, left, right, bottom, top; normals point out of the frustum.
    Plane mPlanes[kPlaneCount]{};
    // Near corners, then far corners, each quartet in the order
    // (-right, -up), (+right, -up), (+right, +up), (-right, +up).
    Vector3 mCorners[8]{};

private:
    void setAxes(const Vector3& eye, const Vector3& target, const Vector3& up);
    void build(float nearHalfWidth, float nearHalfHeight, float farHalfWidth, float farHalfHeight);
    CullResult testCorners(const Vector3 corners[8]) const;
};

} // namespace Kiv::Math
