/*
 * Checks the frustum, culling and 2D intersection functions against small shapes whose answers can
 * be worked out by hand. Most tests run a table of named cases through one function, and the name
 * is printed when a row fails. The frustum tests share one camera from lookDownZ() and rely on
 * plane normals that point outwards, so a positive plane distance means outside. One test instead
 * compares the ray and capsule function with a stepped search over repeatable pseudo-random input.
 * Results are compared within a tolerance, except where exact values or plain yes and no answers
 * are expected.
 */
#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Math/Culling.h"
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Intersect2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace Kiv::Math;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTolerance = 1e-4f;

// The sign tells the side: for the frustum's outward normals, negative is inside. With the near
// plane of lookDownZ(), normal (0, 0, 1) and d = 1, the point (0, 0, -50) gives -49. The result is
// a true distance only for a unit normal.
float planeDistance(const Plane& plane, const Vector3& p)
{
    return plane.mNormal.x * p.x + plane.mNormal.y * p.y + plane.mNormal.z * p.z + plane.mD;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectNear(const Vector2& actual, const Vector2& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Looking down -z from the origin: near 1, far 100, 90 degrees high, twice as
// wide as high. Near corners at (+-2, +-1, -1), far corners at (+-200, +-100,
// -100).
Frustum lookDownZ()
{
    Frustum frustum;
    frustum.setPerspective({0, 0, 0}, {0, 0, -10}, {0, 1, 0}, 1.0f, 100.0f, 2.0f, 90.0f);
    return frustum;
}

// Which corners lie on each plane (near, far, left, right, bottom, top).
constexpr int kCornersOfPlane[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 4, 7},
                                       {1, 2, 5, 6}, {0, 1, 4, 5}, {2, 3, 6, 7}};

// Checks that the planes and corners describe the same body: unit normals, the given point
// strictly inside each plane, and four corners on each plane. The point must not lie on a face,
// since a distance of 0 fails.
void expectWellFormed(const Frustum& frustum, const Vector3& inside)
{
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        const Plane& plane = frustum.mPlanes[p];
        const Vector3& n = plane.mNormal;
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, kTolerance);
        EXPECT_LT(planeDistance(plane, inside), 0.0f);
        // The corner tolerance is looser because a far corner can be 200 units out, which
        // magnifies a small error in the normal.
        for (int c : kCornersOfPlane[p])
            EXPECT_NEAR(planeDistance(plane, frustum.mCorners[c]), 0.0f, 1e-3f);
    }
}

} // namespace

// The look-at point is 10 units away, yet forward must come out with length 1. Half of 90 degrees
// has a tangent of 1, so the near half height is 1 and the half width 2; at far 100 both are a
// hundred times larger.
TEST(FrustumGeometry, PerspectiveAxesCornersAndPlanes)
{
    const Frustum frustum = lookDownZ();
    EXPECT_EQ(frustum.mProjection, Frustum::kPerspective);
    expectNear(frustum.mForward, {0, 0, -1});
    expectNear(frustum.mRight, {1, 0, 0});
    expectNear(frustum.mUp, {0, 1, 0});
    EXPECT_FLOAT_EQ(frustum.mAspect, 2.0f);
    EXPECT_FLOAT_EQ(frustum.mFieldOfView, 90.0f);
    EXPECT_FLOAT_EQ(frustum.mNear, 1.0f);
    EXPECT_FLOAT_EQ(frustum.mFar, 100.0f);

    expectNear(frustum.mCorners[0], {-2, -1, -1});
    expectNear(frustum.mCorners[2], {2, 1, -1});
    // The far corners scale the near extents by 100, and any rounding error with them, hence the
    // wider tolerance.
    expectNear(frustum.mCorners[4], {-200, -100, -100}, 1e-2f);
    expectNear(frustum.mCorners[6], {200, 100, -100}, 1e-2f);

    // Near: normal -forward, d = (eye + forward * near) . forward.
    expectNear(frustum.mPlanes[Frustum::kNear].mNormal, {0, 0, 1});
    EXPECT_NEAR(frustum.mPlanes[Frustum::kNear].mD, 1.0f, kTolerance);
    expectNear(frustum.mPlanes[Frustum::kFar].mNormal, {0, 0, -1});
    // The far normal is +forward, so d changes sign: a point at z = -100 gives 100 - 100 = 0.
    EXPECT_NEAR(frustum.mPlanes[Frustum::kFar].mD, -100.0f, kTolerance);
    expectWellFormed(frustum, {0, 0, -50});
}

