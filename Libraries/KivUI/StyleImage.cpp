/*
 * Keeps a reference to an atlas texture and draws one named region of it as quads. Loading
 * requests the texture and stores the hash of the region's name; the region itself is looked up by
 * a later query, once the texture is ready, and cached until the next reset. Sizes and drawing
 * depend on isLoaded, so before that point they give 0 or write nothing.
 */
#include "KivUI/StyleImage.h"

#include "KivComposite/Render/EmitQuad.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"

namespace Kiv::UI {

StyleImage::~StyleImage() { mTexture.release(); }

void StyleImage::load(const char* atlasPath, const char* entryName)
{
    reset();
    mEntryHash = Kiv::Rasterizer::ResourceManager::regionNameHash(entryName ? entryName : "");
    mAtlasPath = atlasPath ? atlasPath : "";
    mTexture.load(atlasPath);
}

void StyleImage::reset()
{
    mTexture.clear();
    mTexture.reset();
    mEntryHash = 0;
    mAtlasPath.clear();
    mpEntry = nullptr;
}

void StyleImage::copyFrom(const StyleImage& other)
{
    // A self copy would otherwise clear the path and hash before they are read.
    if (&other == this)
        return;
    reset();
    if (!other.mTexture.mpEntry || other.mAtlasPath.empty())
        return;
    mTexture.mFlags = other.mTexture.mFlags;
    mEntryHash = other.mEntryHash;
    mAtlasPath = other.mAtlasPath;
    mTexture.load(mAtlasPath.c_str());
}

const Kiv::Composite::AtlasEntry* StyleImage::entry() const
{
    if (!mTexture.readyTexture())
        return nullptr;
    // A lookup that finds nothing leaves mpEntry null, so the next call searches again.
    if (!mpEntry)
        mpEntry = mTexture.findEntryById(mEntryHash);
    return mpEntry;
}

bool StyleImage::isLoaded() const
{
    const Kiv::Rasterizer::Texture* ready = mTexture.readyTexture();
    // The size test also protects drawCorners, which divides by both dimensions.
    return ready && ready->mWidth != 0 && ready->mHeight != 0 && entry() != nullptr;
}

Kiv::Rasterizer::Texture* StyleImage::texture() const { return mTexture.readyTexture(); }

uint32_t StyleImage::pixelWidth() const
{
    const Kiv::Composite::AtlasEntry* found = isLoaded() ? entry() : nullptr;
    return found ? found->width() : 0;
}

uint32_t StyleImage::pixelHeight() const
{
    const Kiv::Composite::AtlasEntry* found = isLoaded() ? entry() : nullptr;
    return found ? found->height() : 0;
}

void StyleImage::draw(Kiv::Composite::VertexWriter& writer, float x, float y, float width, float height,
                      uint32_t rgba) const
{
    drawCorners(writer, x, y, width, height, rgba, {0.0f, 0.0f}, {1.0f, 1.0f}, {}, {});
}

void StyleImage::drawCorners(Kiv::Composite::VertexWriter& writer, float x, float y, float width, float height,
                             uint32_t rgba, ImagePoint uvFirst, ImagePoint uvSecond, ImagePoint offsetFirst,
                             ImagePoint offsetSecond) const
{
    if (!writer.hasRoomForQuad() || !isLoaded())
        return;
    const Kiv::Composite::AtlasEntry* found = entry();
    const Kiv::Rasterizer::Texture* ready = mTexture.readyTexture();
    const float textureWidth = float(ready->mWidth);
    const float textureHeight = float(ready->mHeight);
    const float left = float(found->x());
    const float top = float(found->y());
    const float u0 = (left + uvFirst.mX * float(found->width())) / textureWidth;
    const float u1 = (left + uvSecond.mX * float(found->width())) / textureWidth;
    // The atlas's first row is at v = 1.
    const float v0 = 1.0f - (top + uvFirst.mY * float(found->height())) / textureHeight;
    // In a texture 256 high, a region at y 64 and 32 high gives v0 = 1 - 64/256 = 0.75 and v1 = 1
    // - 96/256 = 0.625.
    const float v1 = 1.0f - (top + uvSecond.mY * float(found->height())) / textureHeight;
    // Each offset moves its own corner, so the quad can change size: x 10 and width 50 with x
    // offsets 2 and 3 span 12 to 63.
    Kiv::Composite::emitQuad(writer, rgba, false, x + offsetFirst.mX, y + offsetFirst.mY,
                             x + width + offsetSecond.mX, y + height + offsetSecond.mY, 0.0f, u0, v0, u1, v1);
}

} // namespace Kiv::UI
