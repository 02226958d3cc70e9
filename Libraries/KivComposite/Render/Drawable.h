#pragma once
// The interface of drawable nodes, as the quad renderer sees them: the
// node's quads, textures, shader, blend mode and shader parameters. A
// drawable carries an item record whose head is the rasterizer's geometry
// item ({draw flags 0x1C00000, the quad renderer}); render tasks list the
// items and hand them to the renderer, which finds the drawable through
// the record. Consecutive items with the same shader, blend mode, textures
// and parameters are drawn with one draw.
#include "KivComposite/Render/VertexWriter.h"
#include "KivRasterizer/Frame/GeometryEngine.h"

#include <cstdint>

namespace Kiv::Rasterizer {
struct Program;
struct Texture;
}

namespace Kiv::Composite {

enum BlendMode : uint8_t {
    BLEND_MODE_NONE = 0,
    BLEND_MODE_PREMULT = 1,
    BLEND_MODE_ADDITIVE = 2,
    BLEND_MODE_SCREEN = 3,
    // The brightness node's two states.
    BLEND_MODE_BRIGHTEN = 4,
    BLEND_MODE_DARKEN = 5,
};
constexpr uint32_t kBlendModeCount = 6;

// The header value of every composite item record; the renderer does not
// read it.
constexpr uint32_t kDrawableItemFlags = 0x1C00000u;
// Room the renderer offers getTextures and getShaderParams.
constexpr uint32_t kMaxDrawableTextures = 8;
constexpr uint32_t kMaxDrawableParams = 32;
// The built-in shader drawables use unless they choose another.
constexpr uint32_t kDefaultCompositeShader = 6;

// Draw kinds.
constexpr uint8_t kDrawKindControl = 1;
constexpr uint8_t kDrawKindGlare = 2;

class Drawable;

struct DrawableItem {
    Kiv::Rasterizer::GeometryItem mHead;
    Drawable* mpDrawable;
};

class Drawable {
public:
    // The item names the tree's quad renderer (none before it exists).
    Drawable();
    virtual ~Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Appends whole quads; a quad that does not fit is dropped.
    virtual void emitVertices(VertexWriter& writer) = 0;
    // Fills at most kMaxDrawableTextures handles; answers their count.
    virtual uint32_t getTextures(Kiv::Rasterizer::Texture** out) = 0;
    // The built-in default shader unless overridden.
    virtual const Kiv::Rasterizer::Program* getShader();
    virtual BlendMode getBlendMode() { return BLEND_MODE_PREMULT; }
    // What kind of drawing this is; batches never mix kinds. Controls and
    // the plain nodes answer kDrawKindControl.
    virtual uint8_t getDrawKind() { return kDrawKindControl; }
    // Fills at most kMaxDrawableParams floats; answers their count.
    virtual uint32_t getShaderParams(float* out)
    {
        (void)out;
        return 0;
    }

    Kiv::Rasterizer::GeometryItem* getItem() { return &mItem.mHead; }
    // The drawable of an item record made by a drawable.
    static Drawable* fromItem(Kiv::Rasterizer::GeometryItem* item)
    {
        return item ? reinterpret_cast<DrawableItem*>(item)->mpDrawable : nullptr;
    }

private:
    DrawableItem mItem;
};

} // namespace Kiv::Composite