TEST(FrustumGeometry, UpIsMadeSquareToForward)
{
    Frustum frustum;
    // Looking down at 45 degrees with world up: up is tilted to be square.
    frustum.setPerspective({0, 10, 0}, {0, 0, -10}, {0, 1, 0}, 0.5f, 50.0f, 1.5f, 60.0f);
    const float h = std::sqrt(0.5f);
    // Forward is (0, -10, -10) normalised. Taking its share out of world up leaves (0, 0.5, -0.5),
    // which normalises to (0, h, -h).
    expectNear(frustum.mForward, {0, -h, -h});
    expectNear(frustum.mRight, {1, 0, 0});
    expectNear(frustum.mUp, {0, h, -h});
    // This point lies 20 units along forward from the eye, between near 0.5 and far 50.
    expectWellFormed(frustum, {0, 10 - 20 * h, -20 * h});
}

TEST(FrustumGeometry, OrthographicHasParallelSides)
{
    Frustum frustum;
    // The sizes 4 and 2 are the full width and height, so the sides sit at +-2 and +-1.
    frustum.setOrthographic({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 4.0f, 2.0f, 1.0f, 10.0f);
    EXPECT_EQ(frustum.mProjection, Frustum::kOrthographic);
    EXPECT_FLOAT_EQ(frustum.mAspect, 2.0f);
    EXPECT_FLOAT_EQ(frustum.mFieldOfView, 0.0f);
    expectNear(frustum.mCorners[0], {-2, -1, -1});
    // The far corner keeps the x and y extent of the near one, unlike in a perspective frustum.
    expectNear(frustum.mCorners[6], {2, 1, -10});
    expectNear(frustum.mPlanes[Frustum::kLeft].mNormal, {-1, 0, 0});
    EXPECT_NEAR(frustum.mPlanes[Frustum::kLeft].mD, -2.0f, kTolerance);
    expectNear(frustum.mPlanes[Frustum::kTop].mNormal, {0, 1, 0});
    EXPECT_NEAR(frustum.mPlanes[Frustum::kTop].mD, -1.0f, kTolerance);
    expectWellFormed(frustum, {0, 0, -5});
}

// The side planes are slanted, so distances to them are shorter than the gap in x. At z = -50 the
// half width is 100; a centre at x = -99 is 1 short of it, which is 1 / sqrt(5), about 0.45, from
// the left plane. A radius of 2 therefore crosses it.
TEST(FrustumGeometry, SphereCases)
{
    const Frustum frustum = lookDownZ();
    struct Case {
        const char* name;
        Sphere sphere;
        CullResult expected;
    };
    const Case cases[] = {
        {"well inside", {{0, 0, -50}, 1}, kCullInside},
        {"behind the eye", {{0, 0, 5}, 1}, kCullOutside},
        {"beyond far", {{0, 0, -110}, 5}, kCullOutside},
        {"far off to the right", {{500, 0, -50}, 1}, kCullOutside},
        {"cut by the far plane", {{0, 0, -100}, 2}, kCullIntersecting},
        {"cut by the left side", {{-99, 0, -50}, 2}, kCullIntersecting},
        // The near plane comes first: it cuts the sphere, so the later right
        // plane that has it wholly outside is never asked.
        {"cut by near, outside right", {{10, 0, -1}, 0.5f}, kCullIntersecting},
        // Touching a plane from inside (distance = -radius) is not a cut.
        {"touching far from inside", {{0, 0, -99}, 1}, kCullInside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.testSphere(c.sphere), c.expected) << c.name;
}

TEST(FrustumGeometry, OrientedBoxAndFrustumCases)
{
    const Frustum frustum = lookDownZ();
    // With h the rotated boxes below are turned 45 degrees about y while their axes keep length 1.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        OrientedBox box;
        CullResult expected;
    };
    const Case cases[] = {
        {"inside", {{0, 0, -50}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kCullInside},
        {"behind", {{0, 0, 10}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kCullOutside},
        {"straddling near", {{0, 0, -1}, {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}}}, kCullIntersecting},
        {"rotated, straddling far", {{0, 0, -100}, {{h, 0, h}, {0, 1, 0}, {-h, 0, h}}}, kCullIntersecting},
        {"rotated, beyond far", {{0, 0, -120}, {{h, 0, h}, {0, 1, 0}, {-h, 0, h}}}, kCullOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.testOrientedBox(c.box), c.expected) << c.name;

    // Its depth runs from z = -11 to -15, and at the far end it is only about 1.34 high on either
    // side, well within the large frustum.
    Frustum small;
    small.setPerspective({0, 0, -10}, {0, 0, -20}, {0, 1, 0}, 1.0f, 5.0f, 1.0f, 30.0f);
    EXPECT_EQ(frustum.testFrustum(small), kCullInside);
    Frustum behind;
    behind.setPerspective({0, 0, 10}, {0, 0, 20}, {0, 1, 0}, 1.0f, 5.0f, 1.0f, 30.0f);
    EXPECT_EQ(frustum.testFrustum(behind), kCullOutside);
    // The eye is at z = 5 and depths 1 to 20 cover z = 4 to -15, so this one passes through the
    // near plane at z = -1.
    Frustum crossing;
    crossing.setPerspective({0, 0, 5}, {0, 0, -20}, {0, 1, 0}, 1.0f, 20.0f, 1.0f, 30.0f);
    EXPECT_EQ(frustum.testFrustum(crossing), kCullIntersecting);
}

TEST(FrustumGeometry, PlanesServeTheBoundsRegistry)
{
    const Frustum frustum = lookDownZ();
    Kiv::Gameplay::FrustumPlanes view{};
    frustum.getPlanes(view);
    for (int p = 0; p < 6; ++p) {
        // The comparison is exact: the registry gets the frustum's own numbers, the normal in x,
        // y, z and d in w, with the same outward sign.
        EXPECT_EQ(view.mPlanes[p].x, frustum.mPlanes[p].mNormal.x);
        EXPECT_EQ(view.mPlanes[p].y, frustum.mPlanes[p].mNormal.y);
        EXPECT_EQ(view.mPlanes[p].z, frustum.mPlanes[p].mNormal.z);
        EXPECT_EQ(view.mPlanes[p].w, frustum.mPlanes[p].mD);
    }
    const Kiv::Gameplay::BoundsBox inside{{-1, -1, -51}, {1, 1, -49}};
    const Kiv::Gameplay::BoundsBox behind{{-1, -1, 4}, {1, 1, 6}};
    EXPECT_FALSE(Kiv::Gameplay::isBoxOutside(inside, view));
    // The box starts at z = 4, so even its closest point is 4 + 1 = 5 outside the near plane.
    EXPECT_TRUE(Kiv::Gameplay::isBoxOutside(behind, view));
}

TEST(CullingGeometry, PlanesAgainstBoxes)
{
    const Frustum frustum = lookDownZ();
    struct Case {
        const char* name;
        Vector3 minimum;
        Vector3 maximum;
        CullResult expected;
    };
    // For the right side, the half width is 98 to 102 over the box's depth while x runs from 90 to
    // 110, so corners fall on both sides.
    const Case cases[] = {
        {"inside", {-1, -1, -51}, {1, 1, -49}, kCullInside},
        {"behind the eye", {-1, -1, 4}, {1, 1, 6}, kCullOutside},
        {"beyond far", {-1, -1, -130}, {1, 1, -110}, kCullOutside},
        {"across the near plane", {-1, -1, -2}, {1, 1, 0}, kCullIntersecting},
        {"across the right side", {90, -1, -51}, {110, 1, -49}, kCullIntersecting},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testPlanesAabb(frustum.mPlanes, 6, c.minimum, c.maximum), c.expected) << c.name;
    // No planes: nothing can be outside.
    EXPECT_EQ(testPlanesAabb(frustum.mPlanes, 0, {0, 0, 10}, {1, 1, 11}), kCullInside);
    // A null plane list counts as no planes whatever the count says. The box is behind the eye, so
    // the answer comes from the missing planes and not from its position.
    EXPECT_EQ(testPlanesAabb(nullptr, 6, {0, 0, 10}, {1, 1, 11}), kCullInside);
}

// The result is 0 when the points are all strictly in front, 1 when all are strictly behind and 2
// otherwise. A point on the plane is on neither side, so even eight points on it give 2.
TEST(CullingGeometry, ClassifyPointsAgainstOnePlane)
{
    Plane ground;
    makePlane(ground, {0, 1, 0}, {0, 5, 0});
    // d is minus the dot product of the normal and the given point: -(1 * 5) = -5.
    EXPECT_EQ(ground.mD, -5.0f);
    // Builds eight points, four at each height. classifyPoints() is given only a pointer and no
    // count, so the array must not be made shorter.
    auto points = [](float y0, float y1) {
        std::vector<Vector3> out;
        for (int i = 0; i < 8; ++i)
            out.push_back({float(i), i < 4 ? y0 : y1, 0});
        return out;
    };
    struct Case {
        const char* name;
        float y0;
        float y1;
        int32_t expected;
    };
    const Case cases[] = {
        {"all strictly in front", 6, 7, 0}, {"all strictly behind", 1, 4, 1},
        {"both sides", 4, 6, 2},           {"half on the plane", 5, 7, 2},
        {"all on the plane", 5, 5, 2},
    };
    // The temporary vector lives until the end of the full expression, so the pointer from data()
    // is valid during the call.
    for (const Case& c : cases)
        EXPECT_EQ(classifyPoints(ground, points(c.y0, c.y1).data()), c.expected) << c.name;
}

// What counts is the squared distance from the centre to the nearest point of the box, with
// equality as a touch. At (1.8, 1.8) the excess is 0.8 on two axes, and 0.64 + 0.64 = 1.28 exceeds
// 1; at (1.5, 1.5) it is 0.25 + 0.25 = 0.5, a hit.
TEST(CullingGeometry, SphereAgainstBox)
{
    const Vector3 lo{-1, -1, -1};
    const Vector3 hi{1, 1, 1};
    struct Case {
        const char* name;
        Vector3 centre;
        float radius;
        bool expected;
    };
    const Case cases[] = {
        {"centre inside", {0.5f, 0, 0}, 0.1f, true},
        {"near a face", {1.5f, 0, 0}, 0.6f, true},
        {"touching a face", {2, 0, 0}, 1, true},
        {"one axis too far", {3, 0, 0}, 1, false},
        // Each axis alone is within the radius, but not the corner distance.
        {"past a corner", {1.8f, 1.8f, 0}, 1, false},
        {"at a corner", {1.5f, 1.5f, 0}, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testSphereAabb(lo, hi, c.centre, c.radius), c.expected) << c.name;
}

// Turning from x to y about +z is negative here, while signedAngle2D() gives a positive angle for
// the same turn. The third check uses lengths 3 and 5 to show that length does not matter.
TEST(CullingGeometry, SignedAngleAboutAnAxis)
{
    const Vector3 z{0, 0, 1};
    EXPECT_NEAR(signedAngleAbout({1, 0, 0}, {0, 1, 0}, z), -kPi / 2, kTolerance);
    EXPECT_NEAR(signedAngleAbout({1, 0, 0}, {0, -1, 0}, z), kPi / 2, kTolerance);
    EXPECT_NEAR(signedAngleAbout({3, 0, 0}, {0, 5, 0}, z), -kPi / 2, kTolerance);
    EXPECT_NEAR(signedAngleAbout({1, 0, 0}, {1, 0, 0}, z), 0.0f, kTolerance);
}

// t counts in multiples of the direction vector, not in units of length: from x = -5 to the circle
// at x = -1 is 4, or 2 when the direction is (2, 0). A start inside reports the exit, and a zero
// direction misses even from inside.
TEST(Intersect2DGeometry, RayCircleCases)
{
    const Circle unit{{0, 0}, 1};
    struct Case {
        const char* name;
        Vector2 origin;
        Vector2 direction;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"from outside", {-5, 0}, {1, 0}, true, 4},
        {"longer direction", {-5, 0}, {2, 0}, true, 2},
        {"from inside: the exit", {0, 0}, {1, 0}, true, 1},
        {"tangent", {-5, 1}, {1, 0}, true, 5},
        {"behind", {5, 0}, {1, 0}, false, 0},
        {"beside", {-5, 2}, {1, 0}, false, 0},
        {"no direction", {0, 0}, {0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        float t = -1.0f;
        EXPECT_EQ(intersectRayCircle(c.origin, c.direction, unit, t), c.hit) << c.name;
        // The t column of a miss is only a filler, as t is compared for hits alone.
        if (c.hit) {
            EXPECT_NEAR(t, c.t, kTolerance) << c.name;
        }
    }
}

TEST(Intersect2DGeometry, RayCapsuleCases)
{
    const Segment2D axis{{0, 0}, {10, 0}};
    // Half the chord of a unit circle at 0.5 from its centre: sqrt(1 - 0.25), about 0.866. Rays
    // that meet an end circle off centre enter it that much before its middle, hence 5 - inner.
    const float inner = std::sqrt(0.75f);
    struct Case {
        const char* name;
        Vector2 origin;
        Vector2 direction;
        Segment2D capsule;
        bool hit;
        float t;
    };
    // The axis runs from x = 0 to 10 and the radius is 1, so the capsule reaches from -1 to 11. A
    // ray starting inside must run to the outer boundary, not stop where an end circle meets the
    // body: from -0.5 along +x the exit is at 11, giving t = 11.5.
    const Case cases[] = {
        {"across the side", {5, -5}, {0, 1}, axis, true, 4},
        {"across, slanted", {5, -5}, {0, 2}, axis, true, 2},
        {"along the axis into e0", {-5, 0}, {1, 0}, axis, true, 4},
        {"along the axis into e1", {15, 0}, {-1, 0}, axis, true, 4},
        {"parallel, off the axis", {-5, 0.5f}, {1, 0}, axis, true, 5 - inner},
        {"past e1's circle", {10.5f, -5}, {0, 1}, axis, true, 5 - inner},
        {"misses beyond e1", {12, -5}, {0, 1}, axis, false, 0},
        {"misses beside", {-5, 2}, {1, 0}, axis, false, 0},
        {"behind the origin", {5, 5}, {0, 1}, axis, false, 0},
        {"inside: the exit", {5, 0}, {0, 1}, axis, true, 1},
        {"inside e0's circle, leaving", {-0.5f, 0}, {-1, 0}, axis, true, 0.5f},
        {"inside e0's circle, along", {-0.5f, 0}, {1, 0}, axis, true, 11.5f},
        {"degenerate capsule", {-5, 0}, {1, 0}, {{0, 0}, {0, 0}}, true, 4},
    };
    for (const Case& c : cases) {
        float t = -1.0f;
        EXPECT_EQ(intersectRayCapsule(c.origin, c.direction, c.capsule, t, 1.0f), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, kTolerance) << c.name;
        }
    }
}

// Rays from outside a capsule against a search along the ray for the first
// point within the radius of the axis.
TEST(Intersect2DGeometry, RayCapsuleEntryMatchesASearch)
{
    // The fixed seed gives the same cases on each run. Adding, removing or reordering a draw
    // changes all the cases that follow.
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        // The shift keeps the upper 24 bits, which a float holds exactly, so the fraction is at
        // least 0 and below 1.
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    int hits = 0;
    for (int n = 0; n < 200; ++n) {
        // Braced initialisers are evaluated from left to right, so the order of these draws is
        // fixed.
        const Segment2D capsule{{next(-3, 3), next(-3, 3)}, {next(-3, 3), next(-3, 3)}};
        const float radius = next(0.2f, 1.5f);
        // Aimed at a point around the capsule, so that about half hit.
        const Vector2 origin{next(-10, 10), next(-10, 10)};
        const Vector2 target{next(-4, 4), next(-4, 4)};
        const float span = std::hypot(target.x - origin.x, target.y - origin.y);
        // With a unit direction t is a distance, so it can be compared directly with the search
        // position.
        const Vector2 direction{(target.x - origin.x) / span, (target.y - origin.y) / span};
        // Signed distance from the ray's point at t to the capsule's surface, negative inside.
        auto gap = [&](float t) {
            return distancePointSegment(capsule.mStart, capsule.mEnd,
                                        {origin.x + t * direction.x, origin.y + t * direction.y}) -
                   radius;
        };
        // From inside, the function reports the exit, while the search looks for an entry.
        if (gap(0) <= 0.01f)
            continue; // only origins clearly outside
        float minimum = gap(0);
        float first = -1.0f;
        // Origins are at most about 14.2 from the centre and capsules reach less than 6, so 40 is
        // past any entry. The first sample inside lies at most about one step of 0.005 behind the
        // true entry, which the tolerance of 0.01 below covers.
        for (float t = 0; t < 40.0f; t += 0.005f) {
            const float g = gap(t);
            minimum = std::min(minimum, g);
            if (g <= 0.0f && first < 0.0f)
                first = t;
        }
        // A ray that only brushes the surface could dip inside between two samples, so the search
        // cannot settle it.
        if (std::fabs(minimum) < 0.01f)
            continue; // grazing: too close to call
        float t = -1.0f;
        const bool hit = intersectRayCapsule(origin, direction, capsule, t, radius);
        SCOPED_TRACE(n);
        ASSERT_EQ(hit, first >= 0.0f);
        if (hit) {
            ++hits;
            EXPECT_NEAR(t, first, 0.01f);
        }
    }
    // Without this, the two skips above or a run of misses could leave the entry distance hardly
    // checked.
    EXPECT_GT(hits, 50);
}

// Only edges count, so a segment wholly inside a triangle misses and one leaving it hits on the
// way out. t is the fraction of the segment, and the smallest wins whatever the list order. From x
// = 12 to -2 at y = 1 the length is 14; the second triangle's slanted edge is met at x = 9, so t =
// 3/14.
TEST(Intersect2DGeometry, SegmentTrianglesCases)
{
    // Two triangles: one at x in [0, 4], one at x in [6, 10].
    const Vector2 triangles[] = {{0, 0}, {4, 0}, {0, 4}, {6, 0}, {10, 0}, {6, 4}};
    struct Case {
        const char* name;
        Vector2 start;
        Vector2 end;
        // Counts vertices, not triangles. With 5 only the first triangle is complete, so a segment
        // crossing the second finds nothing.
        uint32_t count;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"through the first", {-1, 1}, {3, 1}, 3, true, 0.25f},
        {"end exactly on an edge", {-2, 1}, {0, 1}, 3, true, 1.0f},
        {"start exactly on an edge", {0, 1}, {-2, 1}, 3, true, 0.0f},
        {"degenerate segment", {1, 1}, {1, 1}, 3, false, 0},
        {"wholly inside", {0.5f, 0.5f}, {1, 1}, 3, false, 0},
        {"leaving from inside", {1, 1}, {1, -1}, 3, true, 0.5f},
        {"nearest of two, second list entry", {12, 1}, {-2, 1}, 6, true, 3.0f / 14.0f},
        {"nearest of two, first list entry", {-2, 1}, {12, 1}, 6, true, 2.0f / 14.0f},
        {"a partial triangle is ignored", {12, 1}, {7, 1}, 5, false, 0},
        {"miss", {-1, 5}, {3, 5}, 6, false, 0},
    };
    for (const Case& c : cases) {
        Vector2 point{-1, -1};
        float t = -1.0f;
        EXPECT_EQ(intersectSegmentTriangles(c.start, c.end, triangles, c.count, point, t), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, kTolerance) << c.name;
            // The point must agree with the t that was returned, not merely with the expected one.
            expectNear(point, {c.start.x + t * (c.end.x - c.start.x), c.start.y + t * (c.end.y - c.start.y)});
        }
    }
    Vector2 point;
    float t = 0.0f;
    EXPECT_FALSE(intersectSegmentTriangles({-1, 1}, {3, 1}, nullptr, 3, point, t));
}

TEST(Intersect2DGeometry, SegmentsCases)
{
    struct Case {
        const char* name;
        Vector2 p0, p1, q0, q1;
        bool hit;
        Vector2 point;
    };
    // The largest finite float. A miss is expected to leave it in x with y at 0, so the point is
    // checked for misses too. Collinear segments count as a miss even where they overlap, as they
    // do here from 0.5 to 1.
    const float far = 3.4028235e38f;
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {"meeting at an end", {0, 0}, {1, 0}, {1, -1}, {1, 1}, true, {1, 0}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {far, 0}},
        {"collinear", {0, 0}, {1, 0}, {0.5f, 0}, {2, 0}, false, {far, 0}},
        {"short of the other", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {far, 0}},
    };
    for (const Case& c : cases) {
        Vector2 point{};
        EXPECT_EQ(intersectSegments(c.p0, c.p1, c.q0, c.q1, point), c.hit) << c.name;
        EXPECT_FLOAT_EQ(point.x, c.point.x) << c.name;
        EXPECT_FLOAT_EQ(point.y, c.point.y) << c.name;
    }
}

// sA and sB are positions from 0 to 1 along each segment, clamped to its ends. For the point (7,
// 4) against a segment ending at (4, 0), sA is 1 and the distance is that of a 3-4-5 triangle.
// Parallel segments have many closest pairs, and the tie is settled with sA = 0.
TEST(Intersect2DGeometry, ClosestPointsOfSegmentsCases)
{
    struct Case {
        const char* name;
        Segment2D a, b;
        float sA, sB, distance;
    };
    const Case cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 0.5f, 0.5f, 0},
        {"T shape", {{0, 0}, {2, 0}}, {{1, 1}, {1, 3}}, 0.5f, 0, 1},
        {"end to start", {{0, 0}, {1, 0}}, {{2, 1}, {3, 5}}, 1, 0, std::sqrt(2.0f)},
        {"parallel: parameter a becomes 0", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 0, 0, 1},
        {"a is a point", {{1, 1}, {1, 1}}, {{0, 0}, {4, 0}}, 0, 0.25f, 1},
        {"b is a point", {{0, 0}, {4, 0}}, {{7, 4}, {7, 4}}, 1, 0, 5},
        {"both points", {{0, 0}, {0, 0}}, {{3, 4}, {3, 4}}, 0, 0, 5},
    };
    for (const Case& c : cases) {
        float sA = -1.0f;
        float sB = -1.0f;
        EXPECT_NEAR(closestPointsOfSegments(c.a, c.b, sA, sB), c.distance, kTolerance) << c.name;
        EXPECT_NEAR(sA, c.sA, kTolerance) << c.name;
        EXPECT_NEAR(sB, c.sB, kTolerance) << c.name;
    }
}

