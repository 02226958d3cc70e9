#pragma once
// The picture that styles and images hold: an atlas texture reference and up
// to 17 named regions of it, with the draw kind that places them (plain,
// three-, nine- or seventeen-sliced, tiled centre), a colour, a resize mode
// and a minimum size. The regions are looked up once the atlas has arrived;
// an asset whose atlas lacks one of its regions has no content and draws
// nothing.
#include "KivUI/SkinDrawing.h"
#include "KivUI/StyleImage.h"

#include <cstdint>

namespace Kiv::UI {

class ImageAsset : public StyleImage {
public:
    enum Mode : uint32_t {
        kQuad = 0,
        kSlice3H = 1,
        kSlice3V = 2,
        kSlice9 = 3,
        kSlice9StretchSides = 4,
        kTile9 = 5,
        kSlice17 = 6,
        kExternal = 7,
        kNone = 8,
    };

    ImageAsset() = default;
    // Gives an external texture back through the release hook.
    ~ImageAsset();
    ImageAsset(const ImageAsset&) = delete;
    ImageAsset& operator=(const ImageAsset&) = delete;

    // Kind QUAD from one region.
    void loadQuad(const char* atlasPath, const char* regionName);
    // Kind EXTERNAL over a texture made elsewhere (the old picture reset
    // first); the asset hands it to Composite::releaseExternalImage when it
    // is reset or goes. Null leaves kind none.
    void setExternalTexture(Kiv::Rasterizer::Texture* texture);
    // The regions named base0, base1, ...: three for the three-slice kinds,
    // nine for the nine-slice kinds, seventeen for kind QUAD_SLICE17.
    void loadSliced(const char* atlasPath, const char* baseName, Mode mode);
    // Gives the texture back (an external one through the release hook),
    // forgets the regions; kind none.
    void reset();
    // The other's picture, colour, resize mode and minimum size, holding a
    // texture reference of its own (StyleImage::copyFrom). An external
    // texture belongs to its one holder, so its copy has no picture.
    void copyFrom(const ImageAsset& other);

    // An external texture of kind EXTERNAL, or the atlas ready and holding
    // every region of the kind.
    bool hasContent() const;
    // The external texture for kind EXTERNAL, else the atlas's.
    Kiv::Rasterizer::Texture* texture() const;
    // The regions and the atlas size, for the skin drawing; false without
    // content.
    bool regions(SkinRegions& out) const;
    // The kind once the asset has content, else none.
    Mode mode() const { return hasContent() ? mMode : kNone; }
    // From the regions by kind (the external texture's size for kind
    // EXTERNAL); 0 x 0 without content.
    uint32_t naturalWidth() const;
    uint32_t naturalHeight() const;

    Kiv::Rasterizer::Texture* mpExternal = nullptr;
    Mode mMode = kNone;
    uint32_t mColor = 0xffffffffu;
    uint8_t mResizeMode = 0;
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    uint32_t mRegionHashes[SkinRegions::kMaxRegions] = {};
    uint32_t mRegionCount = 0;

private:
    void releaseExternal();
};

// A nine-slice picture of the regions base0 to base8 whose centre is tiled.
void loadTiledNineSlice(ImageAsset& asset, const char* atlasPath, const char* baseName);

// Draws the asset over the placement by its kind (crops, flips and rotation
// apply to the plain and the external kinds only). An asset without content
// draws nothing.
void drawImageAsset(Kiv::Composite::VertexWriter& writer, const ImageAsset& asset, const SkinPlacement& place);

} // namespace Kiv::UI
