/*
 * Holds one global release hook and passes textures to it; installing a hook replaces the previous
 * one.
 */
#include "KivComposite/Image/ExternalImage.h"

namespace Kiv::Composite {

namespace {

ExternalImageRelease gRelease = nullptr;

} // namespace

void setExternalImageRelease(ExternalImageRelease hook) { gRelease = hook; }

void releaseExternalImage(Kiv::Rasterizer::Texture* texture)
{
    if (texture && gRelease)
        gRelease(texture);
}

} // namespace Kiv::Composite
