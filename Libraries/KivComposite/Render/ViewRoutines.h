#pragma once
// The view of a composite pass: where it draws (render target, viewport and
// scissor, origin at the bottom left of the target) and its camera (an
// orthographic projection that puts pixel (0, 0) at the top-left corner,
// the identity view). Render tasks keep copies of both.
#include "KivRasterizer/Frame/RenderTask.h"

#include <cstdint>

namespace Kiv::Composite {

struct RenderView {
    Kiv::Rasterizer::PassTarget mTarget;
    Kiv::Rasterizer::RenderCamera mCamera;
};

// Viewport and scissor (0, 0, width, height), the identity view and the
// orthographic projection for that size.
void setScreenView(RenderView& view, uint32_t width, uint32_t height);
// The projection alone: x scale 2 / width, y scale -2 / height, z scale
// -0.01, translation (-1, +1, 0); a side of 0 counts as 1.
void setOrthographicProjection(float* matrix, uint32_t width, uint32_t height);
void copyView(RenderView& view, const RenderView& from);
// The copy with another scissor.
void copyViewWithScissor(RenderView& view, const RenderView& from, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height);
// The copy with another viewport, then the scissor; rectangles are x, y,
// width, height.
void copyViewWithViewport(RenderView& view, const RenderView& from, const uint16_t* viewport,
                          const uint16_t* scissor);

} // namespace Kiv::Composite
