#include "KivUI/Controls/Image.h"

#include "KivComposite/Render/DrawableRecording.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

Image::Styles& Image::styles()
{
    static Styles sStyles;
    return sStyles;
}

void Image::setImage(const char* path, const char* name)
{
    mImagePath = path ? path : "";
    mImageName = name ? name : "";
    mAsset.load(mImagePath.c_str(), mImageName.c_str());
    invalidateLayout(false);
}

void Image::selectStyleImage(uint32_t index)
{
    const ImageStyle* style = imageStyle();
    if (!style || index >= ImageStyle::kSourceCount)
        return;
    const ImageSource& font = style->mSources[index];
    setImage(font.mPath.c_str(), font.mName.c_str());
}

Kiv::Composite::LayoutSize Image::sizeHint() const
{
    if (!mAsset.isLoaded())
        return Control::sizeHint();
    return {mAsset.pixelWidth(), mAsset.pixelHeight()};
}

void Image::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                              const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

void Image::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    Kiv::Math::Vector2 min, max;
    getPixelRect(min, max);
    const float alpha = std::clamp(getWorldTransform().mAlpha, 0.0f, 1.0f);
    mAsset.draw(writer, min.x, min.y, max.x - min.x, max.y - min.y,
               packRgba(255, 255, 255, uint32_t(std::floor(alpha * 255.999f))));
}

uint32_t Image::getTextures(Kiv::Rasterizer::Texture** out)
{
    Kiv::Rasterizer::Texture* texture = mAsset.texture();
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

} // namespace Kiv::UI
