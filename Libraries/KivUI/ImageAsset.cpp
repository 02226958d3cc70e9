/*
 * Holds a picture as named atlas regions or as one external texture, and measures and draws it by
 * its mode. Loading stores only region name hashes beside the atlas reference; regions() turns
 * them into atlas entries on each call. The content test, the natural sizes and the drawing all go
 * through it, so an atlas picture measures 0 and draws nothing until its texture is ready. An
 * external texture skips the regions, and each path that replaces the picture gives it back first.
 */
#include "KivUI/ImageAsset.h"

#include "KivComposite/Image/ExternalImage.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include <cstdio>

namespace Kiv::UI {

namespace {

// Gives 0 for the external and empty modes, which have no atlas regions, so loadSliced can refuse
// them by the count alone.
uint32_t regionCountOf(ImageAsset::Mode mode)
{
    switch (mode) {
    case ImageAsset::kQuad:
        return 1;
    case ImageAsset::kSlice3H:
    case ImageAsset::kSlice3V:
        return 3;
    case ImageAsset::kSlice9:
    case ImageAsset::kSlice9StretchSides:
    case ImageAsset::kTile9:
        return 9;
    case ImageAsset::kSlice17:
        return SkinRegions::kMaxRegions;
    default:
        return 0;
    }
}

} // namespace

ImageAsset::~ImageAsset() { releaseExternal(); }

void ImageAsset::releaseExternal()
{
    // The member is cleared before the hook runs, so the asset no longer points at a texture that
    // is being given back.
    Kiv::Rasterizer::Texture* external = mpExternal;
    mpExternal = nullptr;
    Kiv::Composite::releaseExternalImage(external);
}

void ImageAsset::setExternalTexture(Kiv::Rasterizer::Texture* texture)
{
    reset();
    if (!texture)
        return;
    mpExternal = texture;
    mMode = kExternal;
}

Kiv::Rasterizer::Texture* ImageAsset::texture() const
{
    return mMode == kExternal ? mpExternal : StyleImage::texture();
}

void ImageAsset::loadQuad(const char* atlasPath, const char* regionName)
{
    releaseExternal();
    StyleImage::load(atlasPath, regionName);
    mMode = kQuad;
    mRegionCount = 1;
    mRegionHashes[0] = mEntryHash;
}

void ImageAsset::loadSliced(const char* atlasPath, const char* baseName, Mode mode)
{
    const uint32_t count = regionCountOf(mode);
    // The plain mode counts 1 and is refused here too; a refused mode drops the old picture
    // instead of keeping it.
    if (count < 3) {
        reset();
        return;
    }
    releaseExternal();
    char name[128];
    // The base class loads the atlas through a single region name, so region 0 stands in for the
    // set. With the base name "btn" and kSlice9 the loop then hashes "btn0" to "btn8".
    std::snprintf(name, sizeof name, "%s%d", baseName ? baseName : "", 0);
    StyleImage::load(atlasPath, name);
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s%d", baseName ? baseName : "", int(i));
        mRegionHashes[i] = Kiv::Rasterizer::ResourceManager::regionNameHash(name);
    }
    mMode = mode;
    mRegionCount = count;
}

void ImageAsset::reset()
{
    releaseExternal();
    StyleImage::reset();
    mMode = kNone;
    mRegionCount = 0;
}

void ImageAsset::copyFrom(const ImageAsset& other)
{
    if (&other == this)
        return;
    reset();
    // Colour, resize mode and minimum size are copied before the early return, so they carry over
    // even from a source without a picture.
    mColor = other.mColor;
    mResizeMode = other.mResizeMode;
    mMinWidth = other.mMinWidth;
    mMinHeight = other.mMinHeight;
    if (other.mMode == kExternal || other.mMode == kNone)
        return;
    StyleImage::copyFrom(other);
    // Without an atlas entry the copy keeps the mode none that reset() gave it.
    if (!mTexture.mpEntry)
        return;
    mMode = other.mMode;
    mRegionCount = other.mRegionCount;
    for (uint32_t i = 0; i < mRegionCount; ++i)
        mRegionHashes[i] = other.mRegionHashes[i];
}

