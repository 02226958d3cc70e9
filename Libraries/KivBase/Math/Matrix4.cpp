/*
 * Multiplies and inverts 4x4 matrices, and reads rotation angles and axis lengths from them or
 * strips the lengths. The three inverses evaluate one cofactor expansion at different precision:
 * two share a template, the third spells it out because it mixes float and double. Each tests the
 * determinant before dividing by it. Results are built in locals, or a column is read before it is
 * written, so that an output may be the input.
 */
#include "KivBase/Math/Matrix4.h"

#include <cmath>
#include <cstring>

namespace Kiv::Math {

namespace {

// Adjugate and determinant of m by the 2x2 sub-determinant expansion, with
// every product and sum carried in T. The expansion is symmetric in rows and
// columns, so it serves the column-major storage unchanged.
template <typename T>
T adjugate(const float* m, T adj[16])
{
    // The first index picks a stored column: a(3, 0) is m[12], the x of the translation. The cast
    // comes before the products, so with T = double a product of two floats is exact and only the
    // sums round.
    auto a = [m](int row, int col) { return static_cast<T>(m[row * 4 + col]); };

    // s0 to s5 are the 2x2 determinants of the first two stored columns, c0 to c5 those of the
    // last two. Each feeds several cofactors and the determinant, so one wrong sign here spoils
    // many entries.
    const T s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const T s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const T s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const T s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const T s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const T s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);

    const T c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const T c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const T c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const T c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const T c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const T c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);

    // The cofactors are stored already transposed: adj[1] is the cofactor of a(1, 0), not of a(0,
    // 1). Callers only divide by the determinant.
    adj[0] = a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3;
    adj[1] = -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3;
    adj[2] = a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3;
    adj[3] = -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3;

    adj[4] = -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1;
    adj[5] = a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1;
    adj[6] = -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1;
    adj[7] = a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1;

    adj[8] = a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0;
    adj[9] = -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0;
    adj[10] = a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0;
    adj[11] = -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0;

    adj[12] = -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0;
    adj[13] = a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0;
    adj[14] = -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0;
    adj[15] = a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0;

    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// The determinant grows with the cube of a uniform axis scale: scale 0.004 gives 6.4e-8, below
// 2^-23 (about 1.19e-7), so inverse refuses a matrix that the 2^-52 limit still accepts.
constexpr float kInverseLimit = 0x1p-23f;
constexpr float kInversePreciseLimit = 0x1p-52f;
constexpr float kInverseCheckedLimit = 2.220446e-16f;

// Length of one axis column; a degenerate axis counts as length 1.
float axisLength(const float* axis)
{
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // toEulerAngles divides by this value, so a zero axis gives zeros there instead of NaN.
    return length < 1e-4f ? 1.0f : length;
}

} // namespace

void Matrix4::multiply(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // Written aside because out may be a or b, whose entries the later columns still read.
    float result[16];
    for (int col = 0; col < 4; ++col) {
        const float* ac = a.m + col * 4;
        for (int row = 0; row < 4; ++row)
            result[col * 4 + row] =
                b.m[row] * ac[0] + b.m[4 + row] * ac[1] + b.m[8 + row] * ac[2] + b.m[12 + row] * ac[3];
    }
    std::memcpy(out.m, result, sizeof(result));
}

bool Matrix4::inverse(Matrix4& out, const Matrix4& m)
{
    float adj[16];
    const float det = adjugate<float>(m.m, adj);
    // The negated >= also catches a NaN determinant, which a plain < would let through.
    if (!(std::fabs(det) >= kInverseLimit)) {
        std::memset(out.m, 0, sizeof(out.m));
        return false;
    }
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out.m[i] = adj[i] * invDet;
    return true;
}

bool Matrix4::inversePrecise(Matrix4& out, const Matrix4& m)
{
    double adj[16];
    const double det = adjugate<double>(m.m, adj);
    // The determinant is rounded to float for this test only; the division below uses the full
    // double.
    if (!(std::fabs(static_cast<float>(det)) >= kInversePreciseLimit)) {
        std::memset(out.m, 0, sizeof(out.m));
        return false;
    }
    for (int i = 0; i < 16; ++i)
        out.m[i] = static_cast<float>(adj[i] / det);
    return true;
}

