#pragma once
// The node that shows one atlas sub-image of a texture as a tinted quad,
// with optional saturation, mirroring and aspect-keeping layout. Its
// explicit width and height start at -1: the entry's own size.
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/Tintable.h"

#include <cstdint>

namespace Kiv::Composite {

// The built-in shaders drawables choose by number.
enum DefaultShader : uint32_t {
    SHADER_TINT = 0,
    SHADER_TEXTURE = 1,
    SHADER_TEXTURE_BLEND_TO_TINT = 5,
    SHADER_TEXTURE_TINT = 6,
    SHADER_TEXTURE_SCREEN = 7,
    SHADER_TEXTURE_OVERLAY = 8,
    SHADER_TEXTURE_SAT = 9,
};

class ImageNode : public LayoutNode, public Drawable, public Tintable {
public:
    // The options word: saturation in bits 0-7, the shader in bits 8-12,
    // keep aspect in bit 13.
    static constexpr uint16_t kSaturationMask = 0x00FF;
    static constexpr uint32_t kShaderShift = 8;
    static constexpr uint16_t kShaderMask = 0x1F00;
    static constexpr uint16_t kKeepAspect = 1u << 13;
    // Size policy FIXED on both axes, expanding on both.
    static constexpr uint16_t kLayoutFlags = 0x1800;

    ImageNode();
    // Releases the texture.
    ~ImageNode() override;

    // Clears the texture held, loads the path and looks the entry up.
    void setImage(const char* path, const char* entryName);
    // The entry's id, 0 without one.
    uint32_t getImageId() const { return mpAtlasEntry ? mpAtlasEntry->mNameHash : 0; }
    const AtlasEntry* getEntry() const { return mpAtlasEntry; }

    void setSaturation(uint8_t saturation) { mOptions = uint16_t((mOptions & ~kSaturationMask) | saturation); }
    void setShaderNumber(uint32_t shader)
    {
        mOptions = uint16_t((mOptions & ~kShaderMask) | ((shader << kShaderShift) & kShaderMask));
    }
    void setKeepAspect(bool on) { mOptions = on ? uint16_t(mOptions | kKeepAspect) : uint16_t(mOptions & ~kKeepAspect); }
    bool keepsAspect() const { return (mOptions & kKeepAspect) != 0; }
    uint32_t shaderNumber() const { return (mOptions & kShaderMask) >> kShaderShift; }

    Kiv::Math::Vector2 getSize() const override;
    Kiv::Math::Vector2 getScaledSize() const override;
    void onSizeChanged(float width, float height) override;
    int32_t setWidthKeepAspect(int32_t width) override;
    int32_t heightForWidth(int32_t width) override;
    int32_t setHeightKeepAspect(int32_t height) override;
    int32_t widthForHeight(int32_t height) override;
    LayoutSize sizeHint() const override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                           const RenderView& view) override;

    void setColor(uint32_t rgba) override { mColor = rgba; }
    uint32_t* getColor() override { return &mColor; }

    void emitVertices(VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    // The saturation shader's one parameter, saturation / 255.
    uint32_t getShaderParams(float* out) override;

    TextureRef mTexture;
    const AtlasEntry* mpAtlasEntry = nullptr;
    uint32_t mColor = 0xFFFFFFFFu;
    uint16_t mOptions = 255 | uint16_t(SHADER_TEXTURE_TINT << kShaderShift);

protected:
    // The drawn size: per axis the explicit size when not negative, else
    // the entry's (0 without entry).
    Kiv::Math::Vector2 drawnSize() const;
    // entry width / entry height with keep aspect and an entry, else 0.
    float aspect() const;
    // The entry's texture coordinates, mirrored as flagged; false without
    // an entry or a ready texture of some size.
    bool textureCoordinates(float& u0, float& v0, float& u1, float& v1) const;
};

// An image node turned by an angle about a pivot given in fractions of its
// drawn size.
class RotatedImageNode : public ImageNode {
public:
    void setRotation(float radians);
    float getRotation() const { return mAngle; }
    void emitVertices(VertexWriter& writer) override;

    Kiv::Math::Vector2 mPivot{0.5f, 0.5f};
    float mMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float mAngle = 0.0f;
};

} // namespace Kiv::Composite
