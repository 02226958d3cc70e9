/*
 * Checks matrix products and inverses, Euler angles and scale, projection to and from the screen,
 * identity colour cubes and rounding. The helpers build matrices with known answers, and results
 * are compared within a tolerance, or exactly where the arithmetic allows it. Matrices are stored
 * column by column, with the translation in elements 12 to 14, and the helpers rely on that
 * layout. The projection tests build on the inverses, whose determinant limits decide which
 * inverse can be used.
 */
#include "KivBase/Math/ColorCube.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Projection.h"
#include "KivBase/Math/Rounding.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

namespace {

Matrix4 identity()
{
    // The empty braces zero the elements, so only the diagonal needs setting.
    Matrix4 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

Matrix4 diagonal(float x, float y, float z, float w = 1.0f)
{
    Matrix4 m{};
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    m.m[15] = w;
    return m;
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Rz(yaw) x Ry(pitch) x Rx(roll), axes scaled by (sx, sy, sz), then moved by t.
Matrix4 rotation(float roll, float pitch, float yaw, Vector3 scale = {1, 1, 1}, Vector3 t = {0, 0, 0})
{
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    Matrix4 m = identity();
    // These are the images of the three axes, stored as columns. With yaw alone, x becomes (cy,
    // sy, 0) and y becomes (-sy, cy, 0), a counter-clockwise turn about z.
    const float x[3] = {cp * cy, cp * sy, -sp};
    const float y[3] = {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp};
    const float z[3] = {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
    for (int i = 0; i < 3; ++i) {
        // Scaling a whole column stretches an axis before it is turned, so the length of each
        // column is the size of its scale factor. Scaling rows would skew the rotation instead.
        m.m[i] = x[i] * scale.x;
        m.m[4 + i] = y[i] * scale.y;
        m.m[8 + i] = z[i] * scale.z;
    }
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

// OpenGL-style perspective: clip w = distance in front of the camera.
Matrix4 perspective(float fovY, float aspect, float nearZ, float farZ)
{
    const float f = 1.0f / std::tan(fovY * 0.5f);
    Matrix4 m{};
    m.m[0] = f / aspect;
    m.m[5] = f;
    // This and element 14 map the near plane to -1 and the far plane to 1 after the division by w.
    // With planes at 1 and 100, z = -1 gives 1.0202 - 2.0202 = -1, and w is 1.
    m.m[10] = (farZ + nearZ) / (nearZ - farZ);
    m.m[11] = -1.0f;
    m.m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
    return m;
}

// Treats p as a point with w = 1 and drops the resulting w, so it suits affine matrices only, not
// the perspective one.
Vector3 apply(const Matrix4& m, Vector3 p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

// A tolerance of 0 asks for equal values, though 0 and -0 still count as equal.
void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

bool isZero(const Matrix4& m)
{
    for (float v : m.m)
        if (v != 0.0f)
            return false;
    return true;
}

} // namespace

TEST(Matrix4, MultiplyAppliesFirstArgumentFirst)
{
    const Matrix4 moveX = translation(1, 0, 0);
    const Matrix4 doubleAll = diagonal(2, 2, 2);
    Matrix4 out;
    Matrix4::multiply(out, moveX, doubleAll);
    const Vector3 p = apply(out, {0, 0, 0});
    // The origin moves to x = 1 and is then doubled to 2. In the other order it would end at 1.
    EXPECT_FLOAT_EQ(p.x, 2.0f); // moved, then scaled
    EXPECT_FLOAT_EQ(p.y, 0.0f);

    // The output may be one of the inputs.
    Matrix4 inPlace = moveX;
    // Passing the output as an input fails if the product writes elements before it has finished
    // reading them.
    Matrix4::multiply(inPlace, inPlace, doubleAll);
    expectMatrixNear(inPlace, out, 0.0f);
}

TEST(Matrix4, InverseOfGeneralMatrix)
{
    const Matrix4 m = rotation(0.3f, -0.7f, 1.9f, {2.0f, 0.5f, 3.0f}, {4, -5, 6});
    Matrix4 product;
    // Both inverses take the same arguments and must pass the same checks. The product is formed
    // on both sides, since an error can hide in one order.
    for (auto invert : {&Matrix4::inverse, &Matrix4::inversePrecise}) {
        Matrix4 inv;
        ASSERT_TRUE(invert(inv, m));
        Matrix4::multiply(product, m, inv);
        expectMatrixNear(product, identity(), 1e-5f);
        Matrix4::multiply(product, inv, m);
        expectMatrixNear(product, identity(), 1e-5f);
    }
    // A full projective matrix, with every element in play.
    Matrix4 full;
    // The fourth components are not 0, 0, 0, 1 here, so an inverse that assumed an affine matrix
    // would fail.
    const float values[16] = {2, 1, 0, 3, -1, 4, 2, 0, 0.5f, 1, 3, 1, 1, 0, -2, 5};
    std::memcpy(full.m, values, sizeof(values));
    Matrix4 inv;
    ASSERT_TRUE(Matrix4::inverse(inv, full));
    Matrix4::multiply(product, full, inv);
    expectMatrixNear(product, identity(), 1e-5f);
}

// Determinants on both sides of each limit: 2^-23 for the single-precision
// inverse, 2^-52 for the precise one.
TEST(Matrix4, InverseThresholds)
{
    struct Case {
        const char* name;
        Matrix4 m;
        bool inverseOk;
        bool preciseOk;
    };
    // Each determinant is the product of the diagonal. One exactly at a limit is accepted and half
    // of it is refused. The spread case multiplies three factors of 2^-10, so the product counts
    // and not the size of single elements. The negative case passes the precise inverse, which
    // shows that the magnitude is compared.
    const Case cases[] = {
        {"identity", identity(), true, true},
        {"det 2^-23", diagonal(0x1p-23f, 1, 1), true, true},
        {"det 2^-24", diagonal(0x1p-24f, 1, 1), false, true},
        {"det 2^-30 spread", diagonal(0x1p-10f, 0x1p-10f, 0x1p-10f), false, true},
        {"det -2^-24", diagonal(-0x1p-24f, 1, 1), false, true},
        {"det 2^-52", diagonal(0x1p-26f, 0x1p-26f, 1), false, true},
        {"det 2^-53", diagonal(0x1p-26f, 0x1p-27f, 1), false, false},
        {"singular", diagonal(1, 1, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 out;
        // Fills the output with huge values, so the zero check after a refusal proves that the
        // function wrote the zeros itself.
        std::memset(out.m, 0x7F, sizeof(out.m));
        ASSERT_EQ(Matrix4::inverse(out, c.m), c.inverseOk);
        if (!c.inverseOk) {
            EXPECT_TRUE(isZero(out));
        }

        std::memset(out.m, 0x7F, sizeof(out.m));
        ASSERT_EQ(Matrix4::inversePrecise(out, c.m), c.preciseOk);
        if (c.preciseOk) {
            Matrix4 product;
            Matrix4::multiply(product, c.m, out);
            expectMatrixNear(product, identity(), 1e-6f);
        } else {
            EXPECT_TRUE(isZero(out));
        }
    }
}

TEST(Matrix4, InverseMayOverwriteItsInput)
{
    Matrix4 m = diagonal(2, 4, 8);
    ASSERT_TRUE(Matrix4::inverse(m, m));
    // Powers of two have exact reciprocals, so no tolerance is needed.
    expectMatrixNear(m, diagonal(0.5f, 0.25f, 0.125f), 0.0f);
}

// The checked inverse: single-precision sub-determinants, a double
// determinant, the limit 2.220446e-16.
TEST(Matrix4, InverseCheckedTable)
{
    struct Case {
        const char* name;
        Matrix4 m;
        bool ok;
        float tolerance; // per element of m x inverse against the identity
    };
    // 2.3e-16 and 2.2e-16 lie just on either side of the limit, and other rounding of the
    // determinant could swap their outcomes. Identity and scale 2 invert exactly, hence their
    // tolerance of 0.
    const Case cases[] = {
        {"identity", identity(), true, 0.0f},
        {"scale 2", diagonal(2, 2, 2), true, 0.0f},
        {"rotation and translation", rotation(0.3f, -0.7f, 1.9f, {1, 1, 1}, {4, -5, 6}), true, FLT_EPSILON},
        {"det just above the limit", diagonal(2.3e-16f, 1, 1), true, FLT_EPSILON},
        {"det just below the limit", diagonal(2.2e-16f, 1, 1), false, 0.0f},
        {"zero scale", diagonal(0, 1, 1), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 out;
        std::memset(out.m, 0x7F, sizeof(out.m));
        ASSERT_EQ(Matrix4::inverseChecked(out, c.m), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(isZero(out));
            // A refused matrix leaves a zero output, so there is no product to compare with the
            // identity.
            continue;
        }
        Matrix4 product;
        Matrix4::multiply(product, c.m, out);
        expectMatrixNear(product, identity(), c.tolerance);
    }
    Matrix4 m = diagonal(2, 4, 8);
    ASSERT_TRUE(Matrix4::inverseChecked(m, m));
    expectMatrixNear(m, diagonal(0.5f, 0.25f, 0.125f), 0.0f);
}

TEST(Matrix4, EulerAngles)
{
    struct Case {
        const char* name;
        Vector3 angles;
        Vector3 scale;
    };
    // Pitch stays within a quarter turn either way, because beyond that a second set of angles
    // gives the same matrix and the comparison would be ambiguous. Yaws of 2.5 and -2 lie outside
    // a quarter turn, so the result needs the signs of both components and not just their ratio.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {1, 1, 1}},
        {"roll", {0.5f, 0, 0}, {1, 1, 1}},
        {"pitch", {0, -0.4f, 0}, {1, 1, 1}},
        {"yaw", {0, 0, 2.5f}, {1, 1, 1}},
        {"all three", {-1.2f, 0.9f, -2.0f}, {1, 1, 1}},
        {"uniform scale 2", {-1.2f, 0.9f, -2.0f}, {2, 2, 2}},
        {"uneven scale", {0.3f, -1.1f, 0.7f}, {0.5f, 3, 1.5f}},
        // An axis too short to measure counts as length 1 (it is 0 here, so
        // only the other axes decide).
        {"collapsed y axis", {0, 0.2f, 0.6f}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The translation is there to show that it has no effect on the angles.
        const Matrix4 m = rotation(c.angles.x, c.angles.y, c.angles.z, c.scale, {7, 8, 9});
        Vector3 angles;
        Matrix4::toEulerAngles(m, angles);
        EXPECT_NEAR(angles.x, c.angles.x, 1e-5f);
        EXPECT_NEAR(angles.y, c.angles.y, 1e-5f);
        EXPECT_NEAR(angles.z, c.angles.z, 1e-5f);

        float array[3];
        Matrix4::toEulerAngles(m, array);
        // The array form must give exactly the same numbers as the vector form, so this comparison
        // has no tolerance.
        EXPECT_EQ(array[0], angles.x);
        EXPECT_EQ(array[1], angles.y);
        EXPECT_EQ(array[2], angles.z);
    }
}

TEST(Matrix4, EulerAnglesWithXAxisAlongZ)
{
    // Pitch of a quarter turn: the roll is read from the y and z axes and the
    // third angle is 0.
    const float halfPi = 1.5707964f;
    // At this pitch roll and yaw turn about the same line, so only their combination can be
    // recovered. With yaw 0 the y axis is about (sin 0.8, cos 0.8, 0) times the scale, from which
    // the roll of 0.8 can be read.
    const Matrix4 m = rotation(0.8f, halfPi, 0.0f, {3, 3, 3});
    Vector3 angles;
    Matrix4::toEulerAngles(m, angles);
    EXPECT_NEAR(angles.x, 0.8f, 1e-5f);
    EXPECT_NEAR(angles.y, halfPi, 1e-5f);
    EXPECT_EQ(angles.z, 0.0f);
}

TEST(Matrix4, ScaleAndRemoveScale)
{
    struct Case {
        const char* name;
        Vector3 scale;
        Vector3 expectedScale;
    };
    // A scale is measured as the length of an axis, which has no sign, so -3 comes back as 3.
    const Case cases[] = {
        {"unit", {1, 1, 1}, {1, 1, 1}},
        {"uneven", {2, 0.25f, 5}, {2, 0.25f, 5}},
        {"mirrored x", {-3, 1, 1}, {3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 plain = rotation(0.4f, 0.1f, -0.9f, {1, 1, 1}, {1, 2, 3});
        Matrix4 scaled = rotation(0.4f, 0.1f, -0.9f, c.scale, {1, 2, 3});
        scaled.m[3] = 0.25f; // fourth components are carried along untouched
        Vector3 scale;
        Matrix4::getScale(scaled, scale);
        EXPECT_NEAR(scale.x, c.expectedScale.x, 1e-5f);
        EXPECT_NEAR(scale.y, c.expectedScale.y, 1e-5f);
        EXPECT_NEAR(scale.z, c.expectedScale.z, 1e-5f);

        Matrix4 out;
        Matrix4::removeScale(out, scaled);
        Matrix4 expected = plain;
        // Dividing the mirrored axis by its length of 3 leaves it pointing backwards. The
        // mirroring stays in the matrix, so the expected x axis is negated.
        if (c.scale.x < 0)
            for (int i = 0; i < 3; ++i)
                expected.m[i] = -expected.m[i];
        expected.m[3] = 0.25f;
        expectMatrixNear(out, expected, 1e-6f);
    }
}

TEST(Matrix4, RemoveScaleReplacesCollapsedAxes)
{
    // The x axis is divided by its length of 4. The y axis has no direction to keep and z is only
    // 5e-5 long, and both end as unit axes. Elements 15 and 12 must come through unchanged, since
    // only the axes are scaled.
    Matrix4 m = diagonal(4, 0, 5e-5f, 2);
    m.m[12] = 9;
    Matrix4::removeScale(m, m);
    Matrix4 expected = diagonal(1, 1, 1, 2);
    expected.m[12] = 9;
    expectMatrixNear(m, expected, 0.0f);
}

TEST(Projection, WorldToScreen)
{
    // Camera at the origin looking down -z; 200 x 100 viewport.
    const Matrix4 view = identity();
    const Matrix4 projection = perspective(1.5707964f, 2.0f, 1.0f, 100.0f);
    struct Case {
        const char* name;
        Vector3 point;
        bool inFront;
        float screenX;
        float screenY;
    };
    // The 90 degree field and the aspect of 2 make the first two diagonal elements 0.5 and 1. For
    // (20, 10, -10) the clip values are x = 10, y = 10 and w = 10, so the point lands at (1, 1),
    // which is x = 200 and y = 0 because screen y runs downwards. At z = -0.5 the point is nearer
    // than the near plane at 1 and is refused.
    const Case cases[] = {
        {"centre", {0, 0, -10}, true, 100, 50},
        {"upper right corner", {20, 10, -10}, true, 200, 0},
        {"lower left corner", {-20, -10, -10}, true, 0, 100},
        {"at the near plane", {0, 0, -1}, true, 100, 50},
        {"too close", {0, 0, -0.5f}, false, 100, 50},
        {"behind", {3, 0, 5}, false, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 out;
        ASSERT_EQ(Kiv::Math::worldToScreen(out, c.point, view, projection, 200, 100), c.inFront);
        if (c.inFront) {
            EXPECT_NEAR(out.x, c.screenX, 1e-3f);
            EXPECT_NEAR(out.y, c.screenY, 1e-3f);
        }
    }
    // Behind the camera the clip values stay undivided, y not negated.
    Vector3 out;
    Kiv::Math::worldToScreen(out, {0, 4, 5}, view, projection, 200, 100);
    // The clip y is 4, giving (4 * 0.5 + 0.5) * 100 = 250. Code that uses a refused point's output
    // must expect such values.
    EXPECT_NEAR(out.y, (4.0f * 0.5f + 0.5f) * 100.0f, 1e-3f);
}

TEST(Projection, ScreenToWorldRoundTrip)
{
    const Matrix4 view = rotation(0.3f, -0.2f, 0.9f, {1, 1, 1}, {-4, 2, -15});
    const Matrix4 projection = perspective(1.0f, 16.0f / 9.0f, 1.0f, 200.0f);
    const float screens[][2] = {{0, 0}, {960, 540}, {1919, 1079}, {100.5f, 900.25f}};
    // Depth is the normalised z, from -1 at the near plane to 1 at the far plane. Staying just
    // inside both ends keeps the unprojected points where worldToScreen accepts them.
    const float depths[] = {-0.99f, -0.5f, 0.0f, 0.6f, 0.98f};
    for (const auto& s : screens) {
        for (float depth : depths) {
            SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1] << " at " << depth);
            Vector3 world;
            ASSERT_TRUE(Kiv::Math::screenToWorld(world, {s[0], s[1], depth}, view, projection, 1920, 1080));
            Vector3 back;
            ASSERT_TRUE(Kiv::Math::worldToScreen(back, world, view, projection, 1920, 1080));
            EXPECT_NEAR(back.x, s[0], 0.05f);
            EXPECT_NEAR(back.y, s[1], 0.05f);
            // The depth must come back too, so the third output component of worldToScreen can be
            // fed into screenToWorld.
            EXPECT_NEAR(back.z, depth, 1e-3f);
        }
    }
}

// A view-projection whose determinant is too small for the single-precision
// inverse still projects back through the precise one.
TEST(Projection, ScreenToWorldFallsBackToPreciseInverse)
{
    struct Case {
        const char* name;
        float viewScale; // determinant = scale^3
        bool ok;
    };
    // The determinants are 0.125, 2^-30 and 2^-60. The first is above the single-precision limit
    // of 2^-23, the second only above the precise limit of 2^-52, and the third is below both.
    const Case cases[] = {
        {"plain inverse", 0.5f, true},
        {"precise inverse", 0x1p-10f, true},
        {"neither", 0x1p-20f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 view = diagonal(c.viewScale, c.viewScale, c.viewScale);
        Vector3 world{};
        ASSERT_EQ(Kiv::Math::screenToWorld(world, {75, 25, 0.5f}, view, identity(), 100, 100), c.ok);
        if (c.ok) {
            // Screen (75, 25) is (0.5, 0.5) in normalised coordinates.
            EXPECT_FLOAT_EQ(world.x, 0.5f / c.viewScale);
            EXPECT_FLOAT_EQ(world.y, 0.5f / c.viewScale);
            EXPECT_FLOAT_EQ(world.z, 0.5f / c.viewScale);
        }
    }
}

TEST(Projection, ScreenToWorldRejectsPointsAtInfinity)
{
    // Swaps z and w: regular, but its inverse sends depth 0 to W = 0.
    Matrix4 projection = identity();
    // The matrix is its own inverse. A depth of 0.5 goes back to z = 1 and w = 0.5, that is a
    // world z of 2, while a depth of 0 gives w = 0 and no point to divide out.
    projection.m[10] = 0.0f;
    projection.m[15] = 0.0f;
    projection.m[11] = 1.0f; // w' = z
    projection.m[14] = 1.0f; // z' = w
    Matrix4 inverse;
    ASSERT_TRUE(Matrix4::inverse(inverse, projection)) << "the matrix itself is regular";
    Vector3 world;
    EXPECT_TRUE(Kiv::Math::screenToWorld(world, {50, 50, 0.5f}, identity(), projection, 100, 100));
    EXPECT_FALSE(Kiv::Math::screenToWorld(world, {50, 50, 0.0f}, identity(), projection, 100, 100));
    // Normalising divides by the viewport size, so a width or a height of 0 has to be refused,
    // even with plain identity matrices.
    EXPECT_FALSE(Kiv::Math::screenToWorld(world, {0, 0, 0.5f}, identity(), identity(), 0, 100));
    EXPECT_FALSE(Kiv::Math::screenToWorld(world, {0, 0, 0.5f}, identity(), identity(), 100, 0));
}

TEST(ColorCube, Layout)
{
    struct Case {
        const char* name;
        uint32_t edge;
        uint32_t bytesPerPixel;
        bool flip;
        std::vector<uint8_t> firstRow; // three bytes per pixel
    };
    // A row is edge * edge pixels wide. Red rises with each pixel, blue with each group of edge
    // pixels, and green from row to row. Flipping reverses the rows, so the first one has full
    // green. For an edge of 1 the usual divisor, edge - 1, would be 0, and the single pixel must
    // come out black.
    const Case cases[] = {
        {"N=2", 2, 3, false, {0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255}},
        {"N=2 flipped", 2, 3, true, {0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}},
        {"N=2 four bytes", 2, 4, false, {0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255}},
        {"N=3 truncates 127.5", 3, 3, false,
         {0, 0, 0, 127, 0, 0, 255, 0, 0, 0, 0, 127, 127, 0, 127, 255, 0, 127, 0, 0, 255, 127, 0, 255, 255, 0, 255}},
        {"N=1", 1, 3, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t pixels = static_cast<size_t>(c.edge) * c.edge * c.edge;
        // The filler byte shows which bytes were written: with four bytes per pixel the fourth
        // must still hold it.
        std::vector<uint8_t> buffer(pixels * c.bytesPerPixel, 0xAB);
        ASSERT_EQ(Kiv::Base::makeIdentityColorCube(buffer.data(), c.edge, c.bytesPerPixel, c.flip), buffer.data());
        const size_t rowPixels = static_cast<size_t>(c.edge) * c.edge;
        for (size_t p = 0; p < rowPixels; ++p) {
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ(buffer[p * c.bytesPerPixel + k], c.firstRow[p * 3 + k]) << "pixel " << p;
            if (c.bytesPerPixel == 4) {
                EXPECT_EQ(buffer[p * 4 + 3], 0xAB) << "fourth byte written at pixel " << p;
            }
        }
    }
}

TEST(ColorCube, EveryPixelHoldsItsLevels)
{
    const uint32_t n = 5;
    for (bool flip : {false, true}) {
        std::vector<uint8_t> buffer(n * n * n * 3);
        Kiv::Base::makeIdentityColorCube(buffer.data(), n, 3, flip);
        for (uint32_t row = 0; row < n; ++row) {
            // Flipping mirrors green alone; red and blue depend only on the column.
            const uint32_t green = flip ? n - 1 - row : row;
            for (uint32_t column = 0; column < n * n; ++column) {
                const uint8_t* pixel = &buffer[(row * n * n + column) * 3];
                // Multiplying before the integer division keeps the fraction until the end, so the
                // five levels are 0, 63, 127, 191 and 255. In row 1, column 7 of the unflipped
                // cube, red is level 2, or 127, while green and blue are level 1, or 63.
                EXPECT_EQ(pixel[0], (column % n) * 255 / (n - 1));
                EXPECT_EQ(pixel[1], green * 255 / (n - 1));
                EXPECT_EQ(pixel[2], (column / n) * 255 / (n - 1));
            }
        }
    }
}

TEST(ColorCube, RejectsBadPixelSize)
{
    Kiv::Testing::LogCapture capture;
    uint8_t buffer[8 * 4] = {};
    EXPECT_EQ(Kiv::Base::makeIdentityColorCube(buffer, 2, 2, false), nullptr);
    EXPECT_EQ(Kiv::Base::makeIdentityColorCube(nullptr, 2, 3, false), nullptr);
    // Each refusal logs one message: one for the pixel size of 2 and one for the null buffer.
    EXPECT_EQ(capture.count(), 2u);
    for (uint8_t b : buffer)
        EXPECT_EQ(b, 0);
}

TEST(Rounding, HalfAwayMatchesStdRoundBitForBit)
{
    const float nan = std::nanf("");
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. 0.49999997 is the largest float
    // below a half: adding 0.5 to it rounds up to 1, so a plain add and truncate would fail. From
    // 8388608 upwards floats have no fraction and must come back unchanged.
    const float cases[] = {0.0f,        -0.0f,       0.4f,        -0.4f,       0.5f,       -0.5f,
                           0.49999997f, -0.49999997f, 1.5f,       -1.5f,       2.5f,       -2.5f,
                           2.4999998f,  1e-30f,      -1e-30f,     127.5f,      -127.5f,    4194303.5f,
                           8388607.5f,  -8388607.5f, 8388608.0f,  16777217.0f, 1e10f,      -1e10f,
                           1e38f,       INFINITY,    -INFINITY,   nan,         12345.678f, -0.99999994f};
    for (const float value : cases) {
        const float expected = std::round(value);
        const float got = Kiv::Math::roundHalfAway(value);
        // The bits are compared because 0 and -0 are equal as floats, yet -0.4 must round to -0.
        // For NaN only the kind is checked, as its bits may differ.
        uint32_t expectedBits, gotBits;
        std::memcpy(&expectedBits, &expected, 4);
        std::memcpy(&gotBits, &got, 4);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << value;
        else
            EXPECT_EQ(gotBits, expectedBits) << value;
    }
    // Every quarter step over a span that crosses zero.
    for (int step = -4000; step <= 4000; ++step) {
        // The steps cover -1000 to 1000, and every third value is moved by 0.001 so that some lie
        // just beside a half or a whole number.
        const float value = float(step) * 0.25f + (step % 3 == 0 ? 1e-3f : 0.0f);
        EXPECT_EQ(Kiv::Math::roundHalfAway(value), std::round(value)) << value;
    }
}

TEST(Rounding, FourWideMatchesOneAtATimeInEveryLane)
{
    const float nan = std::nanf("");
    std::vector<float> values = {0.0f,        -0.0f,       0.4f,        -0.4f,       0.5f,        -0.5f,
                                 0.49999997f, -0.49999997f, 1.5f,       -1.5f,       2.5f,        -2.5f,
                                 2.4999998f,  1e-30f,      -1e-30f,     127.5f,      -127.5f,     4194303.5f,
                                 8388607.5f,  -8388607.5f, 8388608.0f,  16777217.0f, 1e10f,       -1e10f,
                                 1e38f,       -3e38f,      INFINITY,    -INFINITY,   nan,         -nan,
                                 12345.678f,  -0.99999994f};
    for (int step = -800; step <= 800; ++step)
        values.push_back(float(step) * 0.125f + (step % 5 == 0 ? 1e-4f : 0.0f));
    // Each value in each of the four lanes, beside different neighbours.
    for (size_t first = 0; first < values.size(); ++first) {
        float lanes[4];
        // The stride of 7 puts four different entries side by side, and wrapping round the list
        // brings each entry into each lane once. A special value such as NaN or infinity must not
        // disturb its neighbours.
        for (size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = values[(first + lane * 7) % values.size()];
        // The rounding works in place, so lanes keeps the inputs for the expected values.
        float rounded[4] = {lanes[0], lanes[1], lanes[2], lanes[3]};
        Kiv::Math::roundHalfAway4(rounded);
        for (size_t lane = 0; lane < 4; ++lane) {
            // The reference is the single-value function, which the test above ties to std::round.
            // Here the bits must agree for NaN as well, so the two versions have to be changed
            // together.
            const float expected = Kiv::Math::roundHalfAway(lanes[lane]);
            uint32_t expectedBits, gotBits;
            std::memcpy(&expectedBits, &expected, 4);
            std::memcpy(&gotBits, &rounded[lane], 4);
            EXPECT_EQ(gotBits, expectedBits) << lanes[lane] << " in lane " << lane;
        }
    }
}
