/*
 * Turns a light's transform or direction into the matrices, extents and culling volume its shadow
 * map is rendered with. makeSpot and makeBox write the projection directly and fill a volume only
 * when given one. fitDirectional builds an orthonormal light basis, hands it with eight corners to
 * fitToPoints, then squares the extents and derives the volume from them. fitToPoints measures the
 * points along each axis and passes the ranges through snapRange, so that a moving region shifts
 * the map by whole texels and shadow edges do not shimmer.
 */
#include "KivGameplay/Client/Shadowing/ShadowProjection.h"

#include "KivBase/Math/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv::Gameplay::ShadowProjection {

using Kiv::Math::Frustum;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
using namespace Kiv::Math::VectorOps;

namespace {

// Below this squared length a direction or an axis counts as zero.
constexpr float kShortDirectionSq = 1e-4f;
constexpr float kDegenerateAxisSq = 1e-8f;
// |cos| of the angle to UNIT_Y above which UNIT_X serves as the up vector.
constexpr float kVerticalDot = 0.95f;

Vector3 column(const Matrix4& m, int index)
{
    const float* c = m.m + index * 4;
    return {c[0], c[1], c[2]};
}

void setColumn(Matrix4& m, int index, const Vector3& v, float w)
{
    float* c = m.m + index * 4;
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
    c[3] = w;
}

float& at(Matrix4& m, int row, int col) { return m.m[col * 4 + row]; }

// The projection builders write just the non-zero entries, so the output has to be cleared first.
void setZero(Matrix4& m) { m = Matrix4{}; }

// One light-space range [low, high] snapped to the texel grid; stabilised
// ranges are first widened (or narrowed) to the diagonal around their centre.
void snapRange(float low, float high, float diagonal, float texel, bool snap, bool stabilise, float& outLo,
               float& outHi)
{
    if (!snap) {
        outLo = low;
        outHi = high;
        return;
    }
    // With low 3.3, high 7.3, diagonal 10 and texel 1 the pad is 3, which gives 0.3 to 10.3 and,
    // once floored, 0 to 10.
    if (stabilise) {
        const float pad = (low - high + diagonal) / 2.0f;
        low -= pad;
        high += pad;
    }
    const float inv = 1.0f / texel;
    // A stabilised range is a whole number of texels long, so flooring both ends keeps its length;
    // rounding the high end up would add a texel.
    outLo = std::floor(low * inv) * texel;
    outHi = std::floor(high * inv) * texel;
}

} // namespace

void makeSpot(const Matrix4& light, Matrix4& outView, Matrix4& outProjection, Frustum* outVolume, float fovDegrees,
              float nearZ, float farZ)
{
    Matrix4::inverse(outView, light);
    // The cotangent of half the field of view, written as tan((pi - fov) / 2): 90 degrees gives 1,
    // 60 degrees about 1.732.
    const float s = std::tan(((fovDegrees * -0.0055555557f) * 3.1415927f + 3.1415927f) * 0.5f);
    setZero(outProjection);
    at(outProjection, 0, 0) = s;
    at(outProjection, 1, 1) = s;
    // After the divide by w = -z, depth runs from -1 at the near plane to 1 at the far plane; the
    // two must differ. Near 1 and far 3 give entries -2 and -3, so z = -3 yields (6 - 3) / 3 = 1.
    at(outProjection, 2, 2) = (farZ + nearZ) / (nearZ - farZ);
    at(outProjection, 3, 2) = -1.0f;
    at(outProjection, 2, 3) = 2.0f * nearZ * farZ / (nearZ - farZ);
    if (!outVolume)
        return;
    const Vector3 axisZ = column(light, 2);
    const Vector3 eye = column(light, 3);
    // The dot product is not divided by the axis length, so the limit, about 18 degrees from the
    // vertical, holds for a Z axis of unit length.
    const Vector3 up = std::fabs(dot(Vector3::kUnitY, axisZ)) >= kVerticalDot ? Vector3::kUnitX : Vector3::kUnitY;
    outVolume->setPerspective(eye, sub(eye, axisZ), up, nearZ, farZ, 1.0f, fovDegrees);
}

void makeBox(const Matrix4& light, Matrix4& outView, Matrix4& outProjection, Frustum* outVolume)
{
    // The projection below already divides by the half sizes; a view that kept the scale would
    // apply it twice.
    Matrix4 unscaled;
    Matrix4::removeScale(unscaled, light);
    Matrix4::inverse(outView, unscaled);
    const Vector3 axisZ = column(light, 2);
    const float hx = length(column(light, 0)) / 2.0f;
    const float hy = length(column(light, 1)) / 2.0f;
    const float d = length(axisZ);
    setZero(outProjection);
    at(outProjection, 0, 0) = 1.0f / hx;
    at(outProjection, 1, 1) = 1.0f / hy;
    // With d = 10 the entry is -0.05, so z = -20 maps to 1 and z = 20 to -1. Each of the three
    // axes needs a non-zero length, as each is divided by.
    at(outProjection, 2, 2) = -0.5f / d;
    at(outProjection, 3, 3) = 1.0f;
    if (!outVolume)
        return;
    const bool vertical = std::fabs(dot(scale(axisZ, -1.0f), Vector3::kUnitY)) / d >= kVerticalDot;
    const Vector3 centre = column(light, 3);
    outVolume->setOrthographic(add(centre, axisZ), centre, vertical ? Vector3::kUnitX : Vector3::kUnitY,
                               2.0f * hx, 2.0f * hy, -2.0f * d, 2.0f * d);
}

