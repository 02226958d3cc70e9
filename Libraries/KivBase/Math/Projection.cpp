/*
 * Takes world points through view and projection to viewport coordinates, and back through the
 * inverse of the combined matrix. Both directions share one matrix-times-vector helper and must
 * keep the same viewport mapping, y flip included, or a round trip no longer returns to its start.
 */
#include "KivBase/Math/Projection.h"

#include "KivBase/Math/Matrix4.h"

namespace Kiv::Math {

namespace {

Vector4 transform(const Matrix4& m, float x, float y, float z, float w)
{
    const float* c = m.m;
    return Vector4{c[0] * x + c[4] * y + c[8] * z + c[12] * w, c[1] * x + c[5] * y + c[9] * z + c[13] * w,
                   c[2] * x + c[6] * y + c[10] * z + c[14] * w, c[3] * x + c[7] * y + c[11] * z + c[15] * w};
}

} // namespace

bool worldToScreen(Vector3& out, const Vector3& worldPoint, const Matrix4& view, const Matrix4& projection,
                   uint32_t width, uint32_t height)
{
    const Vector4 v = transform(view, worldPoint.x, worldPoint.y, worldPoint.z, 1.0f);
    const Vector4 clip = transform(projection, v.x, v.y, v.z, v.w);

    float x = clip.x;
    float y = clip.y;
    float depth = clip.z;
    const bool inFront = clip.w >= 1.0f;
    if (inFront) {
        // Clip y grows upwards and screen y downwards, hence the minus below. With clip (2, 2), w
        // = 4 and a 1920 x 1080 viewport, x becomes 0.5 and then 1440, y becomes -0.5 and then
        // 270.
        x = clip.x / clip.w;
        y = -clip.y / clip.w;
        depth = clip.z / clip.w;
    }
    out.x = (x * 0.5f + 0.5f) * static_cast<float>(width);
    out.y = (y * 0.5f + 0.5f) * static_cast<float>(height);
    out.z = depth;
    return inFront;
}

bool screenToWorld(Vector3& out, const Vector3& screenPoint, const Matrix4& view, const Matrix4& projection,
                   uint32_t width, uint32_t height)
{
    // An empty viewport sends every screen point to infinity.
    if (width == 0 || height == 0)
        return false;

    Matrix4 viewProjection;
    // multiply applies its first matrix first, so this is projection x view.
    Matrix4::multiply(viewProjection, view, projection);
    Matrix4 inverse;
    // The double-precision inverse is tried only after the float one refuses a small determinant.
    if (!Matrix4::inverse(inverse, viewProjection) && !Matrix4::inversePrecise(inverse, viewProjection))
        return false;

    const float x = 2.0f * screenPoint.x / static_cast<float>(width) - 1.0f;
    const float y = 1.0f - 2.0f * screenPoint.y / static_cast<float>(height);
    const Vector4 p = transform(inverse, x, y, screenPoint.z, 1.0f);
    if (p.w == 0.0f)
        return false;
    // The inverse yields the point only up to a common factor, which dividing by w removes.
    out.x = p.x / p.w;
    out.y = p.y / p.w;
    out.z = p.z / p.w;
    return true;
}

} // namespace Kiv::Math
