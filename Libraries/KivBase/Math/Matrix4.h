#pragma once
// A 4x4 float matrix stored as four columns of four (x axis, y axis, z axis,
// translation). Points are transformed as column vectors: m x (x, y, z, 1).
#include "KivBase/Math/Vector.h"

namespace Kiv::Math {

struct Matrix4 {
    float m[16];

    // out = b x a: the transform that applies a first, then b. out may be a or b.
    static void multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);

    // Inverse by cofactors in single precision. Fails (out zeroed, false) when
    // |determinant| < 2^-23. out may be m.
    static bool inverse(Matrix4& out, const Matrix4& m);

    // The same cofactor inverse with products, determinant and sums in double
    // precision, each result rounded to float. Fails (out zeroed, false) when
    // the determinant rounded to float is below 2^-52 in magnitude.
    static bool inversePrecise(Matrix4& out, const Matrix4& m);

    // The cofactor inverse with the 2x2 sub-determinants in single precision
    // (fused multiply-add), the determinant and cofactors in double
    // precision and each cofactor times the single-precision reciprocal of
    // the determinant. Fails (out zeroed, false) when the determinant
    // rounded to float is below 2.220446e-16 in magnitude. out may be m.
    static bool inverseChecked(Matrix4& out, const Matrix4& m);

    // Rotation angles in radians; scale on the axes does not change them.
    static void toEulerAngles(const Matrix4& m, Vector3& outAngles);
    static void toEulerAngles(const Matrix4& m, float outAngles[3]);

    // Lengths of the x, y and z axes.
    static void getScale(const Matrix4& m, Vector3& outScale);

    // Each axis scaled to length 1; an axis shorter than 1e-4 becomes the
    // matching unit axis. Fourth components and translation are kept. out may be m.
    static void removeScale(Matrix4& out, const Matrix4& m);
};

static_assert(sizeof(Matrix4) == 64);

} // namespace Kiv::Math
