#include "KivUI/Controls/Label.h"

#include "KivComposite/Render/DrawableRecording.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

Label::Styles& Label::styles()
{
    static Styles sStyles;
    return sStyles;
}

void Label::setFont(const char* path, const char* name)
{
    mFontPath = path ? path : "";
    mFontName = name ? name : "";
    mFont.load(mFontPath.c_str(), mFontName.c_str());
    invalidateLayout(false);
}

void Label::selectStyleFont(uint32_t index)
{
    const LabelStyle* style = labelStyle();
    if (!style || index >= LabelStyle::kFontCount)
        return;
    const LabelFont& font = style->mFonts[index];
    setFont(font.mPath.c_str(), font.mName.c_str());
}

Kiv::Composite::LayoutSize Label::sizeHint() const
{
    if (!mFont.isLoaded())
        return Control::sizeHint();
    return {mFont.pixelWidth(), mFont.pixelHeight()};
}

void Label::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                              const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

void Label::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    Kiv::Math::Vector2 min, max;
    getPixelRect(min, max);
    const float alpha = std::clamp(getWorldTransform().mAlpha, 0.0f, 1.0f);
    mFont.draw(writer, min.x, min.y, max.x - min.x, max.y - min.y,
               packRgba(255, 255, 255, uint32_t(std::floor(alpha * 255.999f))));
}

uint32_t Label::getTextures(Kiv::Rasterizer::Texture** out)
{
    Kiv::Rasterizer::Texture* texture = mFont.texture();
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

} // namespace Kiv::UI
