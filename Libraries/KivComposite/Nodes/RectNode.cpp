/*
 * Draws the node's pixel rectangle as two triangles in a single colour. recordRenderTasks hands
 * the node to recordDrawable, and the Drawable methods supply the vertices, the shader, its
 * parameters and an empty texture list. Both the vertices and the parameters take their alpha from
 * vertexAlpha, so the two agree.
 */
#include "KivComposite/Nodes/RectNode.h"

#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivRasterizer/Backend/Backend.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

namespace {

void putVertex(CompositeVertex& vertex, float x, float y, uint32_t rgb, uint8_t alpha, float u, float v)
{
    vertex.mX = x;
    vertex.mY = y;
    vertex.mZ = 0.0f;
    // Red is the lowest byte. The top byte is left out, because the alpha arrives already combined
    // with the world alpha.
    vertex.mRed = uint8_t(rgb);
    vertex.mGreen = uint8_t(rgb >> 8);
    vertex.mBlue = uint8_t(rgb >> 16);
    vertex.mAlpha = alpha;
    vertex.mU = u;
    vertex.mV = v;
}

} // namespace

uint8_t RectNode::vertexAlpha()
{
    const float worldAlpha = getWorldTransform().mAlpha;
    // Clamped before the cast, because converting a float beyond the range of uint8_t is
    // undefined. World alpha 0.5 with colour alpha 128 gives 64.
    return uint8_t(std::clamp(std::round(worldAlpha * float(mColor >> 24)), 0.0f, 255.0f));
}

void RectNode::emitVertices(VertexWriter& writer)
{
    const uint32_t colorAlpha = mColor >> 24;
    // More than five vertices of room: one whole rectangle.
    if (colorAlpha == 0 || !writer.mpNext || writer.mCapacity < writer.mWritten + kQuadVertices)
        return;
    Kiv::Math::Vector2 topLeft;
    Kiv::Math::Vector2 bottomRight;
    getPixelRect(topLeft, bottomRight);
    const uint8_t alpha = vertexAlpha();
    const float x0 = topLeft.x;
    const float y0 = topLeft.y;
    const float x1 = bottomRight.x;
    const float y1 = bottomRight.y;
    CompositeVertex* out = writer.mpNext;
    // Two triangles; v runs from 1 at the top to 0 at the bottom.
    putVertex(out[0], x0, y0, mColor, alpha, 0.0f, 1.0f);
    // The bottom-left and top-right corners are shared, so they appear twice; both triangles wind
    // the same way.
    putVertex(out[1], x0, y1, mColor, alpha, 0.0f, 0.0f);
    putVertex(out[2], x1, y0, mColor, alpha, 1.0f, 1.0f);
    putVertex(out[3], x0, y1, mColor, alpha, 0.0f, 0.0f);
    putVertex(out[4], x1, y1, mColor, alpha, 1.0f, 0.0f);
    putVertex(out[5], x1, y0, mColor, alpha, 1.0f, 1.0f);
    writer.mpNext += kQuadVertices;
    writer.mWritten += kQuadVertices;
}

uint32_t RectNode::getTextures(Kiv::Rasterizer::Texture** out)
{
    (void)out;
    return 0;
}

const Kiv::Rasterizer::Program* RectNode::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(SHADER_TINT);
}

uint32_t RectNode::getShaderParams(float* out)
{
    if (!out)
        return 0;
    // With mColor 0x800000FF and world alpha 0.5 the alpha byte is 64, so red and alpha become 64
    // / 255, about 0.251, and green and blue 0.
    const float alpha = float(vertexAlpha()) / 255.0f;
    out[0] = float(mColor & 0xFFu) / 255.0f * alpha;
    out[1] = float((mColor >> 8) & 0xFFu) / 255.0f * alpha;
    out[2] = float((mColor >> 16) & 0xFFu) / 255.0f * alpha;
    out[3] = alpha;
    return 4;
}

void RectNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view)
{
    recordDrawable(this, this, frame, items, view);
}

} // namespace Kiv::Composite
