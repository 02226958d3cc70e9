/*
 * Builds a 4x4 row-vector matrix from a position, angles in degrees and a scale: three axis
 * rotations are multiplied in the order X, Y, Z, then each row is scaled and the position fills
 * the last row.
 */
#include "KivGameplay/Client/Presentation/LightPlacement.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Kiv::Gameplay {

namespace {

using Rows = float[3][3];

void multiply(Rows& out, const Rows& a, const Rows& b)
{
    // Built apart because out may also be an input, as in the second multiply below, where
    // rotation is both.
    Rows result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    std::memcpy(out, result, sizeof result);
}

} // namespace

void buildPlacementMatrix(const PlacementTransform& transform, float out[16])
{
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const float x = transform.mRotation[0] * kRadians;
    const float y = transform.mRotation[1] * kRadians;
    const float z = transform.mRotation[2] * kRadians;
    const Rows rx = {{1, 0, 0}, {0, std::cos(x), std::sin(x)}, {0, -std::sin(x), std::cos(x)}};
    const Rows ry = {{std::cos(y), 0, -std::sin(y)}, {0, 1, 0}, {std::sin(y), 0, std::cos(y)}};
    const Rows rz = {{std::cos(z), std::sin(z), 0}, {-std::sin(z), std::cos(z), 0}, {0, 0, 1}};
    Rows rotation;
    multiply(rotation, rx, ry);
    multiply(rotation, rotation, rz);
    for (int i = 0; i < 3; ++i) {
        // Scale i covers the whole of row i, so a scale of (2, 1, 1) doubles out[0] to out[2] and
        // nothing else.
        for (int j = 0; j < 3; ++j)
            out[i * 4 + j] = rotation[i][j] * transform.mScale[i];
        out[i * 4 + 3] = 0.0f;
    }
    out[12] = transform.mPosition[0];
    out[13] = transform.mPosition[1];
    out[14] = transform.mPosition[2];
    out[15] = 1.0f;
}

} // namespace Kiv::Gameplay
