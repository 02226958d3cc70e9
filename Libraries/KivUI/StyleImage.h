#pragma once
// An image of a theme style: a texture reference and one named sub-image of
// its atlas. Styles and fonts draw it as quads through a vertex writer; it
// answers whether it can be drawn and which texture a batch binds. The
// picture of an image (ImageAsset) is the same kind of reference.
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Render/VertexWriter.h"

#include <cstdint>
#include <string>

namespace Kiv::Rasterizer {
struct Texture;
}

namespace Kiv::UI {

// A point or offset of two floats.
struct ImagePoint {
    float mX = 0.0f;
    float mY = 0.0f;
};

class StyleImage {
public:
    StyleImage() = default;
    // Gives the texture reference back.
    ~StyleImage();
    StyleImage(const StyleImage&) = delete;
    StyleImage& operator=(const StyleImage&) = delete;

    // Drops what is held, then requests the atlas and keeps the name to look
    // up once the atlas has arrived.
    void load(const char* atlasPath, const char* entryName);
    // Gives the texture back and forgets the entry.
    void reset();
    // Drops what is held, then shows the other's sub-image through a
    // reference of its own to the same atlas (requested by the atlas's path,
    // so each holder gives back only its own). Nothing when the other holds
    // no texture.
    void copyFrom(const StyleImage& other);

    // The texture is ready and the named sub-image exists in it.
    bool isLoaded() const;
    // The ready texture, else null.
    Kiv::Rasterizer::Texture* texture() const;
    // The sub-image's pixel size; 0 x 0 while not loaded.
    uint32_t pixelWidth() const;
    uint32_t pixelHeight() const;

    // One quad over (x, y, width, height) showing the whole sub-image, in
    // the colour (bytes r, g, b, a). Nothing while not loaded or without
    // room.
    void draw(Kiv::Composite::VertexWriter& writer, float x, float y, float width, float height, uint32_t rgba) const;
    // One quad over the rectangle moved by the edge offsets (first to the
    // top-left corner, second to the bottom-right), showing the part of the
    // sub-image between the texture-coordinate corners (fractions of the
    // sub-image, 0 at its top left).
    void drawCorners(Kiv::Composite::VertexWriter& writer, float x, float y, float width, float height, uint32_t rgba,
                     ImagePoint uvFirst, ImagePoint uvSecond, ImagePoint offsetFirst, ImagePoint offsetSecond) const;

    Kiv::Composite::TextureRef mTexture;
    uint32_t mEntryHash = 0;
    // The atlas path of the last load, for copies.
    std::string mAtlasPath;

private:
    // The sub-image once the texture is ready, looked up on first use and
    // kept while the reference holds the texture.
    const Kiv::Composite::AtlasEntry* entry() const;

    mutable const Kiv::Composite::AtlasEntry* mpEntry = nullptr;
};

// Colour bytes r, g, b, a packed with red lowest.
constexpr uint32_t packRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return (r & 0xFFu) | (g & 0xFFu) << 8 | (b & 0xFFu) << 16 | (a & 0xFFu) << 24;
}

} // namespace Kiv::UI
