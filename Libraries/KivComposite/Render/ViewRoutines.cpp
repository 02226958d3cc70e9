/*
 * Fills and copies views in storage the caller provides. setScreenView builds a full-size view
 * from two lengths and takes its projection from setOrthographicProjection, while the two copyView
 * variants copy everything first and then override rectangles.
 */
#include "KivComposite/Render/ViewRoutines.h"

#include <cstring>

namespace Kiv::Composite {

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

void setOrthographicProjection(float* matrix, uint32_t width, uint32_t height)
{
    const float w = width == 0 ? 1.0f : float(width);
    const float h = height == 0 ? 1.0f : float(height);
    std::memcpy(matrix, kIdentity, sizeof kIdentity);
    // Row-major, points multiply from the left: the translation is the last
    // row.
    matrix[0] = 2.0f / w;
    // The negative scale turns y over, so rows counted downwards land in clip space that points
    // up. For 640 x 480, pixel (640, 480) gives x = 640 * 2/640 - 1 = 1 and y = -480 * 2/480 + 1 =
    // -1.
    matrix[5] = -2.0f / h;
    matrix[10] = -0.01f;
    matrix[12] = -1.0f;
    matrix[13] = 1.0f;
    matrix[14] = 0.0f;
}

void setScreenView(RenderView& view, uint32_t width, uint32_t height)
{
    // The camera's frustum and callback fields are not set here and keep what they held.
    view.mTarget.setViewportAndScissor(0, 0, uint16_t(width), uint16_t(height));
    std::memcpy(view.mCamera.mView, kIdentity, sizeof kIdentity);
    std::memcpy(view.mCamera.mInverseView, kIdentity, sizeof kIdentity);
    setOrthographicProjection(view.mCamera.mProjection, width, height);
}

void copyView(RenderView& view, const RenderView& from)
{
    // memcpy must not be given overlapping ranges, so a view copied onto itself leaves early.
    if (&view == &from)
        return;
    view.mTarget.mpTarget = from.mTarget.mpTarget;
    std::memcpy(view.mTarget.mStateWords, from.mTarget.mStateWords, sizeof view.mTarget.mStateWords);
    std::memcpy(view.mTarget.mViewport, from.mTarget.mViewport, sizeof view.mTarget.mViewport);
    std::memcpy(view.mTarget.mScissor, from.mTarget.mScissor, sizeof view.mTarget.mScissor);
    std::memcpy(view.mCamera.mView, from.mCamera.mView, sizeof view.mCamera.mView);
    std::memcpy(view.mCamera.mInverseView, from.mCamera.mInverseView, sizeof view.mCamera.mInverseView);
    std::memcpy(view.mCamera.mProjection, from.mCamera.mProjection, sizeof view.mCamera.mProjection);
    // The frustum and callback data are shared with the source, not duplicated.
    view.mCamera.mpFrustum = from.mCamera.mpFrustum;
    view.mCamera.mpCallback = from.mCamera.mpCallback;
    view.mCamera.mpCallbackData = from.mCamera.mpCallbackData;
    view.mCamera.mCallbackDataSize = from.mCamera.mCallbackDataSize;
}

void copyViewWithScissor(RenderView& view, const RenderView& from, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height)
{
    copyView(view, from);
    // Must follow the copy, which would overwrite the scissor with the source's.
    view.mTarget.setScissor(x, y, width, height);
}

void copyViewWithViewport(RenderView& view, const RenderView& from, const uint16_t* viewport,
                          const uint16_t* scissor)
{
    copyView(view, from);
    // This sets the scissor too, so a null scissor leaves it equal to the new viewport, not to the
    // source's.
    if (viewport)
        view.mTarget.setViewportAndScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor)
        view.mTarget.setScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}

} // namespace Kiv::Composite