// The segment's ends come first and the point last. Past either end the distance is to that end,
// and a segment of zero length acts as a point: (1, 1) to (4, 5) is 5.
TEST(Intersect2DGeometry, DistancePointSegmentCases)
{
    EXPECT_NEAR(distancePointSegment({0, 0}, {4, 0}, {2, 3}), 3.0f, kTolerance);
    EXPECT_NEAR(distancePointSegment({0, 0}, {4, 0}, {-3, 4}), 5.0f, kTolerance);
    EXPECT_NEAR(distancePointSegment({0, 0}, {4, 0}, {7, 4}), 5.0f, kTolerance);
    EXPECT_NEAR(distancePointSegment({1, 1}, {1, 1}, {4, 5}), 5.0f, kTolerance);
}

TEST(Intersect2DGeometry, CircleTouchesTriangleCases)
{
    // Clockwise: the winding that contains points.
    const Vector2 a{0, 0}, b{0, 4}, c{4, 0};
    struct Case {
        const char* name;
        Vector2 p;
        float r;
        bool clockwise;
        bool expected;
    };
    // Winding matters only for containment. At (1, 1) with radius 0.1 no edge is in reach, so the
    // reversed triangle gives false; near an edge both windings give true.
    const Case cases[] = {
        {"centre inside", {1, 1}, 0.1f, true, true},
        {"inside, other winding", {1, 1}, 0.1f, false, false},
        {"near a vertex", {-0.5f, -0.5f}, 1, true, true},
        {"near an edge's middle", {-0.5f, 2}, 1, true, true},
        {"near an edge, other winding", {-0.5f, 2}, 1, false, true},
        {"short of an edge", {-0.5f, 2}, 0.4f, true, false},
        {"exactly on the radius of an edge", {-1, 2}, 1, true, true},
        {"beyond a vertex, off the edges", {-2, -2}, 2, true, false},
        {"far away", {20, 20}, 1, true, false},
    };
    for (const Case& k : cases) {
        // Swapping b and c reverses the winding but keeps the same triangle.
        const bool touches = k.clockwise ? circleTouchesTriangle(k.p, a, b, c, k.r)
                                         : circleTouchesTriangle(k.p, a, c, b, k.r);
        EXPECT_EQ(touches, k.expected) << k.name;
    }
}

