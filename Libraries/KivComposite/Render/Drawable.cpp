/*
 * Ties each drawable to its item record, so a render task holding only the item can reach the
 * renderer and, through mpDrawable, the node.
 */
#include "KivComposite/Render/Drawable.h"

#include "KivComposite/Render/QuadRenderer.h"
#include "KivRasterizer/Backend/Backend.h"

namespace Kiv::Composite {

Drawable::Drawable()
{
    mItem.mHead.mFlags = kDrawableItemFlags;
    mItem.mHead.mpEngine = QuadRenderer::getInstance();
    mItem.mpDrawable = this;
}

const Kiv::Rasterizer::Program* Drawable::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(kDefaultCompositeShader);
}

} // namespace Kiv::Composite
