// Shadow projection fits: spot and box projections, the stabilised
// directional fit and its texel snapping, and degenerate lights.
#include "KivGameplay/Client/Shadowing/ShadowProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Kiv::Gameplay::LightShadowDescriptor;
using Kiv::Gameplay::ShadowExtents;
using Kiv::Math::Frustum;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
namespace SP = Kiv::Gameplay::ShadowProjection;

// Storage is column-major, so at(m, 0, 3) reads element 12, the x translation.
float at(const Matrix4& m, int row, int col) { return m.m[col * 4 + row]; }

// The first three columns are the transformed axes and t is the translation. The axes are taken as
// given, without normalising, so a test can put scale into a light through their lengths.
Matrix4 fromColumns(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& t)
{
    return Matrix4{{x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, z.x, z.y, z.z, 0.0f, t.x, t.y, t.z, 1.0f}};
}

const Matrix4 kIdentity = fromColumns(Vector3::kUnitX, Vector3::kUnitY, Vector3::kUnitZ, Vector3::kZero);

bool allFinite(const Matrix4& m)
{
    for (float v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool allFinite(const ShadowExtents& e)
{
    const float values[] = {e.mLeft, e.mRight, e.mTop, e.mBottom, e.mNear, e.mFar};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The tolerance is a thousandth of a step, measured on the ratio, so it is the same fraction of a
// texel for any step. Negative values work too, since round goes to the nearest whole number on
// either side. A NaN fails the comparison and counts as no multiple.
bool isMultiple(float value, float step)
{
    const float ratio = value / step;
    return std::fabs(ratio - std::round(ratio)) < 1e-3f;
}

TEST(ShadowProjectionTests, SpotProjectionFollowsTheFieldOfView)
{
    struct Case {
        float fov;
        float expectedS;
    };
    // The expected scale is 1 / tan(fov / 2) with the angle in degrees: 60 gives 1 / tan(30) =
    // 1.732, and 120 gives 1 / tan(60) = 0.577.
    const Case cases[] = {{90.0f, 1.0f}, {60.0f, 1.7320508f}, {120.0f, 0.57735027f}};
    for (const Case& c : cases) {
        Matrix4 view;
        Matrix4 projection;
        // Near 1 and far 11 fix the depth terms checked below: (far + near) / (near - far) = 12 /
        // -10 = -1.2, and 2 * far * near / (near - far) = 22 / -10 = -2.2. The null volume shows
        // that the frustum output is optional.
        SP::makeSpot(kIdentity, view, projection, nullptr, c.fov, 1.0f, 11.0f);
        SCOPED_TRACE(c.fov);
        EXPECT_NEAR(at(projection, 0, 0), c.expectedS, 1e-6f);
        // The comparison is exact because a spot map is square: both axes must carry the very same
        // scale, not two values that nearly agree.
        EXPECT_EQ(at(projection, 1, 1), at(projection, 0, 0));
        EXPECT_FLOAT_EQ(at(projection, 2, 2), -1.2f);
        EXPECT_FLOAT_EQ(at(projection, 2, 3), -2.2f);
        // The -1 here and the 0 below make clip w equal to -z, so points in front of the light, at
        // negative z, get a positive w.
        EXPECT_EQ(at(projection, 3, 2), -1.0f);
        EXPECT_EQ(at(projection, 3, 3), 0.0f);
        EXPECT_EQ(at(projection, 0, 1), 0.0f);
        EXPECT_EQ(at(projection, 1, 0), 0.0f);
    }
}

TEST(ShadowProjectionTests, SpotVolumeUpVectorAvoidsTheLightAxis)
{
    const float c30 = std::cos(30.0f * 3.1415927f / 180.0f);
    const float s30 = std::sin(30.0f * 3.1415927f / 180.0f);
    struct Case {
        const char* name;
        Vector3 y;
        Vector3 z;
        float expectedUpX; // 1 when UNIT_X was the up vector, 0 for UNIT_Y
    };
    // The light looks along its negative z axis. With z = (0, 1, 0) it looks straight down,
    // parallel to UNIT_Y, and a cross product with that up vector would vanish, so UNIT_X has to
    // step in. At 30 degrees of tilt the forward y is about -0.87, which is still far enough from
    // the axis to keep UNIT_Y.
    const Case cases[] = {
        {"pointing down", {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, 1.0f},
        {"pointing up", {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 1.0f},
        {"tilted 30 degrees", {0.0f, s30, -c30}, {0.0f, c30, s30}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 eye{3.0f, 4.0f, 5.0f};
        const Matrix4 light = fromColumns(Vector3::kUnitX, c.y, c.z, eye);
        Matrix4 view;
        Matrix4 projection;
        Frustum volume;
        SP::makeSpot(light, view, projection, &volume, 60.0f, 0.5f, 20.0f);
        EXPECT_EQ(volume.mProjection, Frustum::kPerspective);
        // Only the size of the x component matters. The up vector may come out with either sign
        // once it has been made perpendicular to the forward vector.
        EXPECT_NEAR(std::fabs(volume.mUp.x), c.expectedUpX, 1e-5f);
        EXPECT_NEAR(volume.mForward.y, -c.z.y, 1e-5f);
        EXPECT_FLOAT_EQ(volume.mEye.x, eye.x);
        // The view takes the light's position to the origin.
        EXPECT_NEAR(at(view, 0, 3) + (at(view, 0, 0) * eye.x + at(view, 0, 1) * eye.y + at(view, 0, 2) * eye.z), 0.0f,
                    1e-5f);
        EXPECT_TRUE(allFinite(view));
    }
}

TEST(ShadowProjectionTests, BoxProjectionUsesTheAxisLengths)
{
    // Here the axis lengths hold the size of the box: 4 wide, 6 high and 3 deep, centred on (1, 2,
    // 3).
    const Matrix4 light = fromColumns({4.0f, 0.0f, 0.0f}, {0.0f, 6.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, {1.0f, 2.0f, 3.0f});
    Matrix4 view;
    Matrix4 projection;
    Frustum volume;
    SP::makeBox(light, view, projection, &volume);
    // An orthographic scale is 2 over the extent: 2 / 4 = 0.5 across and 2 / 6 = 1 / 3 up. The
    // depth term is -2 / 12, since the depth range checked below runs from -6 to 6, four times the
    // z axis length.
    EXPECT_FLOAT_EQ(at(projection, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(at(projection, 1, 1), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(at(projection, 2, 2), -0.5f / 3.0f);
    EXPECT_EQ(at(projection, 3, 3), 1.0f);
    EXPECT_EQ(at(projection, 3, 2), 0.0f);
    // Scale removed: a pure translation back to the origin.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_FLOAT_EQ(at(view, row, col), row == col ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(at(view, 0, 3), -1.0f);
    EXPECT_FLOAT_EQ(at(view, 1, 3), -2.0f);
    EXPECT_FLOAT_EQ(at(view, 2, 3), -3.0f);
    EXPECT_EQ(volume.mProjection, Frustum::kOrthographic);
    EXPECT_FLOAT_EQ(volume.mEye.z, 6.0f);
    EXPECT_FLOAT_EQ(volume.mNear, -6.0f);
    EXPECT_FLOAT_EQ(volume.mFar, 6.0f);
    EXPECT_FLOAT_EQ(volume.mAspect, 4.0f / 6.0f);
}

// The box has side 2, so its diagonal is 2 * sqrt(3), about 3.46. Taking that as the width for
// every direction keeps the texel size constant while a light turns; a fit to the projected box
// would grow and shrink with the angle.
TEST(ShadowProjectionTests, DirectionalFitIsAsWideAsTheDiagonalForEveryDirection)
{
    const Vector3 directions[] = {
        {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},   {1.0f, 0.0f, 0.0f},    {0.0f, 0.0f, -1.0f},
        {1.0f, -1.0f, 1.0f}, {-0.3f, -1.0f, 0.2f}, {0.7f, -0.2f, -0.7f}, {-1.0f, 0.5f, -1.0f},
    };
    const int32_t resolution = 1024;
    const float diagonal = 2.0f * std::sqrt(3.0f);
    const float texel = diagonal / float(resolution);
    for (const Vector3& direction : directions) {
        SCOPED_TRACE(testing::Message() << direction.x << ", " << direction.y << ", " << direction.z);
        Matrix4 view;
        ShadowExtents extents;
        Frustum volume;
        // With a null fourth argument the returned reference must be the caller's own volume,
        // which is why its address is compared below.
        const Frustum& answered = SP::fitDirectional(resolution, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, nullptr,
                                                     direction, view, extents, volume);
        EXPECT_EQ(&answered, &volume);
        EXPECT_TRUE(allFinite(view));
        EXPECT_EQ(extents.mLeft, extents.mBottom);
        EXPECT_EQ(extents.mRight, extents.mTop);
        // The ends are snapped to whole texels, so the width may differ from the diagonal by up to
        // one texel. The extra hundredth leaves room for float rounding.
        EXPECT_NEAR(extents.mRight - extents.mLeft, diagonal, texel * 1.01f);
        EXPECT_EQ(volume.mProjection, Frustum::kOrthographic);
        EXPECT_NEAR(volume.mAspect, 1.0f, 1e-6f);
    }
}

TEST(ShadowProjectionTests, SubTexelMovesKeepTheFitBitIdentical)
{
    // Coordinates and moves are exact in float, so the diagonal (and the
    // texel, about 0.0034) is the same for every move. Straight down, the
    // light-space axes are world axes, and the box's snapped ends lie well
    // inside their texels (fractions 0.6 to 0.9).
    const int32_t resolution = 1024;
    const Vector3 lo{-0.65625f, -0.4375f, -0.65625f};
    const Vector3 hi{lo.x + 2.0f, lo.y + 2.0f, lo.z + 2.0f};
    const Vector3 direction{0.0f, -1.0f, 0.0f};

    Matrix4 baseView;
    ShadowExtents baseExtents;
    Frustum volume;
    // This fit is the reference for the moves below. The volume is only an output here, and the
    // later calls overwrite it.
    SP::fitDirectional(resolution, lo, hi, nullptr, direction, baseView, baseExtents, volume);

    struct Case {
        float step; // added to every coordinate
        bool same;
    };
    // 2^-12 is about a tenth of a texel along (1, 1, 1); 2^-6 several texels.
    const Case cases[] = {{0.000244140625f, true}, {-0.000244140625f, true}, {0.015625f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Matrix4 view;
        ShadowExtents extents;
        SP::fitDirectional(resolution, {lo.x + c.step, lo.y + c.step, lo.z + c.step},
                           {hi.x + c.step, hi.y + c.step, hi.z + c.step}, nullptr, direction, view, extents, volume);
        // The bytes are compared rather than values within a tolerance, because even a tiny change
        // in the view would make shadow edges crawl. A move of several texels has to change the
        // view, which proves that the snapping does not simply freeze it.
        EXPECT_EQ(std::memcmp(&view, &baseView, sizeof view) == 0, c.same);
        // The width must match exactly in all three cases, including the one where the view moves,
        // since the size of the box never changes.
        EXPECT_EQ(extents.mRight - extents.mLeft, baseExtents.mRight - baseExtents.mLeft);
    }
}

TEST(ShadowProjectionTests, ExtentsAreWholeTexels)
{
    // Diagonal 102.4 over 1024 texels: texel 0.1.
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {13.37f, 20.05f, -7.77f}, {-3.3f, 41.2f, 9.99f},
                              {102.4f, 0.0f, 0.0f}};
    for (bool stabilise : {false, true}) {
        SCOPED_TRACE(stabilise);
        Matrix4 fitted;
        Matrix4 view;
        ShadowExtents extents;
        SP::fitToPoints(kIdentity, points, 4, 1024, fitted, view, stabilise, extents);
        const float width = extents.mRight - extents.mLeft;
        const float height = extents.mTop - extents.mBottom;
        const float depth = extents.mFar - extents.mNear;
        EXPECT_TRUE(isMultiple(width, 0.1f)) << width;
        EXPECT_TRUE(isMultiple(height, 0.1f)) << height;
        EXPECT_TRUE(isMultiple(depth, 0.1f)) << depth;
        // The snapped low and high ends themselves.
        EXPECT_TRUE(isMultiple(at(fitted, 0, 3) + extents.mLeft, 0.1f));
        EXPECT_TRUE(isMultiple(at(fitted, 1, 3) + extents.mTop, 0.1f));
        EXPECT_TRUE(isMultiple(at(fitted, 2, 3) + extents.mNear, 0.1f));
        if (stabilise) {
            // The points span 105.7 in x, so a width near 102.4 can only come from the diagonal
            // and not from the points' own range.
            EXPECT_NEAR(width, 102.4f, 0.1001f);
        }
        // Depth is never widened.
        EXPECT_LE(depth, 17.77f + 0.1f);
    }
}

TEST(ShadowProjectionTests, DegenerateLightsGiveFiniteFits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 direction;
        Vector3 lo;
        Vector3 hi;
        int32_t resolution;
    };
    // Each row aims at one division or normalisation that can break down: a direction parallel to
    // the usual up vector, a box whose diagonal and texel are 0, a resolution of 0 as divisor, and
    // directions that have no length or are NaN. The straight up row also has length 3, so it is
    // not a unit vector.
    const Case cases[] = {
        {"straight down", {0.0f, -1.0f, 0.0f}, {-5.0f, 0.0f, -5.0f}, {5.0f, 2.0f, 5.0f}, 512},
        {"straight up", {0.0f, 3.0f, 0.0f}, {-5.0f, 0.0f, -5.0f}, {5.0f, 2.0f, 5.0f}, 512},
        {"zero diagonal", {0.3f, -1.0f, 0.1f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 512},
        {"resolution 0", {0.3f, -1.0f, 0.1f}, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, 0},
        {"zero direction", {0.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, 256},
        {"NaN direction", {nan, nan, nan}, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 view;
        ShadowExtents extents;
        Frustum volume;
        SP::fitDirectional(c.resolution, c.lo, c.hi, nullptr, c.direction, view, extents, volume);
        EXPECT_TRUE(allFinite(view));
        EXPECT_TRUE(allFinite(extents));
        EXPECT_TRUE(std::isfinite(volume.mUp.x) && std::isfinite(volume.mForward.y) && std::isfinite(volume.mRight.z));
        // Zero is allowed, since a box with no diagonal may give a fit with no width. A negative
        // width would mean that the ends had changed places.
        EXPECT_GE(extents.mRight - extents.mLeft, 0.0f);
    }
}

TEST(ShadowProjectionTests, DescriptorVolumeIsNullWithoutAVolume)
{
    LightShadowDescriptor descriptor;
    // A default descriptor has no volume, and the fixtures of the shadowing technique tests rely
    // on that.
    EXPECT_EQ(descriptor.volume(), nullptr);
    descriptor.mVolumeKind = LightShadowDescriptor::kVolumeBox;
    // The pointer leads into the descriptor itself, so it is good only as long as that descriptor
    // lives.
    EXPECT_EQ(descriptor.volume(), &descriptor.mVolume);
}

} // namespace