bool ImageAsset::regions(SkinRegions& out) const
{
    if (mMode == kNone || mRegionCount == 0)
        return false;
    const Kiv::Rasterizer::Texture* ready = mTexture.readyTexture();
    if (!ready || ready->mWidth == 0 || ready->mHeight == 0)
        return false;
    out = SkinRegions{};
    for (uint32_t i = 0; i < mRegionCount; ++i) {
        // One missing region fails the whole picture. The array may be partly filled by then, so
        // the output counts only when the result is true.
        out.mpRegions[i] = mTexture.findEntryById(mRegionHashes[i]);
        if (!out.mpRegions[i])
            return false;
    }
    out.mTextureWidth = ready->mWidth;
    out.mTextureHeight = ready->mHeight;
    return true;
}

bool ImageAsset::hasContent() const
{
    // An external picture has a region count of 0, so regions() would report it as empty.
    if (mMode == kExternal)
        return mpExternal != nullptr;
    SkinRegions found;
    return regions(found);
}

uint32_t ImageAsset::naturalWidth() const
{
    if (mMode == kExternal)
        return mpExternal ? mpExternal->mWidth : 0;
    SkinRegions r;
    if (!regions(r))
        return 0;
    const auto width = [&](uint32_t i) { return uint32_t(r.mpRegions[i]->width()); };
    switch (mMode) {
    case kQuad:
        return width(0);
    case kSlice3H:
    case kSlice3V:
    case kSlice9:
    case kSlice9StretchSides:
    case kTile9:
        // Regions 0 to 2 are the top row of a nine-slice: widths of 10, 20 and 10 give 40.
        return width(0) + width(1) + width(2);
    case kSlice17:
        return width(0) + width(1) + width(2) + width(3) + width(4);
    default:
        return 0;
    }
}

uint32_t ImageAsset::naturalHeight() const
{
    if (mMode == kExternal)
        return mpExternal ? mpExternal->mHeight : 0;
    SkinRegions r;
    if (!regions(r))
        return 0;
    const auto height = [&](uint32_t i) { return uint32_t(r.mpRegions[i]->height()); };
    switch (mMode) {
    case kQuad:
    case kSlice3H:
    case kSlice3V:
        return height(0);
    case kSlice9:
    case kSlice9StretchSides:
    case kTile9:
        // Regions 0, 3 and 6 each begin a row of the three by three grid: heights of 8, 16 and 8
        // give 32.
        return height(0) + height(3) + height(6);
    case kSlice17:
        return height(0) + height(5) + height(7) + height(9) + height(11);
    default:
        return 0;
    }
}

void loadTiledNineSlice(ImageAsset& asset, const char* atlasPath, const char* baseName)
{
    asset.loadSliced(atlasPath, baseName, ImageAsset::kSlice9);
    // Both modes use nine regions, so changing the mode after the load leaves the hashes and the
    // count valid and alters only how the picture is drawn.
    asset.mMode = ImageAsset::kTile9;
}

void drawImageAsset(Kiv::Composite::VertexWriter& writer, const ImageAsset& asset, const SkinPlacement& place)
{
    if (asset.mMode == ImageAsset::kExternal) {
        if (asset.mpExternal)
            drawTextureQuad(writer, place);
        return;
    }
    SkinRegions regions;
    if (!asset.regions(regions))
        return;
    switch (asset.mMode) {
    case ImageAsset::kQuad:
        drawAssetQuad(writer, regions, place);
        break;
    case ImageAsset::kSlice3H:
    case ImageAsset::kSlice3V:
        drawAssetThreeSlice(writer, regions, place, asset.mMode == ImageAsset::kSlice3H);
        break;
    case ImageAsset::kSlice9:
    case ImageAsset::kSlice9StretchSides:
    case ImageAsset::kTile9:
        // Three modes share this routine, which gets the mode to tell them apart.
        drawAssetNineSlice(writer, regions, place, asset.mMode);
        break;
    case ImageAsset::kSlice17:
        drawAssetSeventeenSlice(writer, regions, place);
        break;
    default:
        break;
    }
}

} // namespace Kiv::UI
