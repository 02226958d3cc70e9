#pragma once
// A drawable layout node for composite tests: one quad over its pixel
// rectangle in its colour (bytes r, g, b, a), with the texture, shader,
// blend mode and shader parameters the test sets; it records itself
// through the shared drawable recording. Header only.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Render/Tintable.h"

#include <algorithm>
#include <cstdint>

namespace Kiv::Testing {

class QuadDrawable : public Kiv::Composite::LayoutNode,
                     public Kiv::Composite::Drawable,
                     public Kiv::Composite::Tintable {
public:
    QuadDrawable(float x, float y, float width, float height, uint32_t rgba = 0xFFFFFFFFu)
    {
        mPosition = {x, y};
        mWidth = width;
        mHeight = height;
        mColor = rgba;
    }

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override
    {
        Kiv::Composite::recordDrawable(this, this, frame, items, view);
    }

    void emitVertices(Kiv::Composite::VertexWriter& writer) override
    {
        Kiv::Math::Vector2 min, max;
        getPixelRect(min, max);
        for (uint32_t quad = 0; quad < mQuads; ++quad)
            Kiv::Composite::emitQuad(writer, mColor, false, min.x, min.y, max.x, max.y, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    }
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override
    {
        const uint32_t count = std::min(mTextureCount, Kiv::Composite::kMaxDrawableTextures);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = mpTexture;
        return mTextureCount;
    }
    const Kiv::Rasterizer::Program* getShader() override
    {
        return mbOwnShader ? mpShader : Kiv::Composite::Drawable::getShader();
    }
    Kiv::Composite::BlendMode getBlendMode() override { return mBlend; }
    uint8_t getDrawKind() override { return mDrawKind; }
    uint32_t getShaderParams(float* out) override
    {
        const uint32_t count = std::min(mParamCount, Kiv::Composite::kMaxDrawableParams);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = mParamBase + float(i);
        return mParamCount;
    }

    void setColor(uint32_t rgba) override { mColor = rgba; }
    uint32_t* getColor() override { return &mColor; }

    uint32_t mColor = 0xFFFFFFFFu;
    // Quads written per item.
    uint32_t mQuads = 1;
    Kiv::Rasterizer::Texture* mpTexture = nullptr;
    // May claim more than the renderer offers room for: it is clamped.
    uint32_t mTextureCount = 0;
    bool mbOwnShader = false;
    const Kiv::Rasterizer::Program* mpShader = nullptr;
    Kiv::Composite::BlendMode mBlend = Kiv::Composite::BLEND_MODE_PREMULT;
    uint8_t mDrawKind = Kiv::Composite::kDrawKindControl;
    uint32_t mParamCount = 0;
    float mParamBase = 0.0f;
};

} // namespace Kiv::Testing