TEST(Intersect2DGeometry, PointInConvexPolygonCases)
{
    const Vector2 square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // One inward normal per edge, in the order of the edges: entry i belongs to the edge from
    // vertex i to the next, the last one closing back to vertex 0.
    const Vector2 inward[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    struct Case {
        const char* name;
        Vector2 point;
        bool inside;
        Vector2 moved;
    };
    // moved is the nearest point on the outline, for points inside as well as outside. The centre
    // is 2 from all four edges, so the first one decides and gives (2, 0). Beyond a corner the
    // result is the corner itself.
    const Case cases[] = {
        {"inside, nearest the left edge", {1, 2}, true, {0, 2}},
        {"inside, nearest the top edge", {2, 3.5f}, true, {2, 4}},
        {"centre: the first edge wins ties", {2, 2}, true, {2, 0}},
        {"on an edge", {4, 1}, true, {4, 1}},
        {"beside an edge", {6, 2}, false, {4, 2}},
        {"beyond a corner", {5, 5}, false, {4, 4}},
        {"below the first edge", {1, -3}, false, {1, 0}},
    };
    for (const Case& c : cases) {
        Vector2 moved{-1, -1};
        EXPECT_EQ(pointInConvexPolygon(c.point, square, inward, 4, &moved), c.inside) << c.name;
        EXPECT_NEAR(moved.x, c.moved.x, kTolerance) << c.name;
        EXPECT_NEAR(moved.y, c.moved.y, kTolerance) << c.name;
        // The output is optional: passing null must not change the answer.
        EXPECT_EQ(pointInConvexPolygon(c.point, square, inward, 4, nullptr), c.inside) << c.name;
    }
    // With no vertices or a null list the answer is false and moved ends as the query point,
    // replacing the 7s set here.
    Vector2 moved{7, 7};
    EXPECT_FALSE(pointInConvexPolygon({1, 1}, square, inward, 0, &moved));
    EXPECT_FALSE(pointInConvexPolygon({1, 1}, nullptr, inward, 4, &moved));
    expectNear(moved, {1, 1});
}

// Angles run counter-clockwise from a to b in the range from 0 up to but not including a full
// turn, so a quarter turn clockwise is 3 * pi / 2. A zero vector gives 0.
TEST(Intersect2DGeometry, SignedAngle2DCases)
{
    struct Case {
        Vector2 a, b;
        float expected;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, kPi / 2},      {{1, 0}, {0, -1}, 3 * kPi / 2}, {{1, 0}, {-1, 0}, kPi},
        {{2, 0}, {3, 0}, 0},            {{1, 1}, {-1, 1}, kPi / 2},    {{0, 0}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        const float angle = signedAngle2D(c.a, c.b);
        EXPECT_NEAR(angle, c.expected, kTolerance);
        // The range needs its own checks, since the tolerance above would accept an angle slightly
        // below 0.
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2 * kPi);
    }
}