const Frustum& fitDirectional(int32_t resolution, const Vector3& boundsMin, const Vector3& boundsMax,
                              const Vector3* corners, const Vector3& direction, Matrix4& outView,
                              ShadowExtents& outExtents, Frustum& outVolume)
{
    // A light straight up or down has no cross product with UNIT_Y: its X
    // axis is taken against UNIT_X instead.
    const Vector3 along =
        isFinite(direction) && lengthSq(direction) >= kShortDirectionSq ? direction : Vector3::kUnitX;
    const Vector3 axisZ = scale(normalise(along), -1.0f);
    Vector3 axisX = cross(Vector3::kUnitY, axisZ);
    // Both factors have unit length, so this is the squared sine of the angle between them. For
    // direction (0, -1, 0) axisZ is (0, 1, 0), the first product is zero, and the second gives
    // axisX (0, 0, 1) and then axisY (1, 0, 0).
    if (lengthSq(axisX) < kDegenerateAxisSq)
        axisX = cross(Vector3::kUnitX, axisZ);
    axisX = normalise(axisX);
    const Vector3 axisY = cross(axisZ, axisX);

    Matrix4 rotation;
    setColumn(rotation, 0, axisX, 0.0f);
    setColumn(rotation, 1, axisY, 0.0f);
    setColumn(rotation, 2, axisZ, 0.0f);
    // With no translation the ranges are measured from the world origin, so for a given direction
    // and texel size the grid stays put while the region moves.
    setColumn(rotation, 3, Vector3::kZero, 1.0f);

    const Vector3& lo = boundsMin;
    const Vector3& hi = boundsMax;
    // The first and last entries are opposite corners. fitToPoints takes its diagonal from these
    // two, so corners passed in by a caller need the same property.
    const Vector3 boxCorners[8] = {
        {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
        {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
    };
    Matrix4 fitted;
    fitToPoints(rotation, corners ? corners : boxCorners, 8, resolution, fitted, outView, true, outExtents);

    // The extents are symmetric about the centre, so the smaller low and the larger high give a
    // square that holds both axes, also when rounding or an unsnapped fit left them different.
    outExtents.mLeft = outExtents.mBottom = std::min(outExtents.mLeft, outExtents.mBottom);
    outExtents.mRight = outExtents.mTop = std::max(outExtents.mRight, outExtents.mTop);

    const Vector3 centre = column(fitted, 3);
    // Coinciding points would give a volume without width, hence the minimum of 1; outExtents
    // keeps the unclamped values.
    outVolume.setOrthographic(centre, add(centre, along), column(fitted, 1),
                              std::max(outExtents.mRight - outExtents.mLeft, 1.0f),
                              std::max(outExtents.mTop - outExtents.mBottom, 1.0f), outExtents.mNear, outExtents.mFar);
    return outVolume;
}

void fitToPoints(const Matrix4& rotation, const Vector3* points, int32_t count, int32_t resolution, Matrix4& outFitted,
                 Matrix4& outView, bool stabilise, ShadowExtents& outExtents)
{
    outFitted = rotation;
    outExtents = ShadowExtents{};
    if (!points || count <= 0) {
        Matrix4::inverse(outView, outFitted);
        return;
    }
    const Vector3 axes[3] = {column(rotation, 0), column(rotation, 1), column(rotation, 2)};
    const Vector3 origin = column(rotation, 3);
    float low[3];
    float high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::numeric_limits<float>::max();
        high[axis] = -std::numeric_limits<float>::max();
    }
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 offset = sub(points[i], origin);
        for (int axis = 0; axis < 3; ++axis) {
            const float value = dot(offset, axes[axis]);
            low[axis] = std::min(low[axis], value);
            high[axis] = std::max(high[axis], value);
        }
    }

    const float diagonal = length(sub(points[count - 1], points[0]));
    // A resolution below 1 or a zero diagonal gives texel 0; snapRange then skips the widening as
    // well as the rounding.
    const float texel = resolution >= 1 ? diagonal / float(resolution) : 0.0f;
    const bool snap = std::isfinite(texel) && texel > 0.0f;

    float lo[3];
    float hi[3];
    float centre[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Depth is never widened.
        snapRange(low[axis], high[axis], diagonal, texel, snap, stabilise && axis < 2, lo[axis], hi[axis]);
        centre[axis] = lo[axis] + (hi[axis] - lo[axis]) / 2.0f;
    }
    Vector3 translation = origin;
    for (int axis = 0; axis < 3; ++axis)
        translation = addScaled(translation, axes[axis], centre[axis]);
    setColumn(outFitted, 3, translation, 1.0f);
    Matrix4::inverse(outView, outFitted);

    const float width = hi[0] - lo[0];
    const float height = hi[1] - lo[1];
    const float depth = hi[2] - lo[2];
    // Measured from the new centre: a range of 2 to 10 has its centre at 6 and becomes -4 to 4.
    outExtents.mLeft = -width / 2.0f;
    outExtents.mRight = width / 2.0f;
    outExtents.mTop = height / 2.0f;
    outExtents.mBottom = -height / 2.0f;
    outExtents.mNear = -depth / 2.0f;
    outExtents.mFar = depth / 2.0f;
}

} // namespace Kiv::Gameplay::ShadowProjection