bool Matrix4::inverseChecked(Matrix4& out, const Matrix4& m)
{
    const float* e = m.m;
    auto a = [e](int row, int col) { return e[row * 4 + col]; };
    auto d = [e](int row, int col) { return static_cast<double>(e[row * 4 + col]); };
    // r * s is rounded to float first, then p * q enters exactly and the difference is rounded
    // once. Swapping the two pairs can therefore change the last bits, not just the sign.
    auto minor = [](float p, float q, float r, float s) { return std::fma(p, q, -(r * s)); };

    const double s0 = minor(a(0, 0), a(1, 1), a(1, 0), a(0, 1));
    const double s1 = minor(a(0, 0), a(1, 2), a(1, 0), a(0, 2));
    const double s2 = minor(a(0, 0), a(1, 3), a(1, 0), a(0, 3));
    const double s3 = minor(a(0, 1), a(1, 2), a(1, 1), a(0, 2));
    const double s4 = minor(a(0, 1), a(1, 3), a(1, 1), a(0, 3));
    const double s5 = minor(a(0, 2), a(1, 3), a(1, 2), a(0, 3));

    const double c5 = minor(a(2, 2), a(3, 3), a(3, 2), a(2, 3));
    const double c4 = minor(a(2, 1), a(3, 3), a(3, 1), a(2, 3));
    const double c3 = minor(a(2, 1), a(3, 2), a(3, 1), a(2, 2));
    const double c2 = minor(a(2, 0), a(3, 3), a(3, 0), a(2, 3));
    const double c1 = minor(a(2, 0), a(3, 2), a(3, 0), a(2, 2));
    const double c0 = minor(a(2, 0), a(3, 1), a(3, 0), a(2, 1));

    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (!(std::fabs(static_cast<float>(det)) >= kInverseCheckedLimit)) {
        std::memset(out.m, 0, sizeof(out.m));
        return false;
    }
    const double adj[16] = {
        d(1, 1) * c5 - d(1, 2) * c4 + d(1, 3) * c3,  -d(0, 1) * c5 + d(0, 2) * c4 - d(0, 3) * c3,
        d(3, 1) * s5 - d(3, 2) * s4 + d(3, 3) * s3,  -d(2, 1) * s5 + d(2, 2) * s4 - d(2, 3) * s3,
        -d(1, 0) * c5 + d(1, 2) * c2 - d(1, 3) * c1, d(0, 0) * c5 - d(0, 2) * c2 + d(0, 3) * c1,
        -d(3, 0) * s5 + d(3, 2) * s2 - d(3, 3) * s1, d(2, 0) * s5 - d(2, 2) * s2 + d(2, 3) * s1,
        d(1, 0) * c4 - d(1, 1) * c2 + d(1, 3) * c0,  -d(0, 0) * c4 + d(0, 1) * c2 - d(0, 3) * c0,
        d(3, 0) * s4 - d(3, 1) * s2 + d(3, 3) * s0,  -d(2, 0) * s4 + d(2, 1) * s2 - d(2, 3) * s0,
        -d(1, 0) * c3 + d(1, 1) * c1 - d(1, 2) * c0, d(0, 0) * c3 - d(0, 1) * c1 + d(0, 2) * c0,
        -d(3, 0) * s3 + d(3, 1) * s1 - d(3, 2) * s0, d(2, 0) * s3 - d(2, 1) * s1 + d(2, 2) * s0,
    };
    // The reciprocal is rounded to float before it is widened, so for a determinant of 3 the
    // factor is the float nearest 1/3. Dividing by det as inversePrecise does would give other
    // last bits.
    const double reciprocal = static_cast<double>(1.0f / static_cast<float>(det));
    for (int i = 0; i < 16; ++i)
        out.m[i] = static_cast<float>(adj[i] * reciprocal);
    return true;
}

void Matrix4::toEulerAngles(const Matrix4& m, Vector3& outAngles)
{
    const float* x = m.m;
    const float* y = m.m + 4;
    const float* z = m.m + 8;
    const float sx = axisLength(x);
    const float sy = axisLength(y);
    const float sz = axisLength(z);

    const float a = x[0] / sx;
    const float b = x[1] / sx;
    const float c = x[2] / sx;
    // The angles describe a turn about x, then y, then z, so the unit x axis is (cos y cos z, cos
    // y sin z, -sin y). h is |cos y|, never negative, which keeps the second angle within -pi/2 to
    // pi/2.
    const float h = std::sqrt(a * a + b * b);

    if (h >= 1e-6f) {
        // Each axis is divided by its own length, since unequal scales would skew the ratio. A
        // quarter turn about z has x axis (0, 1, 0) and gives angles 0, 0 and pi/2.
        outAngles.x = std::atan2(y[2] / sy, z[2] / sz);
        outAngles.y = std::atan2(-c, h);
        outAngles.z = std::atan2(b, a);
    } else {
        // The x axis points along z: the first and third angles share one
        // degree of freedom, which goes to the first.
        outAngles.x = std::atan2(-z[1] / sz, y[1] / sy);
        outAngles.y = std::atan2(-c, h);
        outAngles.z = 0.0f;
    }
}

void Matrix4::toEulerAngles(const Matrix4& m, float outAngles[3])
{
    Vector3 angles;
    toEulerAngles(m, angles);
    outAngles[0] = angles.x;
    outAngles[1] = angles.y;
    outAngles[2] = angles.z;
}

void Matrix4::getScale(const Matrix4& m, Vector3& outScale)
{
    // Unlike axisLength, a zero axis reports 0 here. Lengths carry no sign, so a mirrored axis
    // reads as positive.
    auto length = [&m](int col) {
        const float* axis = m.m + col * 4;
        return std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    };
    outScale.x = length(0);
    outScale.y = length(1);
    outScale.z = length(2);
}

void Matrix4::removeScale(Matrix4& out, const Matrix4& m)
{
    // Each axis is read whole before it is written, so out may be m; the
    // values go straight to out (no copy through a scratch block).
    for (int col = 0; col < 3; ++col) {
        const float* axis = m.m + col * 4;
        const float x = axis[0], y = axis[1], z = axis[2], w = axis[3];
        float* to = out.m + col * 4;
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length < 1e-4f) {
            // The replacement ignores the other two axes, so it need not be perpendicular to them.
            to[0] = col == 0 ? 1.0f : 0.0f;
            to[1] = col == 1 ? 1.0f : 0.0f;
            to[2] = col == 2 ? 1.0f : 0.0f;
        } else {
            to[0] = x / length;
            to[1] = y / length;
            to[2] = z / length;
        }
        to[3] = w;
    }
    // When out is m the translation is already in place, and memcpy must not be given overlapping
    // blocks.
    if (&out != &m)
        std::memcpy(out.m + 12, m.m + 12, 4 * sizeof(float));
}

} // namespace Kiv::Math
