#pragma once
// Planes, spheres and boxes in 3D and the culling tests over them. A point p
// is in front of (outside) a plane when normal . p + d > 0.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Math {

struct Plane {
    Vector3 mNormal;
    float mD;
};

struct Sphere {
    Vector3 mCentre;
    float mRadius;
};

// Corners at centre +- axis 0 +- axis 1 +- axis 2.
struct OrientedBox {
    Vector3 mCentre;
    Vector3 mAxes[3];
};

// Results of the culling tests.
enum CullResult : int32_t {
    kCullInside = 0,
    kCullOutside = 1,
    kCullIntersecting = 2,
};

// out = {normal, -point . normal}.
void makePlane(Plane& out, const Vector3& normal, const Vector3& point);

// A box against a set of planes: outside as soon as the box lies wholly in
// front of one plane, intersecting when some plane cuts it, else inside.
CullResult testPlanesAabb(const Plane* planes, uint32_t count, const Vector3& minimum, const Vector3& maximum);

// Eight points against one plane: 0 when every point is strictly in front,
// 1 when every point is strictly behind, 2 otherwise.
int32_t classifyPoints(const Plane& plane, const Vector3 points[8]);

// Whether a sphere and an axis-aligned box share a point.
bool testSphereAabb(const Vector3& minimum, const Vector3& maximum, const Vector3& centre, float radius);

// With a and b normalised: atan2((b x a) . axis, a . b), in radians; negative
// when a turns onto b counter-clockwise about the axis.
float signedAngleAbout(const Vector3& a, const Vector3& b, const Vector3& axis);

} // namespace Kiv::Math
