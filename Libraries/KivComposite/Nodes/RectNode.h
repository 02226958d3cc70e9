#pragma once
// A solid coloured rectangle: the node's pixel rectangle drawn with the tint
// shader in one colour, held as the bytes red, green, blue, alpha. A colour
// whose alpha is 0 draws nothing.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/Tintable.h"

#include <cstdint>

namespace Kiv::Composite {

class RectNode : public LayoutNode, public Drawable, public Tintable {
public:
    RectNode() = default;

    void setColor(uint32_t rgba) override { mColor = rgba; }
    uint32_t* getColor() override { return &mColor; }

    // Six vertices over the pixel rectangle, alpha = world alpha x colour
    // alpha; nothing when that alpha is 0 or the writer lacks room.
    void emitVertices(VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    // The tint shader.
    const Kiv::Rasterizer::Program* getShader() override;
    // The tint shader paints its first constant: the vertex colour,
    // premultiplied by the vertex alpha, as four floats.
    uint32_t getShaderParams(float* out) override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                           const RenderView& view) override;

    uint32_t mColor = 0xFFFFFFFFu;

protected:
    // World alpha x colour alpha, rounded, 0..255.
    uint8_t vertexAlpha();
};

} // namespace Kiv::Composite