TEST(Intersect2DGeometry, SweptCirclesCases)
{
    struct Case {
        const char* name;
        Segment2D a, b;
        float ra, rb;
        bool hit;
        Vector2 point;
        float tA, tB;
    };
    // When both move and already overlap, the point is midway between the facing rims: with radii
    // 0.8 and 0.4 these are at x = 0.8 and 0.6, giving 0.7. With a resting circle it is one radius
    // from that circle's centre towards the other, taken from a if both rest.
    const Case cases[] = {
        // Already overlapping: time 0, the point between the centres.
        {"overlapping at the start", {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, 1, 1, true, {0.5f, 0}, 0, 0},
        {"overlapping, unequal radii", {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, 0.8f, 0.4f, true, {0.7f, 0}, 0, 0},
        {"head on", {{0, 0}, {10, 0}}, {{20, 0}, {10, 0}}, 1, 1, true, {10, 0}, 0.9f, 0.9f},
        {"parallel lanes apart", {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, 1, 1, false, {}, 0, 0},
        {"a rests, b passes through", {{5, 0}, {5, 0}}, {{0, 0}, {10, 0}}, 1, 1, true, {4, 0}, 0, 0.3f},
        {"b rests, a passes through", {{0, 0}, {10, 0}}, {{5, 0}, {5, 0}}, 1, 1, true, {4, 0}, 0.3f, 0},
        {"a rests, b stops on it", {{5, 0}, {5, 0}}, {{0, 0}, {3, 0}}, 1, 1, true, {4, 0}, 0, 1},
        {"b rests, a stops short", {{0, 0}, {2.5f, 0}}, {{5, 0}, {5, 0}}, 1, 1, false, {}, 0, 0},
        {"b rests, a moves away overlapping", {{1, 0}, {5, 0}}, {{0, 0}, {0, 0}}, 1, 1, true, {1, 0}, 0, 0},
        {"b rests, a moves away clear", {{3, 0}, {5, 0}}, {{0, 0}, {0, 0}}, 1, 1, false, {}, 0, 0},
        {"both rest, overlapping", {{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, 1, 1, true, {1, 0}, 0, 0},
        {"both rest, apart", {{0, 0}, {0, 0}}, {{3, 0}, {3, 0}}, 1, 1, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Vector2 point{-9, -9};
        float tA = -1.0f;
        float tB = -1.0f;
        EXPECT_EQ(sweptCirclesContact(c.a, c.b, point, tA, tB, c.ra, c.rb), c.hit) << c.name;
        // After a miss the point and times are not compared, so the zeros in those rows carry no
        // meaning.
        if (!c.hit)
            continue;
        EXPECT_NEAR(point.x, c.point.x, kTolerance) << c.name;
        EXPECT_NEAR(point.y, c.point.y, kTolerance) << c.name;
        EXPECT_NEAR(tA, c.tA, kTolerance) << c.name;
        EXPECT_NEAR(tB, c.tB, kTolerance) << c.name;
    }
}
